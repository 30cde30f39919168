// The animated background: slow fractal-noise clouds in the theme's colours,
// fading into the void colour away from the centre.
import { fractalNoise } from '../../foundation/webgl/fractalNoise';

export const backgroundFragmentShader = `
precision highp float;

uniform float uTime;
uniform vec2 uResolution;
// 1 in the light theme, 0 in the dark one.
uniform float uTheme;
${fractalNoise}
void main() {
  vec2 st = (2.0 * gl_FragCoord.xy - uResolution) / min(uResolution.x, uResolution.y);
  float t = uTime * 0.3;

  vec2 q = vec2(fractalNoise(st), fractalNoise(st + vec2(1.0)));
  vec2 r = vec2(fractalNoise(st + q + vec2(1.7, 9.2) + 0.15 * t), fractalNoise(st + q + vec2(8.3, 2.8) + 0.126 * t));
  float f = fractalNoise(st + r);

  vec3 base1 = mix(vec3(0.1, 0.0, 0.2), vec3(0.9, 0.95, 1.0), uTheme);
  vec3 base2 = mix(vec3(0.1, 0.0, 0.3), vec3(0.85, 0.9, 0.98), uTheme);
  vec3 highlight = mix(vec3(0.5, 0.1, 0.6), vec3(0.7, 0.5, 0.8), uTheme);
  vec3 accent = mix(vec3(0.2, 0.1, 0.7), vec3(0.4, 0.6, 0.9), uTheme);
  vec3 voidColor = vec3(uTheme);

  vec3 color = mix(base1, base2, clamp(f * f * 4.0, 0.0, 1.0));
  color = mix(color, highlight, clamp(length(q), 0.0, 1.0));
  color = mix(color, accent, clamp(length(r.x), 0.0, 1.0));
  color += sin(10.0 * length(st) - 2.0 * t) * 0.1 * 0.2;
  float circle = 1.0 - smoothstep(0.4, 1.2, length(st));
  color = mix(voidColor, color, circle);
  // The clouds darken the void in the dark theme and lighten it in the light one.
  float shade = f * f * f + 0.6 * f * f + 0.5 * f;
  gl_FragColor = vec4(mix(shade * color, vec3(1.0) - (vec3(1.0) - color) * shade, uTheme), 1.0);
}
`;
