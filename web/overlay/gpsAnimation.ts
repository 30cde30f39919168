// The GPS view's animation: a loop that runs on animation frames, at most FRAME_MS apart, with a 100 ms timer
// standing in when frames are throttled (an overlay window in the background), for as long as its step asks for
// more.
import { onCleanup } from 'solid-js';

export const FALLBACK_TICK_MS = 100;
/** The shortest time between two steps: the HUD draws at most 30 frames a second. */
export const FRAME_MS = 1000 / 30;

/**
 * Runs `step` on each frame or fallback tick while it answers true, or a number: the milliseconds until its next
 * step is worth a frame (FRAME_MS at least). `kick` starts it again.
 */
export function createAnimationLoop(
  step: () => boolean | number,
  now: () => number = () => performance.now(),
): { kick: () => void } {
  let frame = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let fallback: ReturnType<typeof setTimeout> | undefined;
  let running = false;
  let lastStep = -Infinity;
  const stop = () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
    clearTimeout(fallback);
  };
  const run = () => {
    stop();
    lastStep = now();
    const answer = step();
    running = answer !== false;
    if (running) schedule(typeof answer === 'number' ? Math.max(FRAME_MS, answer) : FRAME_MS);
  };
  // Waits out the rest of the step's time first, so that a display faster than 30 Hz does not wake the page for
  // frames it would skip.
  const schedule = (waitMs = FRAME_MS) => {
    timer = setTimeout(
      () => {
        frame = requestAnimationFrame(run);
        fallback = setTimeout(run, FALLBACK_TICK_MS);
      },
      Math.max(0, lastStep + waitMs - now()),
    );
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

/**
 * The least move on the screen worth a frame, in pixels: a frame for less would cost a whole repaint of the HUD
 * for a change the member cannot see, so smaller steps wait until they add up to this.
 */
export const MIN_STEP_PX = 1;
/** The longest wait between two steps of a move too slow to show a pixel sooner. */
export const MAX_STEP_WAIT_MS = 250;
/**
 * The longest wait between two steps of a blend, which may speed up from one step to the next: the drawing lags
 * a quickening blend by at most this.
 */
export const MAX_BLEND_STEP_WAIT_MS = 100;

/** How long a drawing moving `pxPerMs` takes to move MIN_STEP_PX, within FRAME_MS and MAX_STEP_WAIT_MS. */
export const untilNextPixel = (pxPerMs: number) =>
  pxPerMs > 0 ? Math.min(MAX_STEP_WAIT_MS, Math.max(FRAME_MS, MIN_STEP_PX / pxPerMs)) : MAX_STEP_WAIT_MS;

export const easeInOut = (t: number) => (t < 0.5 ? 2 * t * t : 1 - (-2 * t + 2) ** 2 / 2);
