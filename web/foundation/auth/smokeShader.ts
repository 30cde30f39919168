// The smoke of the login transition: purple-blue fractal noise whose
// coverage grows with uProgress, from a few wisps to an opaque veil.
import { fractalNoise } from '../webgl/fractalNoise';

export const smokeFragmentShader = `
precision highp float;

uniform float uTime;
uniform vec2 uResolution;
uniform float uProgress;
${fractalNoise}
void main() {
  float aspect = uResolution.x / uResolution.y;
  vec2 st = gl_FragCoord.xy / uResolution;
  st.x *= aspect;
  float t = uTime * 0.15;

  vec2 q = vec2(fractalNoise(st + 0.05 * t), fractalNoise(st + vec2(1.0)));
  vec2 r = vec2(fractalNoise(st + q + vec2(1.7, 9.2) + 0.15 * t), fractalNoise(st + q + vec2(8.3, 2.8) + 0.126 * t));
  float f = fractalNoise(st + r);

  vec3 color = mix(vec3(0.12, 0.02, 0.25), vec3(0.3, 0.05, 0.45), clamp(f * f * 4.0, 0.0, 1.0));
  color = mix(color, vec3(0.0, 0.6, 0.85), clamp(length(q), 0.0, 1.0));
  color = mix(color, vec3(0.9, 0.9, 1.0), clamp(length(r.x), 0.0, 1.0));
  color *= 1.0 - 0.5 * distance(st, vec2(0.5 * aspect, 0.5));

  float density = fractalNoise(st * 1.5 - 0.5 * t);
  float cutoff = 1.2 - 2.0 * uProgress;
  float alpha = smoothstep(cutoff, cutoff + 0.8, density);
  // Close to the end the veil closes completely, whatever the noise says.
  if (uProgress > 0.95) alpha = mix(alpha, 1.0, (uProgress - 0.95) * 20.0);
  gl_FragColor = vec4(color, alpha * clamp(uProgress * 5.0, 0.0, 1.0));
}
`;
