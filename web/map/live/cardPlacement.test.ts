// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { callCardTop, cardLeft, clearOf } from './cardPlacement';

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

  // A player card 240 × 200 at (100, 100) in a 1000 × 700 view; the call card is 256 × 180.
  const playerCard = { left: 100, top: 100, width: 240, height: 200 };
  const callCard = (left: number, top: number) => ({ left, top, width: 256, height: 180 });
  it.each([
    ['stays where it covers nothing', callCard(400, 100), [], { left: 400, top: 100 }],
    ['stays where it only touches the other card', callCard(340, 100), [playerCard], { left: 340, top: 100 }],
    ['moves beside a card it would cover', callCard(150, 120), [playerCard], { left: 354, top: 120 }],
    [
      'goes to the left where the right has no room',
      callCard(700, 120),
      [{ ...playerCard, left: 600 }],
      { left: 330, top: 120 },
    ],
    [
      'goes below where neither side has room',
      callCard(30, 120),
      [{ ...playerCard, left: 20, width: 740 }],
      { left: 30, top: 314 },
    ],
    [
      'keeps clear of both a player card and a group card',
      callCard(150, 120),
      [playerCard, { ...playerCard, left: 354 }],
      { left: 150, top: 314 },
    ],
    [
      'stays put when no place is free',
      callCard(10, 10),
      [{ left: 0, top: 0, width: 1000, height: 700 }],
      { left: 10, top: 10 },
    ],
  ])('a call card %s', (_, card, others, place) => {
    expect(clearOf(card, others, { width: 1000, height: 700 })).toEqual(place);
  });
});
