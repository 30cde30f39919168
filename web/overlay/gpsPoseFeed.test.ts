import { createEffect, createRoot, createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { roadFixture } from '../map/fixtures/roadFixture';
import { FRAME_MS } from './gpsAnimation';
import { createPoseFeed, SETTLE_MS, type Glider, type OwnFix } from './gpsPoseFeed';

beforeEach(() => {
  vi.useFakeTimers({
    toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance'],
  });
});
afterEach(() => vi.useRealTimers());

// A pose feed on the fake clock, with a count of the frames it draws (each frame sets the pose and the gliders),
// on a map drawn at `pxPerUnit` screen pixels a map unit.
function startFeed({ shown = true, destination = false, pxPerUnit = 4 } = {}) {
  return createRoot((dispose) => {
    const [fix, setFix] = createSignal<OwnFix | null>(null);
    const [players, setPlayers] = createSignal<readonly Glider[]>([]);
    const [isShown, setShown] = createSignal(shown);
    const feed = createPoseFeed({
      fix,
      route: () => null,
      maneuvers: () => [],
      followRoute: () => false,
      network: () => roadFixture,
      hasDestination: () => destination,
      players,
      shown: isShown,
      now: () => performance.now(),
      pxPerUnit: () => pxPerUnit,
    });
    let frames = 0;
    createEffect(() => {
      feed.pose();
      feed.gliders();
      frames += 1;
    });
    return { setFix, setPlayers, setShown, dispose, frames: () => frames };
  });
}

// Fixes one second apart, heading east at about 54 km/h (24 map units a second), or standing at one place.
function drive(feed: ReturnType<typeof startFeed>, seconds: number, { still = false } = {}) {
  for (let s = 0; s < seconds; s++) {
    feed.setFix({ x: 10 + (still ? 0 : 24 * s), y: 500, heading: 90, along: null, speedKmh: still ? 0 : 54 });
    vi.advanceTimersByTime(1000);
  }
}

// The frames drawn over the next `ms` milliseconds.
function framesOver(feed: ReturnType<typeof startFeed>, ms: number) {
  const before = feed.frames();
  vi.advanceTimersByTime(ms);
  return feed.frames() - before;
}

describe('the GPS pose feed draws frames only while something shown moves', () => {
  it('draws at most 30 frames a second while the vehicle drives', () => {
    const feed = startFeed();
    drive(feed, 5);
    const frames = framesOver(feed, 2000);
    expect(frames).toBeGreaterThan(40);
    expect(frames).toBeLessThanOrEqual(Math.ceil(2000 / FRAME_MS) + 1);
    feed.dispose();
  });

  it('draws, and wakes, for each pixel the map moves on the screen, not for each tick, on a wide map', () => {
    // 24 units a second drawn at a quarter pixel each: 6 px a second.
    const feed = startFeed({ pxPerUnit: 0.25 });
    drive(feed, 5);
    const wakes = vi.spyOn(globalThis, 'requestAnimationFrame');
    const frames = framesOver(feed, 2000);
    expect(frames).toBeGreaterThanOrEqual(8);
    expect(frames).toBeLessThanOrEqual(14);
    // Nor does it wake for the ticks between: its steps come as the drawing reaches the next pixel.
    expect(wakes.mock.calls.length).toBeLessThanOrEqual(frames + 4);
    feed.dispose();
  });

  it('wakes at most 10 times a second for a blend that moves a few pixels a second', () => {
    // Fixes 20 units apart at a speed that predicts 15: each fix is off the prediction and the tracker blends.
    const feed = startFeed({ pxPerUnit: 0.25 });
    for (let s = 0; s < 6; s++) {
      feed.setFix({ x: 10 + 20 * s, y: 500, heading: 90, along: null, speedKmh: 54 });
      vi.advanceTimersByTime(s < 5 ? 1000 : 0);
    }
    const wakes = vi.spyOn(globalThis, 'requestAnimationFrame');
    const frames = framesOver(feed, 1000);
    expect(frames).toBeGreaterThanOrEqual(2);
    expect(wakes.mock.calls.length).toBeLessThanOrEqual(10);
    feed.dispose();
  });

  it.each([
    ['position updates stop while driving', { still: false, destination: false }],
    ['the vehicle stands still with a destination set', { still: true, destination: true }],
    ['the vehicle stands still', { still: true, destination: false }],
  ])('draws none once %s and the tracker has settled', (_, { still, destination }) => {
    const feed = startFeed({ destination });
    drive(feed, 5, { still });
    // Well past the tracker's prediction horizon and the settle time, then a quiet minute.
    vi.advanceTimersByTime(60_000);
    expect(framesOver(feed, 60_000)).toBe(0);
    feed.dispose();
  });

  it('draws none in a hidden slot, and catches up once when the slot shows again', () => {
    const feed = startFeed({ shown: false });
    const before = feed.frames();
    drive(feed, 5);
    // One step for each new position, no loop between them.
    expect(feed.frames() - before).toBe(5);
    const placed = feed.frames();
    feed.setPlayers([{ id: 'p1', x: 5, y: 5 }]);
    vi.advanceTimersByTime(5000);
    // The players placed at once, without a glide.
    expect(feed.frames() - placed).toBe(1);
    feed.setShown(true);
    expect(framesOver(feed, 1000)).toBeGreaterThan(20);
    feed.dispose();
  });

  it('starts no glide when the feed repeats the players where they are', () => {
    const feed = startFeed();
    feed.setPlayers([{ id: 'p1', x: 5, y: 5 }]);
    vi.advanceTimersByTime(SETTLE_MS + 500);
    for (let s = 0; s < 5; s++) {
      feed.setPlayers([{ id: 'p1', x: 5, y: 5 }]);
      expect(framesOver(feed, 1000)).toBe(0);
    }
    feed.setPlayers([{ id: 'p1', x: 50, y: 5 }]);
    expect(framesOver(feed, 1000)).toBeGreaterThan(10);
    feed.dispose();
  });
});
