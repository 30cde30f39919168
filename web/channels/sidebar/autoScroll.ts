// Scrolling the channel list while something is dragged near its top or bottom edge.
const ZONE = 60;
const TOP_SPEED = 16;
const LEAST_SPEED = 3;

export interface Box {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/** Pixels per animation frame at `distance` px inside the edge: faster nearer the edge, never below 3. */
export const autoScrollSpeed = (distance: number) =>
  Math.max(LEAST_SPEED, Math.round((1 - Math.max(0, distance) / ZONE) * TOP_SPEED));

/**
 * The signed scroll of one frame for a pointer at (x, y) over a list in `box`: negative scrolls up. The zones
 * reach `outside` px beyond the list's edges (native drags), where the speed is full.
 */
export function autoScrollStep(x: number, y: number, box: Box, outside = 0): number {
  if (x < box.left - ZONE || x > box.right + ZONE) return 0;
  const fromTop = y - box.top;
  const fromBottom = box.bottom - y;
  if (fromTop >= -outside && fromTop < ZONE && fromTop <= fromBottom) return -autoScrollSpeed(fromTop);
  if (fromBottom >= -outside && fromBottom < ZONE) return autoScrollSpeed(fromBottom);
  return 0;
}
