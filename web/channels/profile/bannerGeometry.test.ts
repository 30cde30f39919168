// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { bannerLayout, CENTRED_CROP, dragCrop, wheelZoom } from './bannerGeometry';

describe('a picture in the banner frame', () => {
  it('covers the 1,200-pixel frame with a wide picture, its spare width only', () => {
    const layout = bannerLayout(1200, 3000, 1000, CENTRED_CROP);
    expect(layout.scale).toBeCloseTo(0.48);
    expect(layout.width).toBeCloseTo(1440);
    expect(layout.height).toBeCloseTo(480);
    expect(layout.spareX).toBeCloseTo(240);
    expect(layout.spareY).toBeCloseTo(0);
    expect(layout.left).toBeCloseTo(-120);
    expect(layout.top).toBeCloseTo(0);
  });

  it('zooms around the crop: at 2 a square picture spares both sides', () => {
    const layout = bannerLayout(1000, 500, 500, { x: 0, y: 1, zoom: 2 });
    expect(layout.width).toBe(2000);
    expect(layout.spareX).toBe(1000);
    expect(layout.spareY).toBe(1600);
    expect(layout.left).toBeCloseTo(0);
    expect(layout.top).toBe(-1600);
  });
});

describe('dragging', () => {
  const wide = bannerLayout(1200, 3000, 1000, CENTRED_CROP);
  it.each([
    ['right by half the spare moves x towards the left edge', 60, 0, 0.25],
    ['far right stops at the left edge', 5000, 0, 0],
    ['far left stops at the right edge', -5000, 0, 1],
  ])('%s', (_case, dx, dy, x) => {
    const crop = dragCrop(CENTRED_CROP, wide, dx, dy);
    expect(crop.x).toBeCloseTo(x);
    expect(crop.zoom).toBe(1);
  });

  it('keeps y at 0.5 along a side without spare', () => {
    expect(dragCrop({ x: 0.5, y: 0.2, zoom: 1 }, wide, 0, 300).y).toBe(0.5);
  });
});

it.each([
  ['wheel up zooms in', 1, -1, 1.1],
  ['wheel down at 1 stays at 1', 1, 1, 1],
  ['wheel up near the top stops at 3', 2.9, -1, 3],
  ['wheel down zooms out', 2.2, 1, 2],
])('%s', (_case, zoom, deltaY, after) => expect(wheelZoom(zoom, deltaY)).toBeCloseTo(after));
