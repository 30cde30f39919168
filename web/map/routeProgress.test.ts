// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { findRoute } from './findRoute';
import { roadFixture } from './fixtures/roadFixture';
import { METRES_PER_PX } from './roadNetwork';
import { guidanceAt, nextStep } from './routeProgress';

// From Avenida east of node 6 into the roundabout by its west arm (node 13 to the ring's west point 15 at
// x = 420), out by the south-east arm to node 21.
const route = findRoute(roadFixture, { x: 210, y: 100, heading: 90 }, { x: 520, y: 180 })!;
const ring = route.maneuvers.find((m) => m.type === 'roundabout')!;
const alongAtX = (x: number) => x - 210;

describe('the distance guidance measures to a roundabout', () => {
  it('is placed at the approach road but measured to the ring entry at its end', () => {
    expect(ring).toBeDefined();
    expect(route.points[ring.index]).toEqual([300, 100]);
    expect(guidanceAt(route, ring)).toBeCloseTo(alongAtX(420), 0);
  });

  it.each([
    ['before the approach road', 250],
    ['on the approach road, past its start', 350],
    ['just short of the ring', 405],
  ])('%s the next step is still the roundabout, counted to the ring', (_, x) => {
    const next = nextStep(route, alongAtX(x));
    expect(next).toMatchObject({ type: 'roundabout', exit: ring.exit });
    expect(next.distanceM).toBeCloseTo((420 - x) * METRES_PER_PX, 0);
  });

  it('gives way to the arrival once the ring is entered', () => {
    expect(nextStep(route, alongAtX(440)).type).toBe('arrive');
  });

  it('leaves every other manoeuvre measured at its own place', () => {
    for (const m of route.maneuvers.filter((m) => m.type !== 'roundabout')) expect(guidanceAt(route, m)).toBe(m.at);
  });
});
