// The layout editor's maths, in CSS pixels of the editor window: an item's box from its fractions and back,
// the drag with its snapping and the corner resize. Fractions are of the free range (window minus box), so a
// layout keeps its meaning on a window of another size.
export const snapDistance = 22;
export const minItemHeight = 60;

export type Handle = 'tl' | 'tr' | 'bl' | 'br';
export const handles: readonly Handle[] = ['tl', 'tr', 'bl', 'br'];

export interface Area {
  W: number;
  H: number;
}

export interface Box {
  left: number;
  top: number;
  w: number;
  h: number;
}

const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);
const freeRange = (window: number, size: number) => Math.max(0, window - size);

export function boxOf(
  item: { xFrac: number; yFrac: number; hFrac: number; aspect: number },
  area: Area,
): Box {
  const h = item.hFrac * area.H;
  const w = h * item.aspect;
  return { left: item.xFrac * freeRange(area.W, w), top: item.yFrac * freeRange(area.H, h), w, h };
}

export function fractionsOf(box: Box, area: Area): { xFrac: number; yFrac: number; hFrac: number } {
  const freeX = freeRange(area.W, box.w);
  const freeY = freeRange(area.H, box.h);
  return {
    xFrac: freeX > 0 ? box.left / freeX : 0,
    yFrac: freeY > 0 ? box.top / freeY : 0,
    hFrac: area.H > 0 ? box.h / area.H : 0,
  };
}

/** A position snapped to the start, the middle or the end of its free range when it is close to one. */
export function snapAxis(position: number, free: number): { position: number; snapped: boolean } {
  for (const target of [0, free / 2, free]) {
    if (Math.abs(position - target) <= snapDistance) return { position: target, snapped: true };
  }
  return { position, snapped: false };
}

export interface DragResult {
  left: number;
  top: number;
  /** Where the snap guides pass, through the box's centre; null while that axis is not snapped. */
  guideX: number | null;
  guideY: number | null;
}

/** The box moved by (dx, dy) from where the drag started, snapped unless `free`. */
export function dragTo(start: Box, dx: number, dy: number, area: Area, free: boolean): DragResult {
  const freeX = freeRange(area.W, start.w);
  const freeY = freeRange(area.H, start.h);
  let left = clamp(start.left + dx, 0, freeX);
  let top = clamp(start.top + dy, 0, freeY);
  let guideX: number | null = null;
  let guideY: number | null = null;
  if (!free) {
    const x = snapAxis(left, freeX);
    const y = snapAxis(top, freeY);
    left = x.position;
    top = y.position;
    if (x.snapped) guideX = left + start.w / 2;
    if (y.snapped) guideY = top + start.h / 2;
  }
  return { left, top, guideX, guideY };
}

/** The corner that stays put while `handle` is dragged. */
export function anchorOf(box: Box, handle: Handle): { x: number; y: number } {
  return {
    x: handle === 'tl' || handle === 'bl' ? box.left + box.w : box.left,
    y: handle === 'tl' || handle === 'tr' ? box.top + box.h : box.top,
  };
}

/**
 * The box resized by dragging `handle` to the pointer, keeping its aspect. The height stays between the
 * minimum and what the window can hold; when the window cannot even hold the minimum, the window wins, so a
 * box never grows past it.
 */
export function resizeTo(
  handle: Handle,
  anchor: { x: number; y: number },
  pointer: { x: number; y: number },
  aspect: number,
  area: Area,
  lowest = minItemHeight,
): Box {
  const upper = Math.min(area.H, area.W / aspect);
  const wanted = Math.max(Math.abs(pointer.y - anchor.y), Math.abs(pointer.x - anchor.x) / aspect);
  const least = Math.max(minItemHeight, lowest);
  const h = upper < least ? upper : clamp(wanted, least, upper);
  const w = h * aspect;
  const left = handle === 'tl' || handle === 'bl' ? anchor.x - w : anchor.x;
  const top = handle === 'tl' || handle === 'tr' ? anchor.y - h : anchor.y;
  return { left: clamp(left, 0, freeRange(area.W, w)), top: clamp(top, 0, freeRange(area.H, h)), w, h };
}
