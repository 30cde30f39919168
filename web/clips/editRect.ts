// A rectangle on the source frame, in fractions of it (x and y of the top-left corner, w and h, each 0 to 1),
// and the rule that keeps one inside the frame: the crop, a censor box and its keys all follow it.

export interface EditRect {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** The smallest side of a rectangle, so a box never shrinks to nothing. */
const MIN_SIDE = 0.02;

const limit = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/** `rect` with sides of 0.02 to 1, moved inside the frame. */
export function clampRect(rect: EditRect): EditRect {
  const w = limit(rect.w, MIN_SIDE, 1);
  const h = limit(rect.h, MIN_SIDE, 1);
  return { x: limit(rect.x, 0, 1 - w), y: limit(rect.y, 0, 1 - h), w, h };
}
