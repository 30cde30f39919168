// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  crc16,
  decodeWatermark,
  encodeWatermarkTile,
  payloadSlots,
  TILE_SIZE,
  type SlotLayout,
} from './watermarkCodec';

const MAX_ID = (1n << 64n) - 1n;

interface Capture {
  width?: number;
  height?: number;
  /** Where the tile's top-left corner falls in the picture. */
  dx?: number;
  dy?: number;
  background?: number;
  layout?: SlotLayout;
  /** A tile as drawn, changed before it is laid over the picture. */
  tile?: Uint8ClampedArray;
}

// A picture as a screenshot would hold it: the tile repeated from (dx, dy), composited at its alpha over a flat
// grey, each channel rounded to 8 bits.
function screenshot(
  id: bigint,
  capture: Capture = {},
): { width: number; height: number; rgba: Uint8ClampedArray } {
  const { width = 128, height = 128, dx = 0, dy = 0, background = 100, layout = 'current' } = capture;
  const tile = capture.tile ?? encodeWatermarkTile(id, layout);
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const tx = (((x - dx) % TILE_SIZE) + TILE_SIZE) % TILE_SIZE;
      const ty = (((y - dy) % TILE_SIZE) + TILE_SIZE) % TILE_SIZE;
      const from = (ty * TILE_SIZE + tx) * 4;
      const alpha = tile[from + 3] / 255;
      for (let channel = 0; channel < 3; channel++) {
        rgba[(y * width + x) * 4 + channel] = Math.round(
          tile[from + channel] * alpha + background * (1 - alpha),
        );
      }
      rgba[(y * width + x) * 4 + 3] = 255;
    }
  }
  return { width, height, rgba };
}

const decode = (picture: ReturnType<typeof screenshot>) =>
  decodeWatermark(picture.width, picture.height, picture.rgba);

// The tile with the cells of one slot swapped, as a tile whose bit in that slot was flipped.
function withSlotFlipped(tile: Uint8ClampedArray, slot: number): Uint8ClampedArray {
  const changed = tile.slice();
  const top = Math.floor(slot / 8) * 4;
  const left = (slot % 8) * 8;
  for (let y = top; y < top + 4; y++) {
    for (let x = left; x < left + 4; x++) {
      for (const at of [(y * TILE_SIZE + x) * 4, (y * TILE_SIZE + x + 4) * 4]) {
        if (changed[at + 3] !== 0) changed.fill(255 - changed[at], at, at + 3);
      }
    }
  }
  return changed;
}

describe('the watermark codec', () => {
  it('computes CRC-16/IBM-3740', () => {
    expect(crc16(new TextEncoder().encode('123456789'))).toBe(0x29b1);
  });

  it('draws every other pixel at alpha 1 in white or black and leaves the rest clear', () => {
    const tile = encodeWatermarkTile(12345n);
    expect(tile.length).toBe(64 * 64 * 4);
    for (let y = 0; y < 64; y++) {
      for (let x = 0; x < 64; x++) {
        const [r, g, b, a] = tile.slice((y * 64 + x) * 4, (y * 64 + x) * 4 + 4);
        if ((x + y) % 2) expect([r, g, b, a]).toEqual([0, 0, 0, 0]);
        else expect([a, g, b, r === 0 || r === 255]).toEqual([1, r, r, true]);
      }
    }
  });

  it.each([-1n, MAX_ID + 1n])('refuses the id %s', (id) => {
    expect(() => encodeWatermarkTile(id)).toThrow('seed must be a 64-bit unsigned integer');
  });

  it.each([
    ['id 0 on dark grey', 0n, { background: 30 }],
    ['the largest id on light grey', MAX_ID, { background: 220 }],
    ['an id on black', 0x0123_4567_89ab_cdefn, { background: 0 }],
    ['an id on white', 987654321n, { background: 255 }],
  ])('reads %s from 2 × 2 tiles', (_, id, capture) => {
    const reading = decode(screenshot(id, capture));
    expect(reading).toMatchObject({ ok: true, crcOk: true, seed: id, corrected: 0, legacy: false, tiles: 4 });
    expect(reading.score).toBeGreaterThan(0.9);
    expect(reading.amp).toBeCloseTo(0.5, 1);
  });

  it('finds the tile origin of a shifted pattern in a cropped picture', () => {
    const reading = decode(screenshot(42n, { width: 200, height: 150, dx: 17, dy: 40 }));
    expect(reading).toMatchObject({ crcOk: true, seed: 42n, dx: 17, dy: 40 });
  });

  it.each([80, 95])('corrects the flipped CRC bit %i', (bit) => {
    const tile = withSlotFlipped(encodeWatermarkTile(777n), payloadSlots.current[bit]);
    expect(decode(screenshot(777n, { tile }))).toMatchObject({
      crcOk: true,
      seed: 777n,
      corrected: 1,
      legacy: false,
    });
  });

  it('recognises the older identity layout as legacy', () => {
    const reading = decode(screenshot(31337n, { layout: 'legacy', dx: 5, dy: 9 }));
    expect(reading).toMatchObject({ crcOk: true, seed: 31337n, legacy: true, dx: 5, dy: 9 });
  });

  it('finds nothing in a picture without the pattern', () => {
    const width = 160;
    const height = 96;
    const rgba = new Uint8ClampedArray(width * height * 4);
    // Smooth gradients and a hard edge, as a picture of the interface holds.
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const at = (y * width + x) * 4;
        rgba.set([(x * 3 + y) % 256, x < 80 ? 40 : 200, (y * 5) % 256, 255], at);
      }
    }
    const reading = decodeWatermark(width, height, rgba);
    expect(reading.crcOk).toBe(false);
    expect(reading.ok).toBe(false);
    expect(reading.score).toBeLessThan(0.5);
  });

  it.each([
    [63, 500],
    [500, 63],
  ])('gives the empty result for a %i × %i picture', (width, height) => {
    expect(decodeWatermark(width, height, new Uint8ClampedArray(width * height * 4))).toEqual({
      ok: false,
      seed: null,
      crcOk: false,
      corrected: 0,
      ambiguous: false,
      score: 0,
      sync: 0,
      fec: 0,
      amp: 0,
      dx: 0,
      dy: 0,
      tiles: 0,
      legacy: false,
    });
  });
});
