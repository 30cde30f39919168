import { createEffect, createRoot, createSignal } from 'solid-js';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import type { MapView } from '../map/MapBaseLayer';
import { createCameraTween } from './cameraTween';

beforeEach(() => {
  vi.useFakeTimers({
    toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance'],
  });
});
afterEach(() => vi.useRealTimers());

it('runs frames only while the camera moves, not for a target that comes again unchanged', () => {
  const tween = createRoot((dispose) => {
    const [target, setTarget] = createSignal<MapView>({ x: 0, y: 0, z: 1 });
    const shown = createCameraTween(target, () => true, 250);
    let frames = 0;
    createEffect(() => {
      shown();
      frames += 1;
    });
    return { setTarget, shown, dispose, frames: () => frames };
  });
  const framesOver = (ms: number) => {
    const before = tween.frames();
    vi.advanceTimersByTime(ms);
    return tween.frames() - before;
  };
  for (let i = 0; i < 5; i++) {
    tween.setTarget({ x: 0, y: 0, z: 1 });
    expect(framesOver(1000)).toBe(0);
  }
  tween.setTarget({ x: 100, y: 0, z: 1 });
  const moving = framesOver(1000);
  expect(moving).toBeGreaterThan(3);
  expect(moving).toBeLessThanOrEqual(Math.ceil(250 / (1000 / 30)) + 1);
  expect(tween.shown()).toEqual({ x: 100, y: 0, z: 1 });
  // A move of 2.5 px: a frame for each whole pixel, and the last one where it ends.
  tween.setTarget({ x: 102.5, y: 0, z: 1 });
  expect(framesOver(1000)).toBeLessThanOrEqual(3);
  expect(tween.shown()).toEqual({ x: 102.5, y: 0, z: 1 });
  tween.dispose();
});
