// A camera that follows its target: at once, or, while `animate` holds, in a linear move of `ms` milliseconds.
import { createEffect, createSignal, on, onCleanup, type Accessor } from 'solid-js';
import type { MapView } from '../map/MapBaseLayer';

export function createCameraTween(target: Accessor<MapView>, animate: Accessor<boolean>, ms: number) {
  const [shown, setShown] = createSignal(target());
  let frame = 0;
  onCleanup(() => cancelAnimationFrame(frame));
  createEffect(
    on(target, (to) => {
      cancelAnimationFrame(frame);
      if (!animate()) return void setShown(to);
      const from = shown();
      const start = performance.now();
      const step = () => {
        const t = Math.min(1, (performance.now() - start) / ms);
        const mix = (a: number, b: number) => a + (b - a) * t;
        setShown({ x: mix(from.x, to.x), y: mix(from.y, to.y), z: mix(from.z, to.z) });
        if (t < 1) frame = requestAnimationFrame(step);
      };
      frame = requestAnimationFrame(step);
    }),
  );
  return shown;
}
