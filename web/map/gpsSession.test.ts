// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { findRoute } from './findRoute';
import { AVENUE_END, ISLAND } from './fixtures/guidanceFixture';
import { everyMs, guidedDrive } from './fixtures/guidedDrive';
import { scriptedPositions } from './fixtures/scriptedDrive';
import type { Point } from './roadGeometry';
import { emptyRoadNetwork } from './roadNetwork';

// Every route computation goes through the router; counting its calls counts the session's re-routes.
vi.mock('./findRoute', async (importOriginal) => {
  const actual = await importOriginal<typeof import('./findRoute')>();
  return { ...actual, findRoute: vi.fn(actual.findRoute) };
});
const routings = () => vi.mocked(findRoute).mock.calls.length;

beforeEach(() => {
  vi.mocked(findRoute).mockClear();
});

// Eastwards along Avenida Larga from x = 100, at 50 km/h (about 22 px a second).
const AVENUE: Point[] = [
  [100, 0],
  [2900, 0],
];

/** Routings after each fix of a drive along the avenue at `sides[i]` px to the right (south) of it. */
function routingsWithSides(sides: number[], gapsMs = everyMs(1000, sides.length - 1), offsetPx?: number[]) {
  const { drive } = guidedDrive(AVENUE_END);
  const counts: number[] = [];
  drive(
    { line: AVENUE, speedKmh: 50, gapsMs, sidePx: (i) => sides[i], offsetPx: (i) => offsetPx?.[i] ?? 0 },
    () => counts.push(routings()),
  );
  return counts;
}

describe('re-routing', () => {
  // The member drifts off the road 40 px a fix, so each fix still matches the tracker's prediction.
  const drift = [0, 0, 0, 0, 0, 40, 80];
  it.each([
    ['one fix 120 px off the route does not', [...drift, 120, 80, 40, 0], undefined, 1],
    ['two consecutive fixes do', [...drift, 120, 120], undefined, 2],
    ['one fix does after a gap of 3.5 s', [...drift, 120], [...everyMs(1000, 6), 3500], 2],
  ])('%s', (_, sides, gapsMs, expected) => {
    expect(routingsWithSides(sides, gapsMs).at(-1)).toBe(expected);
  });

  it('re-routes at one fix off the route that the tracker found unlike its prediction', () => {
    // 120 px off and 250 px ahead of where the member should be.
    const counts = routingsWithSides([0, 0, 0, 0, 0, 0, 120], undefined, [0, 0, 0, 0, 0, 0, 250]);
    expect(counts).toEqual([1, 1, 1, 1, 1, 1, 2]);
  });

  it('never computes a route within 4000 ms of the previous computation', () => {
    // Off the route from the second fix on: the route from the first fix is kept until 4 s have passed.
    expect(routingsWithSides([0, 120, 120, 120, 120, 120])).toEqual([1, 1, 1, 1, 2, 2]);
  });

  it('retries a destination no route reaches at most every 4000 ms', () => {
    const { session, drive } = guidedDrive(ISLAND);
    const counts: number[] = [];
    drive({ line: AVENUE, speedKmh: 50, gapsMs: everyMs(1000, 9) }, () => counts.push(routings()));
    expect(session.status()).toBe('no-route');
    expect(counts).toEqual([1, 1, 1, 1, 2, 2, 2, 2, 3, 3]);
  });

  // The route starts on the road 100 px north of the first fix, so the member is let off by 10 px more.
  it.each([
    [
      '95 px off does not count right after a re-route 100 px from the road',
      [100, 95, 95, 95, 95, 95, 95],
      1,
    ],
    ['105 px off counts', [100, 95, 95, 95, 95, 105, 105], 2],
    ['95 px off counts again once the member came within 90 px', [100, 50, 50, 50, 50, 95, 95], 2],
  ])('%s', (_, sides, expected) => {
    expect(routingsWithSides(sides).at(-1)).toBe(expected);
  });

  it('re-routes once the member drove 60 px backwards along the route', () => {
    // Forwards to x = 250, then back towards x = 150 at the same speed.
    const line: Point[] = [
      [100, 0],
      [250, 0],
      [150, 0],
    ];
    const script = { line, speedKmh: 50, gapsMs: everyMs(1000, 11) };
    const backed = scriptedPositions(script).map(
      (fix, i, all) => Math.max(...all.slice(0, i + 1).map((f) => f.x)) - fix.x,
    );
    const { session, drive } = guidedDrive(AVENUE_END);
    const seen: { forward: boolean; routings: number }[] = [];
    drive(script, () => seen.push({ forward: session.progress()!.forward, routings: routings() }));
    const rerouteAt = seen.findIndex((entry) => entry.routings === 2);
    expect(backed.slice(0, rerouteAt).every((px) => px < 60)).toBe(true);
    expect(backed[rerouteAt]).toBeGreaterThanOrEqual(60);
    expect(seen[rerouteAt - 1].forward).toBe(false);
  });

  it('re-routes at the first fix on a new network version', () => {
    const { fixAt } = guidedDrive(AVENUE_END);
    fixAt(0, { x: 100, y: 0 });
    fixAt(1000, { x: 122, y: 0 });
    expect(routings()).toBe(1);
    fixAt(2000, { x: 144, y: 0 }, 2);
    expect(routings()).toBe(2);
    fixAt(3000, { x: 166, y: 0 }, 2);
    expect(routings()).toBe(2);
  });
});

describe('arrival', () => {
  // A destination on the avenue at x = 1500: the route ends there.
  const destination = { x: 1500, y: 0, label: 'Plaza' };

  it.each([
    ['24 m left along the route', { x: 1500 - 24 / 0.628, y: 0 }, 'arrived'],
    ['28 m left along the route, 29 m straight', { x: 1455, y: 10 }, 'arrived'],
    ['38 m left along the route and straight', { x: 1440, y: 0 }, 'active'],
  ])('%s: %s', (_, last, status) => {
    const { session, fixAt } = guidedDrive(destination);
    fixAt(0, { x: 1300, y: 0 });
    expect(session.status()).toBe('active');
    fixAt(1000, last);
    expect(session.status()).toBe(status);
  });

  it('ends navigation 8 s after arriving, unless the destination changed meanwhile', () => {
    const { session, fixAt, clock } = guidedDrive(destination);
    fixAt(0, { x: 1490, y: 0 });
    expect(session.status()).toBe('arrived');
    // Further fixes change nothing once arrived.
    fixAt(1000, { x: 400, y: 0 });
    expect(session.progress()!.remainingM).toBeLessThan(25);
    clock.advanceTo(7999);
    expect(session.navigating()).toBe(true);
    clock.advanceTo(8000);
    expect([session.status(), session.destination(), session.route()]).toEqual(['idle', null, null]);

    fixAt(10_000, { x: 1490, y: 0 });
    expect(session.status()).toBe('idle');
    session.startNavigation(destination);
    fixAt(11_000, { x: 1490, y: 0 });
    session.startNavigation(AVENUE_END);
    clock.advanceTo(30_000);
    expect([session.status(), session.destination()]).toEqual(['routing', AVENUE_END]);
  });
});

describe('lifecycle', () => {
  const states = {
    routing: () => guidedDrive(AVENUE_END),
    'no-position': () => {
      const drive = guidedDrive(AVENUE_END);
      drive.fixAt(0, null);
      return drive;
    },
    'no-network': () => {
      const drive = guidedDrive(AVENUE_END);
      drive.fixAt(0, { x: 100, y: 0 }, 1, emptyRoadNetwork());
      return drive;
    },
    'no-route': () => {
      const drive = guidedDrive(ISLAND);
      drive.fixAt(0, { x: 100, y: 0 });
      return drive;
    },
    active: () => {
      const drive = guidedDrive(AVENUE_END);
      drive.fixAt(0, { x: 100, y: 0 });
      return drive;
    },
    arrived: () => {
      const drive = guidedDrive(AVENUE_END);
      drive.fixAt(0, { x: 2990, y: 0 });
      return drive;
    },
  };

  it.each(Object.entries(states))('cancels from "%s" to idle', (status, reach) => {
    const { session } = reach();
    expect(session.status()).toBe(status);
    session.cancelNavigation();
    expect([session.status(), session.destination(), session.route(), session.progress()]).toEqual([
      'idle',
      null,
      null,
      null,
    ]);
  });

  it.each(Object.entries(states))('starts afresh from "%s"', (_, reach) => {
    const { session, fixAt } = reach();
    session.startNavigation({ ...AVENUE_END, label: 'Otra vez', callNumber: 12 });
    expect([session.status(), session.route(), session.progress()]).toEqual(['routing', null, null]);
    expect(session.isNavigatingToCall(12)).toBe(true);
    fixAt(1000, { x: 100, y: 0 });
    expect(session.status()).toBe('active');
  });

  it('keeps the status and the destination when the new destination is not a position', () => {
    const { session, fixAt } = guidedDrive(AVENUE_END);
    fixAt(0, { x: 100, y: 0 });
    for (const bad of [NaN, Infinity, '12' as unknown as number])
      session.startNavigation({ x: bad, y: 0, label: 'Nowhere' });
    expect([session.status(), session.destination()]).toEqual(['active', AVENUE_END]);
  });

  it('keeps the last pose when a fix is missing or not a position', () => {
    const { session, fixAt } = guidedDrive(AVENUE_END);
    fixAt(0, { x: 100, y: 0 });
    fixAt(1000, { x: 122, y: 0 });
    const pose = session.pose();
    fixAt(2000, null);
    fixAt(3000, { x: NaN, y: 0 });
    expect(session.pose()).toBe(pose);
    expect(session.status()).toBe('active');
  });

  it('gives "no-network" on a network without edges until one with edges arrives', () => {
    const { session, fixAt } = guidedDrive(AVENUE_END);
    fixAt(0, { x: 100, y: 0 }, 1, emptyRoadNetwork());
    fixAt(1000, { x: 122, y: 0 }, 1, emptyRoadNetwork());
    expect([session.status(), session.route()]).toEqual(['no-network', null]);
    expect(session.pose()).toMatchObject({ x: 122, y: 0, heading: 90 });
    fixAt(2000, { x: 144, y: 0 }, 2);
    expect(session.status()).toBe('active');
  });

  it('gives "no-position" until the first fix', () => {
    const { session, fixAt } = guidedDrive(AVENUE_END);
    fixAt(0, null);
    expect(session.status()).toBe('no-position');
    fixAt(1000, { x: 100, y: 0 });
    expect(session.status()).toBe('active');
  });
});

describe('progress', () => {
  // From the avenue right at junction 2 into Camino del Sur: the turn lies 900 px along the route.
  const TURN_AT = 900;
  const line: Point[] = [
    [100, 0],
    [1000, 0],
    [1000, 500],
  ];

  it('reports the remaining distance and time and the next manoeuvre', () => {
    const { session, fixAt } = guidedDrive({ x: 1000, y: 500, label: 'Sur' });
    fixAt(0, { x: 300, y: 0 });
    const route = session.route()!;
    const progress = session.progress()!;
    expect(progress).toMatchObject({ s: 0, seg: 0, onRoute: true, forward: true, then: null });
    expect(progress.next).toMatchObject({ type: 'right', road: 'Camino del Sur' });
    expect(progress.next.distanceM).toBeCloseTo(700 * 0.628);
    expect(progress.remainingM).toBeCloseTo(1200 * 0.628);
    expect(progress.remainingS).toBeCloseTo(route.totalTimeS);
    expect(session.routeAhead()).toEqual(route.points);
  });

  it('moves only forwards between fixes and names the manoeuvre beyond the predicted position', () => {
    const { session, drive, clock } = guidedDrive({ x: 1000, y: 500, label: 'Sur' });
    // 39 fixes a second apart bring the member about 40 px before the turn.
    drive({ line, speedKmh: 50, gapsMs: everyMs(1000, 38) });
    const s = session.progress()!.s;
    expect(s).toBeGreaterThan(TURN_AT - 60);
    expect(s).toBeLessThan(TURN_AT - 20);
    const route = session.route()!;
    const samples = Array.from({ length: 40 }, (_, k) => session.liveProgress(clock.now() + 100 * (k + 1))!);
    const alongs = samples.map((sample) => sample.along);
    expect(alongs.every((along, k) => along >= (k === 0 ? s : alongs[k - 1]))).toBe(true);
    expect(alongs.at(-1)).toBeGreaterThan(TURN_AT);
    for (const { along, next } of samples) {
      const expected = route.maneuvers.find((m) => m.at > along + 3) ?? route.maneuvers.at(-1)!;
      expect(next.type).toBe(expected.type);
      expect(next.distanceM).toBeCloseTo(Math.max(0, expected.at - along) * 0.628);
    }
  });

  it('gives no live progress unless active', () => {
    const { session } = guidedDrive(AVENUE_END);
    expect(session.liveProgress(0)).toBeNull();
  });
});

describe('pose without a destination', () => {
  it('snaps the member onto the road, facing the way they move, with the roads followed as the trail', () => {
    const { session, fixAt } = guidedDrive(null);
    fixAt(0, { x: 900, y: 20 });
    expect(session.pose()).toMatchObject({ x: 900, y: 0 });
    // Round the corner at junction 2 into Camino del Sur, southwards.
    fixAt(2000, { x: 1015, y: 100 });
    const pose = session.pose()!;
    expect(pose).toMatchObject({ x: 1000, y: 100, heading: 180 });
    expect(pose.trail).toEqual([
      [900, 0],
      [1000, 0],
      [1000, 100],
    ]);
    // Less than 8 px of movement keeps the pose where it was.
    fixAt(3000, { x: 1010, y: 104 });
    expect(session.pose()).toMatchObject({ x: 1000, y: 100, heading: 180 });
    // Away from every road the pose is the fix itself.
    fixAt(4000, { x: 1400, y: 400 });
    expect(session.pose()).toMatchObject({ x: 1400, y: 400 });
    expect(session.status()).toBe('idle');
  });

  it('draws no trail longer than 2.2 times the distance between the poses plus 40 px', () => {
    const { session, fixAt } = guidedDrive(null);
    // From the avenue onto Paseo del Este beside it: 50 px apart, some 2800 px along the roads.
    fixAt(0, { x: 2600, y: 0 });
    fixAt(1000, { x: 2600, y: 50 });
    expect(session.pose()).toMatchObject({ x: 2600, y: 50, heading: 90 });
    expect(session.pose()!.trail).toBeUndefined();
  });
});
