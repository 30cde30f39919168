// The smoke of the login transition: purple-blue fractal noise whose
// coverage grows with uProgress, from a few wisps to an opaque veil.

export const smokeVertexShader = `
attribute vec2 aPosition;
void main() {
  gl_Position = vec4(aPosition, 0.0, 1.0);
}
`;

export const smokeFragmentShader = `
precision highp float;

uniform float uTime;
uniform vec2 uResolution;
uniform float uProgress;

vec3 permute(vec3 x) {
  return mod(((x * 34.0) + 1.0) * x, 289.0);
}

// Two-dimensional simplex noise, in about -1..1.
float simplex(vec2 v) {
  const vec4 C = vec4(0.211324865405187, 0.366025403784439, -0.577350269189626, 0.024390243902439);
  vec2 i = floor(v + dot(v, C.yy));
  vec2 x0 = v - i + dot(i, C.xx);
  vec2 i1 = (x0.x > x0.y) ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
  vec4 x12 = x0.xyxy + C.xxzz;
  x12.xy -= i1;
  i = mod(i, 289.0);
  vec3 p = permute(permute(i.y + vec3(0.0, i1.y, 1.0)) + i.x + vec3(0.0, i1.x, 1.0));
  vec3 m = max(0.5 - vec3(dot(x0, x0), dot(x12.xy, x12.xy), dot(x12.zw, x12.zw)), 0.0);
  m = m * m;
  m = m * m;
  vec3 x = 2.0 * fract(p * C.www) - 1.0;
  vec3 h = abs(x) - 0.5;
  vec3 a0 = x - floor(x + 0.5);
  m *= 1.79284291400159 - 0.85373472095314 * (a0 * a0 + h * h);
  vec3 g;
  g.x = a0.x * x0.x + h.x * x0.y;
  g.yz = a0.yz * x12.xz + h.yz * x12.yw;
  return 130.0 * dot(m, g);
}

// Five octaves, each at half the weight and twice the frequency of the one
// before, turned and shifted so their grids never line up.
float smoke(vec2 st) {
  float value = 0.0;
  float amplitude = 0.5;
  mat2 turn = mat2(cos(0.5), sin(0.5), -sin(0.5), cos(0.5));
  for (int octave = 0; octave < 5; octave++) {
    value += amplitude * simplex(st);
    st = turn * st * 2.0 + vec2(100.0);
    amplitude *= 0.5;
  }
  return value;
}

void main() {
  float aspect = uResolution.x / uResolution.y;
  vec2 st = gl_FragCoord.xy / uResolution;
  st.x *= aspect;
  float t = uTime * 0.15;

  vec2 q = vec2(smoke(st + 0.05 * t), smoke(st + vec2(1.0)));
  vec2 r = vec2(smoke(st + q + vec2(1.7, 9.2) + 0.15 * t), smoke(st + q + vec2(8.3, 2.8) + 0.126 * t));
  float f = smoke(st + r);

  vec3 color = mix(vec3(0.12, 0.02, 0.25), vec3(0.3, 0.05, 0.45), clamp(f * f * 4.0, 0.0, 1.0));
  color = mix(color, vec3(0.0, 0.6, 0.85), clamp(length(q), 0.0, 1.0));
  color = mix(color, vec3(0.9, 0.9, 1.0), clamp(length(r.x), 0.0, 1.0));
  color *= 1.0 - 0.5 * distance(st, vec2(0.5 * aspect, 0.5));

  float density = smoke(st * 1.5 - 0.5 * t);
  float cutoff = 1.2 - 2.0 * uProgress;
  float alpha = smoothstep(cutoff, cutoff + 0.8, density);
  // Close to the end the veil closes completely, whatever the noise says.
  if (uProgress > 0.95) alpha = mix(alpha, 1.0, (uProgress - 0.95) * 20.0);
  gl_FragColor = vec4(color, alpha * clamp(uProgress * 5.0, 0.0, 1.0));
}
`;
