// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  BATCH_LIMIT,
  createFilmstrip,
  filmstripKey,
  lookupTile,
  segmentTiles,
  type FilmstripDecoder,
} from './filmstrip';

describe('lookupTile', () => {
  const tiles = new Map([
    [4, 'two'],
    [10, 'five'],
    [11, 'five and a half'],
  ]);
  it.each([
    ['its own key', 2.1, 'two'],
    ['the key after', 1.6, 'two'],
    ['the key before', 2.4, 'two'],
    ['its own key over both neighbours', 5.4, 'five and a half'],
    ['its own key, not the one before', 5.1, 'five'],
    ['nothing two keys away', 3, undefined],
  ])('answers %s', (_, t, url) => expect(lookupTile(tiles, t)).toBe(url));

  it('keys times by the nearest half second', () => {
    expect([0, 0.24, 0.26, 59.9].map(filmstripKey)).toEqual([0, 0, 1, 120]);
  });
});

describe('segmentTiles', () => {
  const block = { left: 100, width: 1000, start: 20, end: 70, speed: 2 };
  it('places tiles from the block start in source time, only within the range', () => {
    // 20 px/s: a 64 px tile covers 3.2 s of output, 6.4 s of source at double speed.
    const tiles = segmentTiles(block, 20, 64, { from: 300, to: 500 });
    expect(tiles.map((tile) => tile.x)).toEqual([192, 256, 320, 384]);
    expect(tiles[0].t).toBeCloseTo(20 + 9.6 * 2, 9);
  });

  it('holds at most 400 tiles, and none for a block out of range', () => {
    expect(segmentTiles({ ...block, width: 100_000 }, 20, 10, { from: 0, to: 100_000 })).toHaveLength(400);
    expect(segmentTiles(block, 20, 64, { from: 2000, to: 3000 })).toEqual([]);
  });
});

describe('createFilmstrip', () => {
  let batches: number[][];
  let finish: (() => void)[];
  let decoder: FilmstripDecoder;
  let revoked: string[];

  beforeEach(() => {
    batches = [];
    finish = [];
    revoked = [];
    vi.spyOn(URL, 'revokeObjectURL').mockImplementation((url) => void revoked.push(url));
    decoder = {
      decode: (times, onTile) => {
        batches.push(times);
        return new Promise<void>((resolve) =>
          finish.push(() => {
            for (const t of times) onTile(t, `url:${t}`);
            resolve();
          }),
        );
      },
      close: vi.fn(),
    };
  });
  afterEach(() => vi.restoreAllMocks());

  const settle = () => new Promise((resolve) => setTimeout(resolve));

  it('decodes at most 24 ascending times a batch, none twice for one key', async () => {
    const strip = createFilmstrip(decoder);
    strip.request([30, 29.9, ...Array.from({ length: 40 }, (_, n) => 20 - n * 0.5)]);
    strip.request([30.1, 0.2]);
    expect(batches).toHaveLength(1);
    expect(batches[0]).toHaveLength(BATCH_LIMIT);
    expect(batches[0]).toEqual([...batches[0]].sort((a, b) => a - b));
    finish[0]();
    await settle();
    strip.request([batches[0][3]]);
    finish[1]();
    await settle();
    const keys = batches.flat().map(filmstripKey);
    expect(new Set(keys).size).toBe(keys.length);
    expect(keys).toHaveLength(42);
    expect(strip.tile(30.2)).toBe('url:30');
  });

  it('logs a failed batch and leaves its keys without pictures', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const strip = createFilmstrip({ ...decoder, decode: () => Promise.reject(new Error('broken')) });
    strip.request([1]);
    await settle();
    expect(error).toHaveBeenCalledWith('filmstrip: decoding failed', expect.any(Error));
    expect(strip.tile(1)).toBeUndefined();
  });

  it('revokes every picture and the late ones when it is disposed', async () => {
    const strip = createFilmstrip(decoder);
    strip.request(Array.from({ length: 30 }, (_, n) => n));
    finish[0]();
    await settle();
    strip.dispose();
    finish[1]();
    await settle();
    expect(decoder.close).toHaveBeenCalled();
    expect(revoked).toHaveLength(30);
    expect(batches).toHaveLength(2);
  });
});
