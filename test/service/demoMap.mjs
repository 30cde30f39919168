// The demo community's map as pictures: the service's map picture in its two styles and the summer map's
// tiles, drawn from the demo's roads and areas. They are made once into a folder and made again only when
// the roads, the areas or the drawing change.
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { drawMap, drawnBounds } from './mapRaster.mjs';
import { encodeRgbPng } from './routes/mapImage.mjs';
import { encodeWebpTiles } from './routes/tiles.mjs';

const MAP_SIZE = 5355;
const PICTURE_SIDE = 2048;
const TILE_PIXELS = 256;
// The summer map's tiling, as the front end cuts it: a tile pixel is s · map unit + o.
const SUMMER = { tileSize: 990, maxLevel: 5, grid: [1, 2, 4, 8, 15, 30], s: 5.5, ox: 125.862, oy: 126.9345 };
// Levels up to this one are whole; the finer ones only where roads and areas are.
const WHOLE_LEVELS = 3;
const DRAWING = fileURLToPath(new URL('./mapRaster.mjs', import.meta.url));

/** The window of tile (z, x, y) of the summer map, in map units, for `TILE_PIXELS` pixels a side. */
function tileWindow(z, x, y) {
  const side = SUMMER.tileSize * 2 ** (SUMMER.maxLevel - z);
  return {
    x0: (x * side - SUMMER.ox) / SUMMER.s,
    y0: (y * side - SUMMER.oy) / SUMMER.s,
    unitsPerPixel: side / SUMMER.s / TILE_PIXELS,
    width: TILE_PIXELS,
    height: TILE_PIXELS,
  };
}

/** The summer tiles to draw: every tile of the whole levels, and those of the finer ones that meet `bounds`. */
function tileKeys(bounds) {
  const keys = [];
  const present = {};
  SUMMER.grid.forEach((g, z) => {
    let text = '';
    for (let y = 0; y < g; y++) {
      for (let x = 0; x < g; x++) {
        const window = tileWindow(z, x, y);
        const span = window.unitsPerPixel * TILE_PIXELS;
        const meets =
          window.x0 <= bounds.x1 &&
          window.x0 + span >= bounds.x0 &&
          window.y0 <= bounds.y1 &&
          window.y0 + span >= bounds.y0;
        const drawn = z <= WHOLE_LEVELS || meets;
        text += drawn ? '1' : '0';
        if (drawn) keys.push({ z, x, y });
      }
    }
    present[z] = text;
  });
  return { keys, meta: { grid: Object.fromEntries(SUMMER.grid.entries()), present } };
}

function draw(demo) {
  const { roads, areas } = demo;
  const picture = { x0: 0, y0: 0, unitsPerPixel: MAP_SIZE / PICTURE_SIDE, width: PICTURE_SIDE, height: PICTURE_SIDE };
  const pictures = {
    plain: encodeRgbPng(PICTURE_SIDE, PICTURE_SIDE, drawMap(roads, areas, picture, { outlines: false })),
    postals: encodeRgbPng(PICTURE_SIDE, PICTURE_SIDE, drawMap(roads, areas, picture)),
  };
  const { regions, zones } = areas;
  const { keys, meta } = tileKeys(drawnBounds(roads, { regions, zones }));
  const raw = Buffer.concat(keys.map(({ z, x, y }) => drawMap(roads, areas, tileWindow(z, x, y))));
  const images = encodeWebpTiles(TILE_PIXELS, raw);
  const tiles = Object.fromEntries(keys.map(({ z, x, y }, index) => [`${z}/${x}_${y}`, images[index]]));
  return { pictures, meta, tiles };
}

/**
 * The map pictures of `demo` (as readDemo answers it), from `folder` when they were made there for the same
 * roads, areas and drawing, else drawn and written there: { hash, pictures: { plain, postals }, meta, tiles }.
 */
export function demoMap(demo, folder) {
  const hash = createHash('sha256')
    .update(JSON.stringify([demo.roads, demo.areas]))
    .update(readFileSync(DRAWING))
    .digest('hex')
    .slice(0, 16);
  const stamp = path.join(folder, 'made-from');
  const index = path.join(folder, 'tiles.json');
  if (!existsSync(stamp) || readFileSync(stamp, 'utf8') !== hash) {
    const { pictures, meta, tiles } = draw(demo);
    mkdirSync(path.join(folder, 'tiles'), { recursive: true });
    for (const [style, png] of Object.entries(pictures)) writeFileSync(path.join(folder, style + '.png'), png);
    for (const [key, bytes] of Object.entries(tiles))
      writeFileSync(path.join(folder, 'tiles', key.replace('/', '-') + '.webp'), bytes);
    writeFileSync(index, JSON.stringify({ meta, keys: Object.keys(tiles) }));
    writeFileSync(stamp, hash);
  }
  const { meta, keys } = JSON.parse(readFileSync(index, 'utf8'));
  const read = (name) => readFileSync(path.join(folder, name));
  return {
    hash,
    pictures: { plain: read('plain.png'), postals: read('postals.png') },
    meta,
    tiles: Object.fromEntries(keys.map((key) => [key, read(path.join('tiles', key.replace('/', '-') + '.webp'))])),
  };
}

/** Serves the map of `demo` from `service`: its picture in both styles and the summer tiles. */
export function serveDemoMap(service, demo, folder) {
  const map = demoMap(demo, folder);
  for (const [style, png] of Object.entries(map.pictures))
    service.control.setMapPicture(style, png, map.hash + '-' + style);
  service.control.setTileFiles('summer', map.meta, map.tiles);
  return map;
}
