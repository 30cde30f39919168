// The animated background behind the login screen and the application. It
// costs GPU time on the machine that also runs the game, so it draws at half
// the window's resolution, at most 30 frames a second, only while the page is
// visible and the window focused, and not at all where the preferences turn
// the shader off (performance mode, themes other than dark and light).
import { Show, onCleanup, onMount } from 'solid-js';
import { useTheme } from '../../preferences/ThemeProvider';
import { createFullWindowQuad } from '../../foundation/webgl/fullWindowQuad';
import { backgroundFragmentShader } from './backgroundShader';

const FRAME_MS = 1000 / 30;

function BackgroundCanvas(props: { light: boolean }) {
  let canvas!: HTMLCanvasElement;
  onMount(() => {
    const quad = createFullWindowQuad(canvas, backgroundFragmentShader, {
      errorLabel: 'Shader Compile Error:',
    });
    if (!quad) return;
    const gl = quad.gl;
    const time = quad.uniform('uTime');
    const resolution = quad.uniform('uResolution');
    const themeAt = quad.uniform('uTheme');
    const startedAt = performance.now();
    let lastDrawn = -Infinity;
    let frame = 0;

    const draw = (now: number) => {
      lastDrawn = now;
      gl.uniform1f(time, (now - startedAt) / 1000);
      gl.uniform2f(resolution, canvas.width, canvas.height);
      gl.uniform1f(themeAt, props.light ? 1 : 0);
      quad.draw();
    };
    const tick = (now: number) => {
      frame = requestAnimationFrame(tick);
      if (now - lastDrawn >= FRAME_MS) draw(now);
    };
    const animating = () => document.visibilityState === 'visible' && document.hasFocus();
    const follow = () => {
      if (animating()) {
        if (frame === 0) frame = requestAnimationFrame(tick);
      } else {
        cancelAnimationFrame(frame);
        frame = 0;
      }
    };
    // Resizing clears the canvas: a paused background draws its picture again at once.
    const fit = () => {
      quad.resize(Math.floor(window.innerWidth / 2), Math.floor(window.innerHeight / 2));
      if (frame === 0) draw(performance.now());
    };

    fit();
    follow();
    window.addEventListener('resize', fit);
    window.addEventListener('focus', follow);
    window.addEventListener('blur', follow);
    document.addEventListener('visibilitychange', follow);
    onCleanup(() => {
      cancelAnimationFrame(frame);
      window.removeEventListener('resize', fit);
      window.removeEventListener('focus', follow);
      window.removeEventListener('blur', follow);
      document.removeEventListener('visibilitychange', follow);
      quad.release();
    });
  });
  return <canvas ref={canvas} aria-hidden="true" class="pointer-events-none fixed inset-0 h-full w-full" />;
}

export function ShaderBackground() {
  const theme = useTheme();
  return (
    <Show when={theme.shaderEnabled()}>
      <BackgroundCanvas light={theme.theme() === 'light'} />
    </Show>
  );
}
