// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  anchorOf,
  boxOf,
  dragTo,
  fractionsOf,
  minItemHeight,
  resizeTo,
  type Box,
} from './overlayEditGeometry';

const area = { W: 1000, H: 600 };
const box: Box = { left: 100, top: 100, w: 200, h: 100 };

describe('dragTo', () => {
  it('snaps flush right within 22 px of the edge, and places freely with the modifier', () => {
    const snapped = dragTo(box, 680, 0, area, false);
    expect(snapped.left).toBe(800);
    expect(fractionsOf({ ...box, left: snapped.left, top: snapped.top }, area).xFrac).toBe(1);
    expect(snapped.guideX).toBe(900);
    const free = dragTo(box, 680, 0, area, true);
    expect(free.left).toBe(780);
    expect(free.guideX).toBeNull();
  });

  it.each([
    ['start', -85, 0],
    ['middle', 310, 400],
    ['beyond the window', 5000, 800],
  ])('snaps or clamps at the %s of the free range', (_, dx, left) => {
    expect(dragTo(box, dx, 0, area, false).left).toBe(left);
  });

  it('leaves a box far from every snap place where it was dropped, without guides', () => {
    expect(dragTo(box, 100, 60, area, false)).toEqual({ left: 200, top: 160, guideX: null, guideY: null });
  });
});

describe('fractions', () => {
  it('gives a window-sized item free ranges of 0 and fractions of 0', () => {
    const whole = boxOf({ xFrac: 0.7, yFrac: 0.3, hFrac: 1, aspect: 1000 / 600 }, area);
    expect(whole).toEqual({ left: 0, top: 0, w: 1000, h: 600 });
    expect(fractionsOf(whole, area)).toEqual({ xFrac: 0, yFrac: 0, hFrac: 1 });
  });

  it('round-trips a box through its fractions', () => {
    const item = { ...fractionsOf(box, area), aspect: 2 };
    const back = boxOf(item, area);
    expect(back.left).toBeCloseTo(100);
    expect(back.top).toBeCloseTo(100);
    expect(back.h).toBeCloseTo(100);
  });
});

describe('resizeTo', () => {
  it('keeps an aspect-2 box from the top-left handle between 60 px high and the window width', () => {
    const anchor = anchorOf(box, 'tl');
    expect(anchor).toEqual({ x: 300, y: 200 });
    const small = resizeTo('tl', anchor, { x: 295, y: 195 }, 2, area);
    expect(small).toEqual({ left: 180, top: 140, w: 120, h: minItemHeight });
    const huge = resizeTo('tl', anchor, { x: -4000, y: -4000 }, 2, area);
    expect(huge.w).toBe(1000);
    expect(huge.h).toBe(500);
    expect(huge.left).toBe(0);
    expect(huge.top).toBe(0);
  });

  it('keeps a box no lower than the least height its slot allows', () => {
    const small = resizeTo('tl', anchorOf(box, 'tl'), { x: 295, y: 195 }, 2, area, 130);
    expect(small.h).toBe(130);
    expect(small.w).toBe(260);
  });

  it('grows from the bottom-right handle away from the top-left anchor', () => {
    const grown = resizeTo('br', anchorOf(box, 'br'), { x: 500, y: 210 }, 2, area);
    expect(grown).toEqual({ left: 100, top: 100, w: 400, h: 200 });
  });

  it('holds a box to the window when the window cannot hold the minimum height', () => {
    const narrow = { W: 100, H: 600 };
    const resized = resizeTo('br', { x: 0, y: 0 }, { x: 10, y: 10 }, 2, narrow);
    expect(resized.h).toBe(50);
    expect(resized.w).toBe(100);
  });
});
