// Which rows of a long list to draw: those within a margin of the viewport, and the room that the rows left out
// above and below take, so that the list keeps its full height and its scroll position.

export interface RowWindow {
  /** The first row drawn. */
  start: number;
  /** One past the last row drawn. */
  end: number;
  /** The height of the rows above the drawn ones. */
  before: number;
  /** The height of the rows below the drawn ones. */
  after: number;
}

export interface Viewport {
  /** The scroll position within the rows. */
  top: number;
  height: number;
  /** A following list shows its bottom, wherever its scroll position still is. */
  following: boolean;
}

/** The rows, of the given heights, within `margin` pixels of the viewport. */
export function rowWindow(heights: readonly number[], view: Viewport, margin: number): RowWindow {
  const total = heights.reduce((sum, height) => sum + height, 0);
  const top = view.following ? Math.max(0, total - view.height) : view.top;
  const from = top - margin;
  const to = top + view.height + margin;
  let start = heights.length;
  let before = total;
  let offset = 0;
  for (let index = 0; index < heights.length; index++) {
    if (offset >= to && start < index) return { start, end: index, before, after: total - offset };
    offset += heights[index];
    if (start === heights.length && offset > from) {
      start = index;
      before = offset - heights[index];
    }
  }
  return { start, end: heights.length, before, after: 0 };
}

export const sameWindow = (a: RowWindow, b: RowWindow) =>
  a.start === b.start && a.end === b.end && a.before === b.before && a.after === b.after;

/** A list's rows by key, with their heights. */
export interface Rows {
  keys: readonly string[];
  heights: readonly number[];
}

/**
 * Where the viewport's top lies once the rows changed from `before` to `after` without a scroll: the engine keeps
 * the first row in view where it was (the oldest rows of a full room leave above it and take their height with
 * them), so the window moves with that row at once, not after the engine's scroll event. A row that left gives
 * its place to the next one in view.
 */
export function keptTop(before: Rows, after: Rows, top: number): number {
  let offset = 0;
  for (let index = 0; index < before.keys.length; index++) {
    const bottom = offset + before.heights[index];
    if (bottom > top) {
      const moved = after.keys.indexOf(before.keys[index]);
      if (moved >= 0) return offsetOf(after.heights, moved) + top - offset;
    }
    offset = bottom;
  }
  return top;
}

/** The top of row `index`. */
export function offsetOf(heights: readonly number[], index: number): number {
  let offset = 0;
  for (let row = 0; row < index; row++) offset += heights[row];
  return offset;
}
