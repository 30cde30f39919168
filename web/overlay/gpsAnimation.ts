// The GPS view's animation: a loop that runs on animation frames, with a 100 ms timer standing in when frames are
// throttled (an overlay window in the background), for as long as its step asks for more.
import { onCleanup } from 'solid-js';

export const FALLBACK_TICK_MS = 100;

/** Runs `step` on each frame or fallback tick while it answers true; `kick` starts it again. */
export function createAnimationLoop(step: () => boolean): { kick: () => void } {
  let frame = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let running = false;
  const stop = () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
  const schedule = () => {
    const run = () => {
      stop();
      running = step();
      if (running) schedule();
    };
    frame = requestAnimationFrame(run);
    timer = setTimeout(run, FALLBACK_TICK_MS);
  };
  onCleanup(() => {
    running = false;
    stop();
  });
  return {
    kick: () => {
      if (running) return;
      running = true;
      schedule();
    },
  };
}

export const easeInOut = (t: number) => (t < 0.5 ? 2 * t * t : 1 - (-2 * t + 2) ** 2 / 2);
