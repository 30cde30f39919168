// Draws the smoke shader over one full-window quad. Every WebGL object is
// released with the renderer: the transition runs once per sign-in, and a
// context left behind would keep its GPU memory for the life of the page.
import { smokeFragmentShader, smokeVertexShader } from './smokeShader';

export interface SmokeRenderer {
  resize(width: number, height: number): void;
  draw(seconds: number, progress: number): void;
  release(): void;
}

const QUAD = new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]);

function loseContext(gl: WebGLRenderingContext): void {
  gl.getExtension('WEBGL_lose_context')?.loseContext();
}

function compile(gl: WebGLRenderingContext, type: number, source: string): WebGLShader | null {
  const shader = gl.createShader(type);
  if (!shader) return null;
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (gl.getShaderParameter(shader, gl.COMPILE_STATUS)) return shader;
  console.error('Smoke Shader Error:', gl.getShaderInfoLog(shader));
  gl.deleteShader(shader);
  return null;
}

function link(gl: WebGLRenderingContext, vertex: WebGLShader, fragment: WebGLShader): WebGLProgram | null {
  const program = gl.createProgram();
  if (!program) return null;
  gl.attachShader(program, vertex);
  gl.attachShader(program, fragment);
  gl.linkProgram(program);
  if (gl.getProgramParameter(program, gl.LINK_STATUS)) return program;
  console.error('Smoke Shader Error:', gl.getProgramInfoLog(program));
  gl.deleteProgram(program);
  return null;
}

/** A renderer on this canvas, or null when WebGL or the shaders are not available (then nothing is drawn). */
export function createSmokeRenderer(canvas: HTMLCanvasElement): SmokeRenderer | null {
  const gl = canvas.getContext('webgl', { alpha: true, premultipliedAlpha: false });
  if (!gl) return null;
  const vertex = compile(gl, gl.VERTEX_SHADER, smokeVertexShader);
  const fragment = compile(gl, gl.FRAGMENT_SHADER, smokeFragmentShader);
  const program = vertex && fragment ? link(gl, vertex, fragment) : null;
  if (!program) {
    gl.deleteShader(vertex);
    gl.deleteShader(fragment);
    loseContext(gl);
    return null;
  }

  const buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, QUAD, gl.STATIC_DRAW);
  gl.useProgram(program);
  const position = gl.getAttribLocation(program, 'aPosition');
  gl.enableVertexAttribArray(position);
  gl.vertexAttribPointer(position, 2, gl.FLOAT, false, 0, 0);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
  const time = gl.getUniformLocation(program, 'uTime');
  const resolution = gl.getUniformLocation(program, 'uResolution');
  const progressAt = gl.getUniformLocation(program, 'uProgress');

  return {
    resize(width, height) {
      canvas.width = width;
      canvas.height = height;
      gl.viewport(0, 0, width, height);
    },
    draw(seconds, progress) {
      gl.uniform1f(time, seconds);
      gl.uniform2f(resolution, canvas.width, canvas.height);
      gl.uniform1f(progressAt, progress);
      gl.clearColor(0, 0, 0, 0);
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    },
    release() {
      gl.deleteBuffer(buffer);
      gl.deleteProgram(program);
      gl.deleteShader(vertex);
      gl.deleteShader(fragment);
      loseContext(gl);
    },
  };
}
