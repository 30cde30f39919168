// How the two game maps are cut into tiles, and the packages a member can
// download. A tile pixel is s · map coordinate + ox (for x) or + oy (for y);
// at level z a tile covers tileSize · 2^(maxLevel − z) tile pixels.

export type TileMapName = 'summer' | 'fall2026';

export interface MapTileSpec {
  map: TileMapName;
  tileSize: number;
  maxLevel: number;
  /** Tiles per side at levels 0..maxLevel. */
  grid: number[];
  mapPx: number;
  s: number;
  ox: number;
  oy: number;
}

export interface TilePackage {
  key: 'summer' | 'fallNormal' | 'fallMax';
  map: TileMapName;
  maxLevel: number;
  /** Approximate download size in megabytes. */
  megabytes: number;
}

// The fall map's tiles were cut from a 120,000-pixel image scaled by k from
// the live map's coordinates.
const k = 2000 / 180;

export const MAP_TILE_SPECS: Record<TileMapName, MapTileSpec> = {
  summer: {
    map: 'summer',
    tileSize: 990,
    maxLevel: 5,
    grid: [1, 2, 4, 8, 15, 30],
    mapPx: 29700,
    s: 5.5,
    ox: 125.862,
    oy: 126.9345,
  },
  fall2026: {
    map: 'fall2026',
    tileSize: 1000,
    maxLevel: 7,
    grid: [1, 2, 4, 8, 15, 30, 60, 120],
    mapPx: 120000,
    s: 2 * k,
    ox: (-5426.232 + 5472) * k,
    oy: 120000 - (4641.842 + 6112) * k,
  },
};

export const TILE_PACKAGES: TilePackage[] = [
  { key: 'summer', map: 'summer', maxLevel: 5, megabytes: 85 },
  { key: 'fallNormal', map: 'fall2026', maxLevel: 6, megabytes: 450 },
  { key: 'fallMax', map: 'fall2026', maxLevel: 7, megabytes: 1600 },
];

export const isTileMapName = (value: unknown): value is TileMapName =>
  value === 'summer' || value === 'fall2026';

/** A downloaded map ready to draw: levels 0..maxLevel, the present text of each level, and tile addresses. */
export interface TiledMap {
  spec: MapTileSpec;
  maxLevel: number;
  /** Per level of the tile map: "1" where a tile exists, row by row; "" for a level not downloaded. */
  present: string[];
  url(z: number, x: number, y: number): string;
}

export interface TileMeta {
  grid: Record<string, number>;
  present: Record<string, string>;
}

/** A meta.json that was read but does not describe the tile map. */
export class TileMetaError extends Error {}

/**
 * Reads a "meta.json" text for levels 0..maxLevel. The file comes from an outside site and its sizes drive
 * loops and file names, so each level's grid must be a whole number from 1 to the tile map's own and its
 * present text exactly grid² characters of "0" and "1"; anything else throws.
 */
export function parseTileMeta(text: string, spec: MapTileSpec, maxLevel: number): TileMeta {
  let meta: unknown;
  try {
    meta = JSON.parse(text);
  } catch {
    throw new TileMetaError('meta.json is not JSON');
  }
  if (!isObject(meta) || !isObject(meta.present) || (meta.grid !== undefined && !isObject(meta.grid))) {
    throw new TileMetaError('meta.json is not an object with grid and present');
  }
  const grid: Record<string, number> = {};
  const present: Record<string, string> = {};
  for (let z = 0; z <= maxLevel; z++) {
    const g = (meta.grid as Record<string, unknown> | undefined)?.[z] ?? spec.grid[z];
    if (typeof g !== 'number' || !Number.isInteger(g) || g < 1 || g > spec.grid[z]) {
      throw new TileMetaError(`meta.json: bad grid at level ${z}`);
    }
    const text = meta.present[z];
    if (typeof text !== 'string' || text.length !== g * g || !/^[01]*$/.test(text)) {
      throw new TileMetaError(`meta.json: bad present text at level ${z}`);
    }
    grid[z] = g;
    present[z] = text;
  }
  return { grid, present };
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
