// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { MAP_TILE_SPECS, type MapTileSpec, type TiledMap } from './tileSpecs';
import { visibleTiles } from './visibleTiles';

// Ten tile pixels per tile at level 4, one tile pixel per map unit, no offset:
// a level-z tile covers 10 · 2^(4 − z) map units.
const square: MapTileSpec = {
  map: 'summer',
  tileSize: 10,
  maxLevel: 4,
  grid: [1, 2, 4, 8, 16],
  mapPx: 160,
  s: 1,
  ox: 0,
  oy: 0,
};

const full = (g: number) => '1'.repeat(g * g);
const tiled = (spec: MapTileSpec, maxLevel = spec.maxLevel, present = spec.grid.map(full)): TiledMap => ({
  spec,
  maxLevel,
  present,
  url: (z, x, y) => `tile:${z}/${x}_${y}`,
});
const levelsOf = (tiles: { key: string }[]) => {
  const counts: Record<string, number> = {};
  for (const tile of tiles) counts[tile.key.split('/')[0]] = (counts[tile.key.split('/')[0]] ?? 0) + 1;
  return counts;
};
// A present text of grid g with the tiles of `absent` ([x, y]) missing.
const without = (g: number, absent: [number, number][]) =>
  [...full(g)].map((c, i) => (absent.some(([x, y]) => y * g + x === i) ? '0' : c)).join('');

describe('visibleTiles', () => {
  it.each([
    // The view over 9 × 9 level-4 tiles, 5 × 5 level-3 cells of which the last row is missing (20 tiles).
    ['81 at the wanted level: the coarser one with 20', [], { 1: 4, 3: 20 }],
    ['80 at the wanted level: that level', [[8, 8]], { 1: 4, 4: 80 }],
  ] as [string, [number, number][], Record<string, number>][])('%s', (_, absent, levels) => {
    const present = square.grid.map(full);
    present[3] = without(
      8,
      [0, 1, 2, 3, 4].map((x) => [x, 4]),
    );
    present[4] = without(16, absent);
    const tiles = visibleTiles(tiled(square, 4, present), { x0: 0, y0: 0, x1: 89, y1: 89 }, 1, 1);
    expect(levelsOf(tiles)).toEqual(levels);
    // The base level comes first, under the finer one.
    expect(tiles[0].key.startsWith('1/')).toBe(true);
  });

  it.each([
    // Zoomed out, the level above the base one is still tried.
    ['zoomed far out', 0.0001, 4, 80, { 1: 4, 2: 16 }],
    ['a map of level 0 alone', 1, 0, 80, { 0: 1 }],
    ['more than the limit at every finer level', 8, 4, 3, { 1: 4 }],
  ])('always draws the base level: %s', (_, scale, maxLevel, limit, levels) => {
    const rect = { x0: 0, y0: 0, x1: 159, y1: 159 };
    expect(levelsOf(visibleTiles(tiled(square, maxLevel), rect, scale, 1, limit))).toEqual(levels);
  });

  it('draws no finer level than the map was downloaded to, and only tiles that exist', () => {
    const present = square.grid.map(full);
    present[3] = without(8, [[1, 1]]);
    const tiles = visibleTiles(tiled(square, 3, present), { x0: 0, y0: 0, x1: 39, y1: 39 }, 4, 2);
    expect(tiles.map((tile) => tile.key)).toEqual(['1/0_0', '3/0_0', '3/1_0', '3/0_1']);
  });

  it('clamps the columns and rows to the grid for a view beyond the map', () => {
    const tiles = visibleTiles(tiled(square, 2), { x0: -500, y0: 150, x1: 50, y1: 900 }, 1, 1);
    expect(tiles.map((tile) => tile.key)).toEqual(['1/0_1', '2/0_3', '2/1_3']);
  });

  it('places a tile one source pixel larger than its cell', () => {
    const spec = MAP_TILE_SPECS.summer;
    const [x, y] = [3, 2];
    const center = (i: number, offset: number) => ((i + 0.5) * spec.tileSize - offset) / spec.s;
    const rect = {
      x0: center(x, spec.ox),
      y0: center(y, spec.oy),
      x1: center(x, spec.ox),
      y1: center(y, spec.oy),
    };
    const tiles = visibleTiles(tiled(spec), rect, 100, 1);
    expect(tiles.map((tile) => tile.key)).toEqual(['1/0_0', '5/3_2']);
    expect(tiles[1].left).toBeCloseTo((3 * 990 - 125.862) / 5.5, 9);
    expect(tiles[1].top).toBeCloseTo((2 * 990 - 126.9345) / 5.5, 9);
    expect(tiles[1].size).toBeCloseTo(991 / 5.5, 9);
    // At level 1 a tile spans 16 level-5 tiles and overlaps by 16 level-5 pixels.
    expect(tiles[0]).toMatchObject({ url: 'tile:1/0_0', left: -125.862 / 5.5, size: (15840 + 16) / 5.5 });
  });
});

describe('the tile specifications', () => {
  it('computes the fall map from its scale of 2000 / 180', () => {
    const fall = MAP_TILE_SPECS.fall2026;
    expect(fall.s).toBeCloseTo(22.2222, 4);
    expect(fall.ox).toBeCloseTo(508.5333, 4);
    expect(fall.oy).toBeCloseTo(512.8667, 4);
  });
});
