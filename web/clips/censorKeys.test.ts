// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { interpolateKey, setKeyAt } from './censorKeys';

const key = (t: number, x: number, y = 0.1, w = 0.2, h = 0.2) => ({ t, x, y, w, h });

/** Keys at 10 s and 12 s, given out of order. */
const keys = [key(12, 0.6, 0.3, 0.4, 0.4), key(10, 0.2, 0.1, 0.2, 0.2)];

describe('interpolateKey', () => {
  it.each([
    ['halfway between the keys', 11, { x: 0.4, y: 0.2, w: 0.3, h: 0.3 }],
    ['before the first key', 3, { x: 0.2, y: 0.1, w: 0.2, h: 0.2 }],
    ['at the first key', 10, { x: 0.2, y: 0.1, w: 0.2, h: 0.2 }],
    ['a quarter of the way', 10.5, { x: 0.3, y: 0.15, w: 0.25, h: 0.25 }],
    ['after the last key', 20, { x: 0.6, y: 0.3, w: 0.4, h: 0.4 }],
  ])('%s', (_name, t, rect) => {
    const box = interpolateKey(keys, t)!;
    for (const side of ['x', 'y', 'w', 'h'] as const) expect(box[side]).toBeCloseTo(rect[side], 9);
  });

  it('answers none without keys, and the later of two keys at the same time', () => {
    expect(interpolateKey([], 1)).toBeNull();
    expect(interpolateKey([key(10, 0.1), key(11, 0.3), key(11, 0.5), key(12, 0.7)], 11)?.x).toBe(0.5);
  });
});

describe('setKeyAt', () => {
  const moved = { x: 0.5, y: 0.5, w: 0.1, h: 0.1 };

  it.each([
    ['0.03 s from a key changes that key, keeping its time', 12.03, [keys[1], { t: 12, ...moved }]],
    ['0.04 s before a key changes it too', 9.96, [{ t: 10, ...moved }, keys[0]]],
    ['0.1 s from every key adds one, in time order', 11.9, [keys[1], { t: 11.9, ...moved }, keys[0]]],
  ])('%s', (_name, t, expected) => {
    expect(setKeyAt(keys, t, moved)).toEqual(expected);
  });

  it('changes the nearest key when two are close, and holds the box to the frame', () => {
    const close = [key(5, 0.1), key(5.04, 0.2)];
    expect(setKeyAt(close, 5.03, { x: 0.95, y: 0, w: 0.1, h: 0.1 })).toEqual([
      close[0],
      { t: 5.04, x: 0.9, y: 0, w: 0.1, h: 0.1 },
    ]);
  });
});
