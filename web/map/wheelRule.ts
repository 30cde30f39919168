// The wheel rule every map view zooms by: a wheel step counts 16 px per line and the view's height per page,
// at most 120 px either way, and multiplies the zoom by exp(−step × 0.0016). Each view keeps its own limits.

const WHEEL_LINE_PX = 16;
const WHEEL_LIMIT = 120;
const WHEEL_RATE = 0.0016;

/** A wheel event's delta in pixels, whatever unit it came in (0 pixels, 1 lines, 2 pages), bounded to ±120. */
export function wheelDelta(deltaY: number, deltaMode: number, viewHeight: number): number {
  const unit = deltaMode === 1 ? WHEEL_LINE_PX : deltaMode === 2 ? viewHeight : 1;
  return Math.max(-WHEEL_LIMIT, Math.min(WHEEL_LIMIT, deltaY * unit));
}

/** The zoom factor of a bounded wheel delta. */
export const zoomFactor = (delta: number) => Math.exp(-delta * WHEEL_RATE);

/** The zoom factor of one wheel event. */
export const wheelFactor = (deltaY: number, deltaMode: number, viewHeight: number) =>
  zoomFactor(wheelDelta(deltaY, deltaMode, viewHeight));

export interface ZoomLimits {
  min: number;
  max: number;
}

/** `zoom` after one wheel event, kept within `limits`. */
export function wheelZoomed(
  zoom: number,
  deltaY: number,
  deltaMode: number,
  viewHeight: number,
  limits: ZoomLimits,
): number {
  return Math.min(limits.max, Math.max(limits.min, zoom * wheelFactor(deltaY, deltaMode, viewHeight)));
}
