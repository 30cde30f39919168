// Which tiles to draw for a view: the coarse base level everywhere, so the map
// is never empty, and on top of it the finest level that keeps the number of
// images small.
import type { TiledMap } from './tileSpecs';

export interface MapRect {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

/** One tile image, placed in map coordinates. */
export interface VisibleTile {
  key: string;
  url: string;
  left: number;
  top: number;
  size: number;
}

function tilesAtLevel(t: TiledMap, z: number, rect: MapRect): VisibleTile[] {
  const { spec } = t;
  const present = t.present[z] ?? '';
  // The present text is grid² long: its side is the level's grid as downloaded.
  const g = Math.round(Math.sqrt(present.length));
  const h = 2 ** (spec.maxLevel - z);
  const m = spec.tileSize * h;
  const first = (value: number, offset: number) => Math.max(0, Math.floor((spec.s * value + offset) / m));
  const last = (value: number, offset: number) => Math.min(g - 1, Math.floor((spec.s * value + offset) / m));
  const tiles: VisibleTile[] = [];
  for (let y = first(rect.y0, spec.oy); y <= last(rect.y1, spec.oy); y++) {
    for (let x = first(rect.x0, spec.ox); x <= last(rect.x1, spec.ox); x++) {
      if (present[y * g + x] !== '1') continue;
      tiles.push({
        key: `${z}/${x}_${y}`,
        url: t.url(z, x, y),
        left: (x * m - spec.ox) / spec.s,
        top: (y * m - spec.oy) / spec.s,
        // One source pixel larger than the cell, so neighbours overlap and no seam shows.
        size: (m + h) / spec.s,
      });
    }
  }
  return tiles;
}

/**
 * The tiles covering `rect` at view `scale` (screen pixels per map unit) and `pixelRatio`: every present tile
 * of the base level, then those of the finest level up to the wanted one with at most `limit` tiles.
 */
export function visibleTiles(
  t: TiledMap,
  rect: MapRect,
  scale: number,
  pixelRatio: number,
  limit = 80,
): VisibleTile[] {
  const base = Math.min(1, t.maxLevel);
  const tiles = tilesAtLevel(t, base, rect);
  const wanted = Math.ceil(t.spec.maxLevel - Math.log2(t.spec.s / Math.max(1e-6, scale * pixelRatio)));
  for (let z = Math.min(t.maxLevel, Math.max(base + 1, wanted)); z > base; z--) {
    const finer = tilesAtLevel(t, z, rect);
    if (finer.length <= limit) return tiles.concat(finer);
  }
  return tiles;
}
