// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { fixOnMap, playersOnMap } from './mapFeed';

const at = (x: unknown, y: unknown) => ({ Player: 'P:1', Location: { LocationX: x, LocationY: y } });

describe('positions of the map feed', () => {
  it.each([
    ['on the map', 100, 200, true],
    ['just past the edge', -20, 5400, true],
    ['far off the map', 1e12, 5, false],
    ['below zero beyond the margin', -5000, 5, false],
    ['without a y', 100, undefined, false],
  ])('a fix %s is taken: %s', (_, x, y, expected) => {
    expect(fixOnMap(x as number, y as number | undefined)).toBe(expected);
  });

  it('drops players whose given position lies off the map and keeps those without one', () => {
    const kept = [at(10, 10), { Player: 'NoLocation:2' }];
    expect(playersOnMap([at(1e9, 0), ...kept, at(0, -1e9)])).toEqual(kept);
  });
});
