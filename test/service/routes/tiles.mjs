// The map-tiles host: per map "meta.json" and WebP tiles, from a tile set a
// test makes (ffmpeg's libwebp encoder, one solid colour per tile). A test can
// make the next requests of a path fail, slow every tile answer, and count
// the requests of each path.
import { execFileSync } from 'node:child_process';

export const emptyTiles = () => ({
  // map -> { meta, files: "z/x_y" -> the tile's bytes }
  sets: new Map(),
  // path -> { status, count }: the next `count` requests of the path answer `status`.
  failures: new Map(),
  // ms every tile answer waits before it is sent.
  delay: 0,
  // path -> how many requests reached it.
  requests: new Map(),
});

const TILE_SIDE = 32;

// One WebP image per colour, all from one ffmpeg run; answers their bytes in order.
function encodeSolidTiles(colours) {
  const frame = TILE_SIDE * TILE_SIDE * 3;
  const raw = Buffer.alloc(frame * colours.length);
  colours.forEach(([r, g, b], index) => {
    for (let at = index * frame; at < (index + 1) * frame; at += 3) raw.set([r, g, b], at);
  });
  return encodeWebpTiles(TILE_SIDE, raw);
}

/** Square RGB frames of `side` pixels, back to back in `raw`, as lossless WebP images from one ffmpeg run. */
export function encodeWebpTiles(side, raw) {
  const count = raw.length / (side * side * 3);
  if (count === 0) return [];
  // Each frame goes out as an image of its own: "-f image2pipe" writes them back to back, and each is a
  // RIFF file whose header carries its length.
  const out = execFileSync(
    'ffmpeg',
    [
      ...['-hide_banner', '-loglevel', 'error', '-f', 'rawvideo', '-pix_fmt', 'rgb24'],
      ...['-s', `${side}x${side}`, '-i', 'pipe:0', '-c:v', 'libwebp', '-lossless', '1'],
      ...['-f', 'image2pipe', 'pipe:1'],
    ],
    { input: raw, maxBuffer: 1 << 30 },
  );
  const images = [];
  for (let at = 0; at < out.length;) {
    const size = 8 + out.readUInt32LE(at + 4);
    images.push(out.subarray(at, at + size));
    at += size;
  }
  if (images.length !== count) throw new Error(`ffmpeg made ${images.length} of ${count} tiles`);
  return images;
}

const tileKey = (z, x, y) => `${z}/${x}_${y}`;
const tilesOf = (state) => (state.tiles ??= emptyTiles());

export function tileControl(state) {
  return {
    /**
     * Serves `map` with this meta.json ({grid: {level: side}, present: {level: "0"/"1" text}}), making one
     * tile of its own colour for every "1"; answers how many tiles it made.
     */
    makeTileSet(map, meta) {
      const keys = [];
      for (const [z, present] of Object.entries(meta.present)) {
        const g = meta.grid[z];
        [...present].forEach((c, i) => c === '1' && keys.push(tileKey(z, i % g, Math.floor(i / g))));
      }
      const colours = keys.map((_, n) => [(n * 53) % 256, (n * 97) % 256, (n * 151) % 256]);
      const images = encodeSolidTiles(colours);
      tilesOf(state).sets.set(map, {
        meta,
        files: new Map(keys.map((key, n) => [key, images[n]])),
      });
      return keys.length;
    },
    /** Serves `map` with this meta.json and these tiles: "z/x_y" -> WebP bytes. */
    setTileFiles(map, meta, files) {
      tilesOf(state).sets.set(map, { meta, files: new Map(Object.entries(files)) });
    },
    /** The bytes the tile answers, or null. */
    tileBytes(map, z, x, y) {
      return (
        tilesOf(state)
          .sets.get(map)
          ?.files.get(tileKey(z, x, y)) ?? null
      );
    },
    /** Makes the next `count` requests of `path` answer `status`. */
    failTileRequests(path, status, count) {
      tilesOf(state).failures.set(path, { status, count });
    },
    /** Every tile answer waits `ms` first. */
    slowTiles(ms) {
      tilesOf(state).delay = ms;
    },
    /** The requests so far, path -> count. */
    tileRequests() {
      return Object.fromEntries(tilesOf(state).requests);
    },
    clearTileRequests() {
      tilesOf(state).requests.clear();
    },
  };
}

// A failure queued for the path, counted and used up; or nothing.
function takeFailure(state, path) {
  tilesOf(state).requests.set(path, (tilesOf(state).requests.get(path) ?? 0) + 1);
  const failure = tilesOf(state).failures.get(path);
  if (!failure) return null;
  if (--failure.count <= 0) tilesOf(state).failures.delete(path);
  return { status: failure.status };
}

const delayed = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const routes = [
  {
    method: 'GET',
    path: '/map-tiles/:map/meta.json',
    handle: ({ state, url, params }) => {
      const failure = takeFailure(state, url.pathname);
      if (failure) return failure;
      const set = tilesOf(state).sets.get(params.map);
      return set ? set.meta : { status: 404 };
    },
  },
  {
    method: 'GET',
    path: '/map-tiles/:map/:level/:tile',
    handle: async ({ state, url, params }) => {
      const failure = takeFailure(state, url.pathname);
      if (tilesOf(state).delay > 0) await delayed(tilesOf(state).delay);
      if (failure) return failure;
      const level = /^z(\d+)$/.exec(params.level);
      const tile = /^(\d+)_(\d+)\.webp$/.exec(params.tile);
      const bytes =
        level &&
        tile &&
        tilesOf(state)
          .sets.get(params.map)
          ?.files.get(tileKey(level[1], tile[1], tile[2]));
      return bytes ? { status: 200, bytes, type: 'image/webp' } : { status: 404 };
    },
  },
];
