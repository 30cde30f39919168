// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { groupPlayers, type GroupablePlayer } from './mapGrouping';

const pair = (apart: number): GroupablePlayer[] => [
  { id: 'a', x: 100, y: 100 },
  { id: 'b', x: 100 + apart, y: 100 },
];
const keys = (
  players: GroupablePlayer[],
  z: number,
  distance: number,
  previous = new Map<string, string>(),
) => groupPlayers(players, z, distance, previous).markers.map((marker) => marker.key);
const together = new Map([
  ['a', 'a'],
  ['b', 'a'],
]);

describe('groupPlayers', () => {
  it.each([
    ['within the distance', 40, new Map<string, string>(), ['c:a']],
    ['50 px apart, not grouped before', 50, new Map<string, string>(), ['p:a', 'p:b']],
    ['50 px apart, grouped before', 50, together, ['c:a']],
    ['64 px apart, grouped before', 64, together, ['c:a']],
    ['70 px apart, grouped before', 70, together, ['p:a', 'p:b']],
  ])('with D = 48, two players %s', (_, apart, previous, expected) => {
    expect(keys(pair(apart), 1, 48, previous)).toEqual(expected);
  });

  it('measures the distance on screen, so a zoom in separates a group', () => {
    expect(keys(pair(20), 2, 48)).toEqual(['c:a']);
    expect(keys(pair(20), 3, 48)).toEqual(['p:a', 'p:b']);
  });

  it('joins nobody with a distance of 0', () => {
    expect(keys(pair(0), 1, 0)).toEqual(['p:a', 'p:b']);
  });

  it('chains players into one group and names it by the first id in order, at their centroid', () => {
    const players = [
      { id: 'c', x: 80, y: 0 },
      { id: 'a', x: 0, y: 0 },
      { id: 'b', x: 40, y: 0 },
    ];
    const { markers, groupOf } = groupPlayers(players, 1, 48, new Map());
    expect(markers).toEqual([{ key: 'c:a', x: 40, y: 0, ids: ['a', 'b', 'c'] }]);
    expect([...groupOf.values()]).toEqual(['a', 'a', 'a']);
  });

  it('fans a group of three out 7 map units round its centroid at zoom 4, the first at the top', () => {
    const players = [
      { id: 'a', x: 100, y: 100 },
      { id: 'b', x: 101, y: 100 },
      { id: 'c', x: 102, y: 100 },
    ];
    const { markers } = groupPlayers(players, 4, 48, new Map());
    expect(markers.map((marker) => marker.key)).toEqual(['p:a', 'p:b', 'p:c']);
    for (const marker of markers) expect(Math.hypot(marker.x - 101, marker.y - 100)).toBeCloseTo(7, 9);
    expect(markers[0].x).toBeCloseTo(101, 9);
    expect(markers[0].y).toBeCloseTo(93, 9);
  });
});
