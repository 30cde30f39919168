// The editor's film strip: small pictures of the clip every half second of source time, decoded lazily in
// batches as the timeline shows them, each moment at most once, and kept as object URLs until the editor closes.
import { createSignal } from 'solid-js';

/** Seconds of source time between two pictures. */
export const FILMSTRIP_INTERVAL = 0.5;
/** Pictures are made at twice the height they are shown at. */
export const FILMSTRIP_HEIGHT = 96;
export const TILE_HEIGHT = 48;
export const BATCH_LIMIT = 24;
/** While a batch runs, the timeline is drawn again after this many new pictures. */
export const RENDER_EVERY = 4;
export const MAX_TILES_PER_SEGMENT = 400;

export const filmstripKey = (t: number) => Math.round(t / FILMSTRIP_INTERVAL);

/** The picture for source time `t`: its own key's, else the one before or after it. */
export function lookupTile(tiles: ReadonlyMap<number, string>, t: number): string | undefined {
  const key = filmstripKey(t);
  return tiles.get(key) ?? tiles.get(key - 1) ?? tiles.get(key + 1);
}

export interface PlacedTile {
  /** Pixels from the segment block's left edge. */
  x: number;
  /** The source time the tile shows. */
  t: number;
}

/**
 * The tiles of one segment block that lie within `range` (content pixels), at most 400: the block starts at
 * `left`, is `width` wide and shows source time from `start` at `speed`, `scale` pixels per output second.
 */
export function segmentTiles(
  block: { left: number; width: number; start: number; end: number; speed: number },
  scale: number,
  tileWidth: number,
  range: { from: number; to: number },
): PlacedTile[] {
  const first = Math.max(0, Math.floor((range.from - block.left) / tileWidth));
  const last = Math.min(Math.ceil(block.width / tileWidth), Math.ceil((range.to - block.left) / tileWidth));
  const tiles: PlacedTile[] = [];
  for (let index = first; index < last && tiles.length < MAX_TILES_PER_SEGMENT; index++) {
    const x = index * tileWidth;
    tiles.push({ x, t: Math.min(block.end, block.start + (x / scale) * block.speed) });
  }
  return tiles;
}

/** Decodes pictures at ascending source times, handing each over as an object URL as soon as it is made. */
export interface FilmstripDecoder {
  decode(times: number[], onTile: (t: number, url: string) => void): Promise<void>;
  close(): void;
}

export interface Filmstrip {
  /** Asks for the pictures of these source times; known and waiting ones are not asked for again. */
  request(times: readonly number[]): void;
  /** The picture shown for source time `t`, if one is near; reading it follows new pictures. */
  tile(t: number): string | undefined;
  /** Stops decoding and revokes every picture. */
  dispose(): void;
}

export function createFilmstrip(decoder: FilmstripDecoder): Filmstrip {
  const tiles = new Map<number, string>();
  const [version, setVersion] = createSignal(0);
  const redraw = () => setVersion((value) => value + 1);
  // Every key ever asked for, so none is decoded twice: a failed one stays without a picture.
  const asked = new Set<number>();
  let waiting: number[] = [];
  let running = false;
  let disposed = false;

  async function pump() {
    if (running || disposed || waiting.length === 0) return;
    running = true;
    waiting.sort((a, b) => a - b);
    const batch = waiting.slice(0, BATCH_LIMIT);
    waiting = waiting.slice(BATCH_LIMIT);
    let fresh = 0;
    try {
      await decoder.decode(
        batch.map((key) => key * FILMSTRIP_INTERVAL),
        (t, url) => {
          if (disposed) return URL.revokeObjectURL(url);
          tiles.set(filmstripKey(t), url);
          if (++fresh % RENDER_EVERY === 0) redraw();
        },
      );
    } catch (error) {
      // Closing the editor ends a running batch; only other failures are worth a line.
      if (!disposed) console.error('filmstrip: decoding failed', error);
    }
    running = false;
    if (disposed) return;
    redraw();
    void pump();
  }

  return {
    request(times) {
      for (const t of times) {
        const key = filmstripKey(t);
        if (asked.has(key)) continue;
        asked.add(key);
        waiting.push(key);
      }
      void pump();
    },
    tile(t) {
      version();
      return lookupTile(tiles, t);
    },
    dispose() {
      disposed = true;
      waiting = [];
      decoder.close();
      for (const url of tiles.values()) URL.revokeObjectURL(url);
      tiles.clear();
    },
  };
}
