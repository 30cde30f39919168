// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { previewSquare, readCorners } from './previewView';

describe('the preview square', () => {
  const box: [number, number][] = [
    [100, 200],
    [300, 200],
    [300, 250],
  ];

  it.each([
    [0.35, 200 + 2 * 70],
    [1, 200 + 2 * 200],
    [2.5, 200 + 2 * 500],
    [6, 200 + 2 * 1200],
  ])('at step %s has the larger side plus twice the margin: %s', (step, side) => {
    expect(previewSquare(box, step)).toEqual({ cx: 200, cy: 225, side });
  });

  it('keeps a margin of 60 and a side of at least 1 for a tiny area', () => {
    expect(previewSquare([[10, 10]], 0.35)).toEqual({ cx: 10, cy: 10, side: 121 });
    expect(previewSquare([], 1)).toBeNull();
  });
});

describe('reading corners', () => {
  it.each<[string, unknown]>([
    ['not a list', { x: 1 }],
    ['a corner with three numbers', [[1, 2, 3]]],
    ['a text', [['1', 2]]],
    ['an endless number', [[Infinity, 2]]],
    ['not a number', [[1, NaN]]],
    ['a missing corner', [[1, 2], null]],
  ])('refuses %s', (_what, value) => {
    expect(readCorners(value)).toBeNull();
  });

  it('takes pairs of finite numbers', () => {
    expect(readCorners([[1.25, -2]])).toEqual([[1.25, -2]]);
  });
});
