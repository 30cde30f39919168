// Draws the smoke shader over the whole canvas, blended over what is behind
// it. The transition runs once per sign-in: its renderer goes with it.
import { createFullWindowQuad } from '../webgl/fullWindowQuad';
import { smokeFragmentShader } from './smokeShader';

export interface SmokeRenderer {
  resize(width: number, height: number): void;
  draw(seconds: number, progress: number): void;
  release(): void;
}

/** A renderer on this canvas, or null when WebGL or the shaders are not available (then nothing is drawn). */
export function createSmokeRenderer(canvas: HTMLCanvasElement): SmokeRenderer | null {
  const quad = createFullWindowQuad(canvas, smokeFragmentShader, {
    errorLabel: 'Smoke Shader Error:',
    context: { alpha: true, premultipliedAlpha: false },
  });
  if (!quad) return null;
  const gl = quad.gl;
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
  const time = quad.uniform('uTime');
  const resolution = quad.uniform('uResolution');
  const progressAt = quad.uniform('uProgress');

  return {
    resize: quad.resize,
    draw(seconds, progress) {
      gl.uniform1f(time, seconds);
      gl.uniform2f(resolution, canvas.width, canvas.height);
      gl.uniform1f(progressAt, progress);
      quad.draw();
    },
    release: quad.release,
  };
}
