// A camera that follows its target: at once, or, while `animate` holds, in a linear move of `ms` milliseconds
// drawn on the GPS view's frame loop (at most 30 frames a second), a frame only once the map has moved a pixel.
import { createEffect, createSignal, on, type Accessor } from 'solid-js';
import type { MapView } from '../map/MapBaseLayer';
import { createAnimationLoop, MIN_STEP_PX } from './gpsAnimation';

// Whether the map drawn at `next` lies a pixel or more from where `at` draws it, within a box of `side` pixels.
const movedOnScreen = (at: MapView, next: MapView, side: number) =>
  Math.abs(next.x - at.x) >= MIN_STEP_PX ||
  Math.abs(next.y - at.y) >= MIN_STEP_PX ||
  (Math.abs(next.z - at.z) / at.z) * side >= MIN_STEP_PX;

/** `side` is the larger side of the box the map is drawn in, in pixels. */
export function createCameraTween(
  target: Accessor<MapView>,
  animate: Accessor<boolean>,
  ms: number,
  side: Accessor<number> = () => 0,
) {
  const [shown, setShown] = createSignal(target());
  let move = { from: target(), to: target(), start: -Infinity };
  const step = () => {
    const t = Math.min(1, (performance.now() - move.start) / ms);
    const mix = (a: number, b: number) => a + (b - a) * t;
    const { from, to } = move;
    const next = { x: mix(from.x, to.x), y: mix(from.y, to.y), z: mix(from.z, to.z) };
    if (t >= 1 || movedOnScreen(shown(), next, side())) setShown(next);
    return t < 1;
  };
  const loop = createAnimationLoop(step);
  createEffect(
    on(target, (to) => {
      // A feed that repeats itself gives the same camera again: nothing to move.
      const { to: heading } = move;
      if (to.x === heading.x && to.y === heading.y && to.z === heading.z) return;
      if (!animate()) {
        move = { from: to, to, start: -Infinity };
        return void setShown(to);
      }
      move = { from: shown(), to, start: performance.now() };
      loop.kick();
    }),
  );
  return shown;
}
