// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { callCardTop, cardLeft } from './cardPlacement';

describe('card placement', () => {
  it.each([
    ['to the right of a marker with room', 100, 114],
    ['to the left of a marker near the right edge', 900, 900 - 14 - 256],
  ])('puts a card %s', (_, markerX, left) => {
    expect(cardLeft(markerX, 256, 1000)).toBe(left);
  });

  it('keeps a card 8 px inside the edges when neither side has room', () => {
    expect(cardLeft(100, 256, 300)).toBe(8);
    expect(cardLeft(990, 256, 1000)).toBe(990 - 14 - 256);
    expect(cardLeft(1200, 256, 1000)).toBe(1000 - 256 - 8);
  });

  it('keeps a call card 8 px from the top and more room below when pinned, assuming 600 px unmeasured', () => {
    expect(callCardTop(5, 800, false)).toBe(8);
    expect(callCardTop(700, 800, false)).toBe(600);
    expect(callCardTop(700, 800, true)).toBe(555);
    expect(callCardTop(700, 0, false)).toBe(400);
  });
});
