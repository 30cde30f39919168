// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { nearAreaText, nearestRegion, pointInPolygon, type Corner, type MapRegion } from './mapAreas';

const square: Corner[] = [
  [0, 0],
  [100, 0],
  [100, 100],
  [0, 100],
];
// A U open to the north: its notch (40..60, 0..60) lies outside.
const cup: Corner[] = [
  [0, 0],
  [40, 0],
  [40, 60],
  [60, 60],
  [60, 0],
  [100, 0],
  [100, 100],
  [0, 100],
];

describe('pointInPolygon', () => {
  it.each<[string, number, number, Corner[], boolean]>([
    ['inside a square', 50, 50, square, true],
    ['left of a square', -1, 50, square, false],
    ['above a square', 50, -1, square, false],
    ['in an arm of the cup', 20, 30, cup, true],
    ['in the notch of the cup', 50, 30, cup, false],
    ['below the notch', 50, 80, cup, true],
    ['with fewer than three corners', 0, 0, [[0, 0]], false],
    ['without corners', 0, 0, [], false],
  ])('a point %s', (_name, x, y, corners, inside) => {
    expect(pointInPolygon(x, y, corners)).toBe(inside);
  });
});

describe('nearest region', () => {
  const regions: MapRegion[] = [
    { id: 1, name: 'Puerto', corners: square },
    { id: 2, name: 'Colinas', corners: square.map(([x, y]) => [x + 500, y] as Corner) },
    { id: 3, name: 'Solapado', corners: square.map(([x, y]) => [x + 50, y] as Corner) },
    { id: 4, name: 'Sin esquinas', corners: [] },
  ];

  it.each([
    ['the first region holding the point', 75, 50, 'Puerto'],
    ['the region with the nearest centroid when none holds the point', 700, 50, 'Colinas'],
    ['a region without corners as if centred at the origin', -300, -300, 'Sin esquinas'],
  ])('is %s', (_name, x, y, name) => {
    expect(nearestRegion(regions, x, y)?.name).toBe(name);
  });

  it('describes a position by the nearest region, and not at all without regions', () => {
    expect(nearAreaText(regions, 560, 40)).toBe('Cerca de Colinas');
    expect(nearAreaText([], 560, 40)).toBeNull();
    expect(nearestRegion([], 0, 0)).toBeNull();
  });
});
