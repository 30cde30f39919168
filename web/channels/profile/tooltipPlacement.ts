// Where a badge tooltip goes: centred over its button, or under it when the window has no room above.
const MARGIN = 8;

export interface TooltipPlace {
  left: number;
  top: number;
  below: boolean;
}

/** `anchor` is the button's box in window coordinates; the tooltip stays 8 px inside the window. */
export function placeTooltip(
  anchor: { left: number; top: number; width: number; height: number },
  width: number,
  height: number,
  windowWidth: number,
  windowHeight: number,
): TooltipPlace {
  const above = anchor.top - MARGIN - height;
  const belowTop = anchor.top + anchor.height + MARGIN;
  const below = above < MARGIN && belowTop + height <= windowHeight - MARGIN;
  const centred = anchor.left + anchor.width / 2 - width / 2;
  const left = Math.min(Math.max(centred, MARGIN), Math.max(MARGIN, windowWidth - MARGIN - width));
  return { left, top: below ? belowTop : Math.max(MARGIN, above), below };
}
