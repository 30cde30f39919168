// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { scriptedDrive } from './fixtures/scriptedDrive';
import { roadFixture } from './fixtures/roadFixture';
import type { Maneuver } from './maneuver';
import { PositionTracker, type TrackerRoute } from './positionTracker';
import type { Point } from './roadGeometry';
import { pxPerSecond } from './trackerConstants';
import { confidence } from './trendSpeed';

const straight: Point[] = [
  [0, 0],
  [3000, 0],
];

function route(maneuvers: Maneuver[] = [], points: Point[] = straight): TrackerRoute {
  return { id: 7, points, maneuvers, limits: points.map(() => 50) };
}

function trackerWithFixes(fixes: { x: number; y: number; heading?: number; along?: number }[], gap = 2000) {
  const tracker = new PositionTracker(() => {
    throw new Error('the clock is not read');
  });
  const answers = fixes.map((fix, i) => tracker.feedFix({ ...fix, routeId: 7 }, { now: i * gap }));
  return { tracker, answers };
}

/** Feeds fixes on the straight route, heading east, at an along position and a time. */
function feederOn(tracker: PositionTracker, r: TrackerRoute) {
  return (along: number, now: number) =>
    tracker.feedFix({ x: along, y: 0, heading: 90, along, routeId: 7 }, { route: r, followRoute: true, now });
}

describe('PositionTracker', () => {
  it('after a re-route predicts from where the last fix lies on the new route, not from its old along', () => {
    const tracker = new PositionTracker();
    const feed = feederOn(tracker, route());
    for (let i = 0; i <= 4; i++) feed(1000 + 20 * i, i * 1000);
    // The new route begins 300 px behind the car's fix at x = 1080, on the same street.
    const rerouted: TrackerRoute = { ...route([], [[780, 0], [3000, 0]]), id: 8 };
    const pose = tracker.getPose(4500, rerouted, true)!;
    expect(pose.routeId).toBe(8);
    expect(pose.along!).toBeGreaterThan(300);
    expect(pose.along!).toBeLessThan(300 + 40);
    expect(pose.x).toBeCloseTo(780 + pose.along!);
  });

  it('keeps a car whose fixes are 4 px apart stopped at the fix', () => {
    const { tracker } = trackerWithFixes([
      { x: 100, y: 100 },
      { x: 104, y: 100 },
    ]);
    expect(tracker.getSpeedKmh()).toBe(0);
    expect(tracker.isMoving()).toBe(false);
    expect(tracker.getPose(6000)).toMatchObject({ x: 104, y: 100, isPredicted: false });
  });

  it('resets motion on a jump of 700 px without blending; the next pose is the fix', () => {
    const { tracker, answers } = trackerWithFixes([
      { x: 0, y: 0, heading: 90 },
      { x: 20, y: 0, heading: 90 },
      { x: 40, y: 0, heading: 90 },
      { x: 760, y: 0, heading: 90 },
    ]);
    expect(answers[3]).toMatchObject({ isSimilar: false, action: 'recalculate' });
    expect(tracker.isBlending()).toBe(false);
    expect(tracker.getSpeedKmh()).toBe(0);
    expect(tracker.getPose(6000)).toMatchObject({ x: 760, y: 0 });
  });

  it('eases from the old prediction to a fix 200 px behind it on a route over 450 ms', () => {
    const tracker = new PositionTracker();
    const r = route();
    const feed = feederOn(tracker, r);
    feed(0, 0);
    feed(40, 2000);
    feed(80, 4000);
    const predicted = tracker.getPose(6000, r, true)!;
    const answer = feed(predicted.x - 200, 6000);
    expect(answer.isSimilar).toBe(false);
    expect(tracker.getPose(6000, r, true)!.x).toBeCloseTo(predicted.x);
    const mid = tracker.getPose(6225, r, true)!;
    expect(mid.x).toBeCloseTo(predicted.x - 200 * (1 - 0.5 ** 3));
    expect(tracker.isBlending()).toBe(true);
    tracker.getPose(6450, r, true);
    expect(tracker.isBlending()).toBe(false);
  });

  it('never moves the marker backwards on a route while moving, and blends smoothly toward a fix behind it', () => {
    const tracker = new PositionTracker();
    const r = route();
    const record = scriptedDrive({
      tracker,
      line: straight,
      route: r,
      followRoute: true,
      speedKmh: 40,
      gapsMs: [3000, 3000, 3000],
      offsetPx: (i) => (i === 3 ? -40 : 0),
    });
    expect(record.answers.every((a) => a.isSimilar)).toBe(true);
    const offset = (tracker as unknown as { offset: { ease: string; durationMs: number } | null }).offset!;
    expect(offset.ease).toBe('smooth');
    expect(offset.durationMs).toBeGreaterThanOrEqual(800);
    expect(offset.durationMs).toBeLessThanOrEqual(4000);
    const alongs = record.poses.map((p) => p.pose.along!);
    for (let t = 9000; t <= 13_000; t += 50) alongs.push(tracker.getPose(t, r, true)!.along!);
    for (let i = 1; i < alongs.length; i++) expect(alongs[i]).toBeGreaterThanOrEqual(alongs[i - 1]);
    expect(alongs[alongs.length - 1]).toBeGreaterThan(record.truth[3]);
  });

  it('slows for a stop sign, waits 3 s there and pulls away at no more than 3 m/s²', () => {
    const tracker = new PositionTracker();
    const r = route([{ type: 'slight-right', index: 1, at: 300, stop: true }]);
    const feed = feederOn(tracker, r);
    const v = pxPerSecond(40);
    feed(280 - 2 * v, 0);
    feed(280, 2000);
    const alongAt = (t: number) => tracker.getPose(2000 + t, r, true)!.along!;
    const samples = Array.from({ length: 240 }, (_, i) => ({ t: i * 50, along: alongAt(i * 50) }));
    const reached = samples.findIndex((s) => s.along >= 300 - 1e-9);
    expect(reached).toBeGreaterThan(0);
    expect(samples[reached - 1].along).toBeLessThan(300);
    // Inside the braking zone the car moves slower than at the start.
    const early = samples[1].along - samples[0].along;
    const late = samples[reached - 1].along - samples[reached - 2].along;
    expect(late).toBeLessThan(early);
    const leaves = samples.findIndex((s, i) => i > reached && s.along > 300);
    expect((leaves - reached) * 50).toBeGreaterThanOrEqual(3000);
    const speeds = samples.slice(leaves).map((s, i, all) => (i ? (s.along - all[i - 1].along) / 0.05 : 0));
    for (let i = 2; i < speeds.length; i++)
      expect(((speeds[i] - speeds[i - 1]) / 0.05) * 0.628).toBeLessThanOrEqual(3 + 1e-6);
  });

  it('caps the speed toward 28 km/h before a turn and stops 20 m past it', () => {
    const tracker = new PositionTracker();
    const r = route([{ type: 'left', index: 1, at: 400 }]);
    const feed = feederOn(tracker, r);
    feed(300 - 2 * pxPerSecond(60), 0);
    feed(300, 2000);
    const far = tracker.getPose(2000 + 11_000, r, true)!;
    expect(far.along).toBeCloseTo(400 + 20 / 0.628);
    expect(far.speedKmh).toBeLessThanOrEqual(28);
  });

  it('stops advancing after the horizon and lowers confidence without fixes', () => {
    const { tracker } = trackerWithFixes(
      [
        { x: 0, y: 1000, heading: 90 },
        { x: 40, y: 1000, heading: 90 },
        { x: 80, y: 1000, heading: 90 },
      ],
      2000,
    );
    const at = (s: number) => tracker.getPose(4000 + s * 1000)!.x;
    expect(at(6)).toBeGreaterThan(at(5));
    expect(at(30)).toBeCloseTo(at(12));
    expect(at(20)).toBeCloseTo(at(12));
    expect(tracker.getPose(4000 + 12_500)!.speedKmh).toBe(tracker.getPose(4000 + 30_000)!.speedKmh);
  });

  it.each([
    [7, 8000, 1],
    [10.2, 8000, 1],
    [11.2, 8000, 0.85],
    [20, 8000, 0.3],
    [9, 2000, 0.7],
  ])('confidence %f s after a fix with an expected gap of %i ms is %f', (t, gap, expected) => {
    expect(confidence(t, gap)).toBeCloseTo(expected);
  });

  it('keeps the speed estimate across a gap of more than 20 s', () => {
    const { tracker } = trackerWithFixes([
      { x: 0, y: 0, heading: 90 },
      { x: 40, y: 0, heading: 90 },
    ]);
    const before = tracker.getSpeedKmh();
    expect(before).toBeGreaterThan(0);
    tracker.feedFix({ x: 600, y: 0, heading: 90 }, { now: 2000 + 25_000 });
    expect(tracker.getSpeedKmh()).toBe(before);
  });

  it('ignores fixes with bad coordinates and treats a bad heading as absent', () => {
    const { tracker } = trackerWithFixes([{ x: 10, y: 10 }]);
    tracker.feedFix({ x: NaN, y: 5 }, { now: 1000 });
    expect(tracker.getPose(1000)).toMatchObject({ x: 10, y: 10 });
    tracker.feedFix({ x: 30, y: 10, heading: Infinity }, { now: 2000 });
    expect(tracker.getPose(2000)!.heading).toBe(90);
    // A time before the last fix predicts nothing backwards.
    expect(tracker.getPose(0)).toMatchObject({ x: 30, y: 10 });
  });

  it('follows the road without a route and dead-reckons without a graph', () => {
    const onRoad = new PositionTracker();
    onRoad.setNetwork(roadFixture);
    const plain = new PositionTracker();
    for (const tracker of [onRoad, plain]) {
      tracker.feedFix({ x: -80, y: 100, heading: 90 }, { now: 0 });
      tracker.feedFix({ x: -60, y: 100, heading: 90 }, { now: 1000 });
    }
    // 20 px/s along the dead end Callejón toward node 4.
    expect(onRoad.getPose(2000)).toMatchObject({ y: 100, along: null });
    expect(onRoad.getPose(2000)!.x).toBeCloseTo(-40);
    expect(plain.getPose(2000)!.x).toBeCloseTo(-60 + 20 * 0.9);
    expect(plain.getPose(2000)!.speedKmh).toBe(Math.round(20 * 3.6 * 0.628 * 0.9));
  });
});
