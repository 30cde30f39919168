// One fragment shader drawn over a quad that covers its canvas: the frame of
// the login smoke and of the background. Every WebGL object goes with
// `release`, the context included, since a context left behind keeps its GPU
// memory for the life of the page.

export interface FullWindowQuad {
  readonly gl: WebGLRenderingContext;
  uniform(name: string): WebGLUniformLocation | null;
  resize(width: number, height: number): void;
  /** Clears the canvas and draws the shader once, with the uniforms as they were set. */
  draw(): void;
  release(): void;
}

export interface QuadOptions {
  /** What a failed compile or link is logged with, ahead of the shader's log. */
  errorLabel: string;
  context?: WebGLContextAttributes;
}

const QUAD = new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]);

const vertexShader = `
attribute vec2 aPosition;
void main() {
  gl_Position = vec4(aPosition, 0.0, 1.0);
}
`;

function loseContext(gl: WebGLRenderingContext): void {
  gl.getExtension('WEBGL_lose_context')?.loseContext();
}

function compile(gl: WebGLRenderingContext, type: number, source: string, label: string): WebGLShader | null {
  const shader = gl.createShader(type);
  if (!shader) return null;
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (gl.getShaderParameter(shader, gl.COMPILE_STATUS)) return shader;
  console.error(label, gl.getShaderInfoLog(shader));
  gl.deleteShader(shader);
  return null;
}

function link(
  gl: WebGLRenderingContext,
  vertex: WebGLShader,
  fragment: WebGLShader,
  label: string,
): WebGLProgram | null {
  const program = gl.createProgram();
  if (!program) return null;
  gl.attachShader(program, vertex);
  gl.attachShader(program, fragment);
  gl.linkProgram(program);
  if (gl.getProgramParameter(program, gl.LINK_STATUS)) return program;
  console.error(label, gl.getProgramInfoLog(program));
  gl.deleteProgram(program);
  return null;
}

/** The quad on this canvas, or null when WebGL or the shader is not available (then nothing is drawn). */
export function createFullWindowQuad(
  canvas: HTMLCanvasElement,
  fragmentShader: string,
  options: QuadOptions,
): FullWindowQuad | null {
  const gl = canvas.getContext('webgl', options.context);
  if (!gl) return null;
  const vertex = compile(gl, gl.VERTEX_SHADER, vertexShader, options.errorLabel);
  const fragment = compile(gl, gl.FRAGMENT_SHADER, fragmentShader, options.errorLabel);
  const program = vertex && fragment ? link(gl, vertex, fragment, options.errorLabel) : null;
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

  return {
    gl,
    uniform: (name) => gl.getUniformLocation(program, name),
    resize(width, height) {
      canvas.width = width;
      canvas.height = height;
      gl.viewport(0, 0, width, height);
    },
    draw() {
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
