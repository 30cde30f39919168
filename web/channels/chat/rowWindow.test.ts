// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { keptTop, rowWindow } from './rowWindow';

const tens = Array.from({ length: 20 }, () => 10);

describe('rowWindow', () => {
  it.each([
    ['the top', tens, { top: 0, height: 30, following: false }, 10, [0, 4, 0, 160]],
    ['the middle', tens, { top: 95, height: 30, following: false }, 10, [8, 14, 80, 60]],
    ['from the row the margin cuts', tens, { top: 101, height: 30, following: false }, 10, [9, 15, 90, 50]],
    ['the bottom while following', tens, { top: 0, height: 30, following: true }, 10, [16, 20, 160, 0]],
    ['all when the rows are short', [10, 10], { top: 0, height: 300, following: true }, 10, [0, 2, 0, 0]],
    [
      'rows of their own heights',
      [50, 5, 5, 50, 40],
      { top: 60, height: 10, following: false },
      5,
      [2, 4, 55, 40],
    ],
    ['none beyond the end', tens, { top: 500, height: 30, following: false }, 10, [20, 20, 200, 0]],
    ['none of no rows', [], { top: 0, height: 30, following: true }, 10, [0, 0, 0, 0]],
  ])('draws %s', (_, heights, view, margin, [start, end, before, after]) => {
    expect(rowWindow(heights, view, margin)).toEqual({ start, end, before, after });
  });

  it('draws one row even with no margin on a row border', () => {
    expect(rowWindow(tens, { top: 50, height: 0, following: false }, 0)).toMatchObject({ start: 5, end: 6 });
  });
});

describe('keptTop', () => {
  const rows = (keys: string, heights: number[]) => ({ keys: [...keys], heights });
  it.each([
    [
      'the oldest rows left above',
      rows('abcde', [10, 20, 10, 10, 10]),
      rows('cdef', [10, 10, 10, 10]),
      35,
      5,
    ],
    ['a row above grew', rows('abc', [10, 10, 10]), rows('abc', [30, 10, 10]), 15, 35],
    ['the first row in view left', rows('abc', [10, 10, 10]), rows('ac', [10, 10]), 15, 5],
    ['nothing changed', rows('abc', [10, 10, 10]), rows('abc', [10, 10, 10]), 12, 12],
    ['every row left', rows('ab', [10, 10]), rows('xy', [10, 10]), 12, 12],
  ])('keeps the row in view in place when %s', (_, before, after, top, expected) => {
    expect(keptTop(before, after, top)).toBe(expected);
  });
});
