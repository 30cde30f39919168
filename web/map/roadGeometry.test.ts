// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  angleDiff,
  bearingAtDistance,
  bearingOf,
  edgeShape,
  paramAtDistance,
  pointAtDistance,
  projectOntoShape,
  subPolyline,
} from './roadGeometry';
import { isCurvedEdge, type RoadEdge } from './roadNetwork';

const a = { id: 1, x: 0, y: 0 };
const b = { id: 2, x: 100, y: 0 };

describe('bearings', () => {
  it.each([
    [0, -1, 0],
    [1, 0, 90],
    [0, 1, 180],
    [-1, 0, 270],
    [-1, -1, 315],
  ])('bearingOf(%d, %d) is %d', (dx, dy, bearing) => {
    expect(bearingOf(dx, dy)).toBeCloseTo(bearing);
  });

  it.each([
    [350, 10, 20],
    [10, 350, -20],
    [10, 190, 180],
    [190, 10, 180],
    [0, 720 + 90, 90],
    [-30, 30, 60],
  ])('angleDiff(%d, %d) is %d', (from, to, diff) => {
    expect(angleDiff(from, to)).toBeCloseTo(diff);
  });
});

describe('edge shapes', () => {
  it.each([
    [[0, 0.04, -0.04, 0], false],
    [[0, 0.05, 0, 0], true],
    [[0, 0, 0, -0.05], true],
    [undefined, false],
  ])('an edge with curve %j is curved: %s', (curve, curved) => {
    expect(isCurvedEdge({ id: 1, a: 1, b: 2, curve } as RoadEdge)).toBe(curved);
  });

  it.each([
    // Control polygon 10 + 10 + 10 px: the fewest segments.
    [{ x: 10, y: 0 }, [0, 10, 0, 10], 6],
    // Control polygon 1000 px: the most.
    [{ x: 1000, y: 0 }, [0, 0.1, 0, 0], 64],
    // Control polygon 30 + 100 + 30 px: one segment per 10 px.
    [b, [0, 30, 0, 30], 16],
  ])('flattens a curve to %# its number of segments', (end, curve, segments) => {
    const edge = { id: 1, a: 1, b: 2, curve } as RoadEdge;
    const shape = edgeShape(a, { id: 2, ...end }, edge);
    expect(shape.pts).toHaveLength(segments + 1);
    expect(shape.pts[0]).toEqual([0, 0]);
    expect(shape.pts[segments]).toEqual([end.x, end.y]);
    expect(shape.len).toBeCloseTo(shape.cum[segments]);
  });

  it('reuses a shape until an end moves or the curve is replaced', () => {
    const edge: RoadEdge = { id: 1, a: 1, b: 2, curve: [0, 20, 0, 20] };
    const first = edgeShape(a, b, edge);
    expect(edgeShape({ ...a }, { ...b }, edge)).toBe(first);
    expect(edgeShape(a, { ...b, y: 5 }, edge)).not.toBe(first);
    edge.curve = [0, 20, 0, 20];
    expect(edgeShape(a, b, edge)).not.toBe(first);
  });
});

describe('positions along a shape', () => {
  // An L: 100 px east, then 50 px south.
  const shape = {
    pts: [
      [0, 0],
      [100, 0],
      [100, 50],
    ] as [number, number][],
    cum: [0, 100, 150],
    len: 150,
  };

  it('interpolates and clamps positions, with the bearing of the segment holding them', () => {
    expect(pointAtDistance(shape, 50)).toEqual({ x: 50, y: 0, bearing: 90 });
    expect(pointAtDistance(shape, 125)).toEqual({ x: 100, y: 25, bearing: 180 });
    expect(pointAtDistance(shape, 999)).toEqual({ x: 100, y: 50, bearing: 180 });
    expect(pointAtDistance(shape, -5)).toEqual({ x: 0, y: 0, bearing: 90 });
  });

  it.each([
    ['setting off forward at the corner', true, false, 180],
    ['arriving forward at the corner', true, true, 90],
    ['setting off backward at the corner', false, false, 270],
    ['arriving backward at the corner', false, true, 0],
  ])('takes the bearing %s', (_name, forward, atEnd, bearing) => {
    expect(bearingAtDistance(shape, 100, forward, atEnd)).toBeCloseTo(bearing);
  });

  it('cuts out the stretch between two positions, reversed when travelling back', () => {
    expect(subPolyline(shape, 50, 125)).toEqual([
      [50, 0],
      [100, 0],
      [100, 25],
    ]);
    expect(subPolyline(shape, 125, 50)).toEqual([
      [100, 25],
      [100, 0],
      [50, 0],
    ]);
    expect(subPolyline(shape, -10, 20)).toEqual([
      [0, 0],
      [20, 0],
    ]);
  });

  it('projects onto the nearest segment, the earlier one on a tie', () => {
    expect(projectOntoShape(shape, 40, 10)).toMatchObject({ s: 40, x: 40, y: 0, dist: 10, seg: 0 });
    expect(projectOntoShape(shape, 110, 40)).toMatchObject({ s: 140, x: 100, y: 40, dist: 10, seg: 1 });
    // (110, -10) is as far from the corner via either segment.
    expect(projectOntoShape(shape, 110, -10).seg).toBe(0);
  });

  it.each([
    ['the stretch starts after the nearest point', 40, 10, 60, 150, { s: 60, x: 60, y: 0, seg: 0 }],
    ['the stretch ends before the nearest point', 110, 40, 0, 120, { s: 120, x: 100, y: 20, seg: 1 }],
    ['the nearest point lies inside the stretch', 110, 40, 60, 150, { s: 140, x: 100, y: 40, seg: 1 }],
    ['the stretch leaves out a whole segment', 40, 10, 110, 150, { s: 110, x: 100, y: 10, seg: 1 }],
  ])('projects onto a stretch of the shape when %s', (_name, x, y, from, to, nearest) => {
    expect(projectOntoShape(shape, x, y, from, to)).toMatchObject(nearest);
  });

  it('maps a position to the Bézier parameter of a curve, and to the length share of a line', () => {
    const curved = edgeShape(a, b, { id: 9, a: 1, b: 2, curve: [0, 30, 0, 30] });
    expect(paramAtDistance(curved, curved.cum[4])).toBeCloseTo(curved.us![4]);
    expect(paramAtDistance(curved, curved.len)).toBe(1);
    expect(paramAtDistance(shape, 75)).toBe(0.5);
  });
});
