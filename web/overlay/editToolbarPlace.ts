// Where the layout editor's toolbar stands: at the top centre, unless a box is there; then at the first place
// that covers no box, looked for at the bottom centre, the middle, and then row by row from the top.
import type { Area, Box } from './overlayEditGeometry';

export interface ToolbarSize {
  w: number;
  h: number;
}

const MARGIN = 12;
const SCAN_STEP = 16;

const covers = (left: number, top: number, size: ToolbarSize, box: Box) =>
  left < box.left + box.w && box.left < left + size.w && top < box.top + box.h && box.top < top + size.h;

export function toolbarPlace(
  size: ToolbarSize,
  boxes: readonly Box[],
  area: Area,
): { left: number; top: number } {
  const centre = (area.W - size.w) / 2;
  const lowest = area.H - size.h - MARGIN;
  const candidates = [
    { left: centre, top: MARGIN },
    { left: centre, top: lowest },
    { left: centre, top: (area.H - size.h) / 2 },
  ];
  for (let top = MARGIN; top <= lowest; top += SCAN_STEP)
    for (let left = MARGIN; left <= area.W - size.w - MARGIN; left += SCAN_STEP)
      candidates.push({ left, top });
  return (
    candidates.find(({ left, top }) => !boxes.some((box) => covers(left, top, size, box))) ?? candidates[0]
  );
}
