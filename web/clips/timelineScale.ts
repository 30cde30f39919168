// The timeline's horizontal scale: pixels per second of output time, the scroll position, and the zooms that
// keep the moment under an anchor where it is on the screen. Times are placed after a fixed margin at the left
// of the scrolling area.

/** The blank space at both ends of the scrolling area, in pixels. */
export const TIMELINE_MARGIN = 10;
export const MAX_SCALE = 400;
/** Scales this close above fit count as fit, so a zoom back out lands on the whole edit. */
export const FIT_SNAP = 1.001;
export const ZOOM_IN = 1.5;
export const ZOOM_OUT = 0.66;
export const WHEEL_IN = 1.25;
export const WHEEL_OUT = 0.8;
/** While playing, the view moves on when the playhead comes this close to the right edge. */
export const FOLLOW_EDGE = 40;

/** The scale at which the whole edit fits the visible width; an edit of no length counts as 0.1 s. */
export function fitScale(width: number, total: number): number {
  return Math.max(1, (width - 2 * TIMELINE_MARGIN) / Math.max(0.1, total));
}

/** A zoom held between fit and the maximum; undefined means fit, which then follows the width. */
export function clampZoom(scale: number, fit: number): number | undefined {
  const held = Math.min(MAX_SCALE, Math.max(fit, scale));
  return held <= fit * FIT_SNAP ? undefined : held;
}

export interface TimelineView {
  /** Pixels per second. */
  scale: number;
  /** The scroll position of the scrolling area, in pixels. */
  scroll: number;
}

/** The x position of output time `t` in the scrolling area's content. */
export const timeToX = (t: number, scale: number) => TIMELINE_MARGIN + t * scale;

/** The output time at x in the content, never before 0 or after the end. */
export function xToTime(x: number, scale: number, total: number): number {
  return Math.min(total, Math.max(0, (x - TIMELINE_MARGIN) / scale));
}

/** The furthest the area can scroll: its content, the edit and both margins, less the visible width. */
export function maxScroll(scale: number, total: number, width: number): number {
  return Math.max(0, timeToX(total, scale) + TIMELINE_MARGIN - width);
}

/**
 * The view after multiplying the scale by `factor`, with the moment at `anchor` (pixels from the visible
 * part's left edge) kept at that place, as far as the scroll range allows. `zoom` is the new zoom (undefined:
 * fit).
 */
export function zoomAt(
  view: TimelineView,
  factor: number,
  anchor: number,
  fit: number,
  total: number,
  width: number,
): TimelineView & { zoom: number | undefined } {
  const time = (view.scroll + anchor - TIMELINE_MARGIN) / view.scale;
  const zoom = clampZoom(view.scale * factor, fit);
  const scale = zoom ?? fit;
  const scroll = Math.min(maxScroll(scale, total, width), Math.max(0, timeToX(time, scale) - anchor));
  return { zoom, scale, scroll };
}

/** The zoom buttons' anchor: the playhead's place in the visible part, limited to it. */
export function playheadAnchor(playhead: number, view: TimelineView, width: number): number {
  return Math.min(width, Math.max(0, timeToX(playhead, view.scale) - view.scroll));
}

/**
 * The scroll position that keeps a playing playhead in sight: unchanged while it is in the visible part and
 * more than 40 px from its right edge, else the one that puts it at a quarter of the width.
 */
export function followPlayhead(playhead: number, view: TimelineView, width: number): number {
  const x = timeToX(playhead, view.scale);
  if (x >= view.scroll && x <= view.scroll + width - FOLLOW_EDGE) return view.scroll;
  return Math.max(0, x - width / 4);
}
