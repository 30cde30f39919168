// The embedded GPS view's blend between the mini map's overview (0) and its own driving view (1): an ease-in-out
// of 900 ms on animation frames, with a timer 400 ms after its end that finishes it when frames are throttled.
import { createEffect, createSignal, on, onCleanup, type Accessor } from 'solid-js';
import { easeInOut } from './gpsAnimation';

export const BLEND_MS = 900;
export const BLEND_FALLBACK_MS = 400;

export function createEmbeddedBlend(driving: Accessor<boolean>, onSettled: (driving: boolean) => void) {
  const [blend, setBlend] = createSignal(0);
  let frame = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const stop = () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
  onCleanup(stop);
  createEffect(
    on(driving, (wanted) => {
      stop();
      const to = wanted ? 1 : 0;
      const from = blend();
      const start = performance.now();
      const settle = () => {
        stop();
        setBlend(to);
        onSettled(wanted);
      };
      const step = () => {
        const t = Math.min(1, (performance.now() - start) / BLEND_MS);
        if (t >= 1) return settle();
        setBlend(from + (to - from) * easeInOut(t));
        frame = requestAnimationFrame(step);
      };
      if (from === to) return settle();
      frame = requestAnimationFrame(step);
      timer = setTimeout(settle, BLEND_MS + BLEND_FALLBACK_MS);
    }),
  );
  return blend;
}
