// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { clampRect } from './editRect';

describe('clampRect', () => {
  it.each([
    ['one inside the frame', { x: 0.1, y: 0.2, w: 0.3, h: 0.4 }, { x: 0.1, y: 0.2, w: 0.3, h: 0.4 }],
    [
      'one reaching out to the right and below',
      { x: 0.9, y: 0.8, w: 0.5, h: 0.5 },
      { x: 0.5, y: 0.5, w: 0.5, h: 0.5 },
    ],
    ['one left of and above the frame', { x: -0.2, y: -1, w: 0.5, h: 0.5 }, { x: 0, y: 0, w: 0.5, h: 0.5 }],
    ['one too small', { x: 0.5, y: 0.5, w: 0, h: 0.001 }, { x: 0.5, y: 0.5, w: 0.02, h: 0.02 }],
    ['one too large', { x: 0.5, y: 0.5, w: 3, h: 1.5 }, { x: 0, y: 0, w: 1, h: 1 }],
  ])('%s', (_name, rect, expected) => {
    expect(clampRect(rect)).toEqual(expected);
  });
});
