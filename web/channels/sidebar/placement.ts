// Where a menu or card opened at a point goes: beside the point when it fits, else flipped, and always
// inside the window with a margin. The user menu and the profile card use the same rule.
const MARGIN = 8;

export interface Placement {
  left: number;
  top: number;
  /** The most the menu may be tall; a taller one scrolls. */
  maxHeight: number;
}

export function placeAtPoint(
  x: number,
  y: number,
  width: number,
  height: number,
  windowWidth: number,
  windowHeight: number,
): Placement {
  const wanted = x + width + MARGIN > windowWidth ? x - width : x;
  const left = Math.min(Math.max(wanted, MARGIN), Math.max(MARGIN, windowWidth - width - MARGIN));
  const maxHeight = Math.max(0, windowHeight - 2 * MARGIN);
  const shown = Math.min(height, maxHeight);
  let top: number;
  if (shown <= windowHeight - MARGIN - y) top = y;
  else if (shown <= y - MARGIN) top = y - shown;
  else top = Math.max(MARGIN, windowHeight - MARGIN - shown);
  return { left, top, maxHeight };
}
