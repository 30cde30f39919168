// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  clampZoom,
  fitScale,
  followPlayhead,
  maxScroll,
  playheadAnchor,
  timeToX,
  zoomAt,
} from './timelineScale';

describe('fitScale', () => {
  it.each([
    ['a 78 s edit in 800 px', 800, 78, 10],
    ['an edit of no length counts as 0.1 s', 800, 0, 7800],
    ['a long edit in a narrow view stays at 1 px/s', 300, 1200, 1],
    ['a view narrower than its margins', 10, 5, 1],
  ])('%s', (_, width, total, fit) => expect(fitScale(width, total)).toBeCloseTo(fit, 9));
});

describe('clampZoom', () => {
  it.each([
    ['below fit goes to fit', 5, 10, undefined],
    ['up to 1.001 × fit snaps to fit', 10.009, 10, undefined],
    ['just above the snap is kept', 10.02, 10, 10.02],
    ['beyond 400 px/s stops there', 900, 10, 400],
    ['a fit above 400 px/s is fit', 7800, 7800, undefined],
  ])('%s', (_, scale, fit, zoom) => expect(clampZoom(scale, fit)).toBe(zoom));
});

describe('zoomAt', () => {
  const total = 78;
  const width = 800;
  const fit = fitScale(width, total);
  const timeAt = (view: { scale: number; scroll: number }, anchor: number) =>
    (view.scroll + anchor - 10) / view.scale;

  it.each([
    ['the pointer in the middle', { scale: 20, scroll: 400 }, 1.25, 300],
    ['the pointer near the left edge', { scale: 50, scroll: 1000 }, 0.8, 20],
    ['a button at the playhead', { scale: 20, scroll: 400 }, 1.5, 640],
  ])('keeps the moment under %s', (_, view, factor, anchor) => {
    const zoomed = zoomAt(view, factor, anchor, fit, total, width);
    expect(zoomed.scale).toBeCloseTo(view.scale * factor, 9);
    expect(timeAt(zoomed, anchor)).toBeCloseTo(timeAt(view, anchor), 9);
  });

  it('zooming out to the whole edit ends at fit, scrolled to the start', () => {
    const zoomed = zoomAt({ scale: 12, scroll: 80 }, 0.66, 400, fit, total, width);
    expect(zoomed).toEqual({ zoom: undefined, scale: fit, scroll: 0 });
  });

  it('holds the scroll within the content when the anchor cannot stay', () => {
    const view = { scale: 100, scroll: maxScroll(100, total, width) };
    const zoomed = zoomAt(view, 0.8, 0, fit, total, width);
    expect(zoomed.scroll).toBe(maxScroll(80, total, width));
  });
});

describe('playheadAnchor', () => {
  it.each([
    ['inside the view', 30, 100, 510],
    ['left of the view', 1, 100, 0],
    ['right of the view', 70, 100, 800],
  ])('%s', (_, playhead, scroll, anchor) =>
    expect(playheadAnchor(playhead, { scale: 20, scroll }, 800)).toBe(anchor),
  );
});

describe('followPlayhead', () => {
  const view = { scale: 20, scroll: 400 };
  it.each([
    ['in sight, stays', 30, 400],
    ['within 40 px of the right edge, moves to a quarter', (400 + 770 - 10) / 20, timeToX(58, 20) - 200],
    ['beyond the right edge', 70, timeToX(70, 20) - 200],
    ['left of the view', 5, 0],
  ])('%s', (_, playhead, scroll) => expect(followPlayhead(playhead, view, 800)).toBeCloseTo(scroll, 9));
});
