// The square of the map an area's preview shows: centred on the corners'
// bounding box, with a margin that the zoom step sets.
import type { Corner } from '../mapAreas';

export const PREVIEW_ZOOM_STEPS = [0.35, 1, 2.5, 6];
export const DEFAULT_ZOOM_STEP = 1;
const MIN_MARGIN = 60;

export interface PreviewSquare {
  /** The map point at the square's centre. */
  cx: number;
  cy: number;
  /** The square's side in map units. */
  side: number;
}

/** The corners as map points, or null when the list is not pairs of finite numbers. */
export function readCorners(value: unknown): Corner[] | null {
  if (!Array.isArray(value)) return null;
  const corners: Corner[] = [];
  for (const corner of value) {
    if (!Array.isArray(corner) || corner.length !== 2) return null;
    const [x, y] = corner as unknown[];
    if (typeof x !== 'number' || typeof y !== 'number' || !Number.isFinite(x) || !Number.isFinite(y))
      return null;
    corners.push([x, y]);
  }
  return corners;
}

export function previewSquare(corners: Corner[], step: number): PreviewSquare | null {
  if (corners.length === 0) return null;
  const xs = corners.map(([x]) => x);
  const ys = corners.map(([, y]) => y);
  const [x0, x1, y0, y1] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
  const s = Math.max(x1 - x0, y1 - y0, 1);
  return { cx: (x0 + x1) / 2, cy: (y0 + y1) / 2, side: s + 2 * Math.max(s * step, MIN_MARGIN) };
}
