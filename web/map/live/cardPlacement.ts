// Where a card beside a marker goes: to its right with a gap, or to its left when the right has no room, and
// never closer than a margin to the view's edges.

const GAP = 14;
const MARGIN = 8;
const ASSUMED_HEIGHT = 600;
const PINNED_ROOM = 245;
const HOVER_ROOM = 200;
export const CALL_CARD_WIDTH = 256;

/** The card's left edge for a marker at screen x `markerX`. */
export function cardLeft(markerX: number, cardWidth: number, viewWidth: number): number {
  const right = markerX + GAP;
  const left = right + cardWidth + MARGIN <= viewWidth ? right : markerX - GAP - cardWidth;
  return Math.max(MARGIN, Math.min(left, viewWidth - cardWidth - MARGIN));
}

/** The card's top edge for a marker at screen y `markerY`, clamped between the margin and `room` above the bottom. */
export function cardTop(markerY: number, viewHeight: number, room = HOVER_ROOM): number {
  const height = viewHeight > 0 ? viewHeight : ASSUMED_HEIGHT;
  return Math.max(MARGIN, Math.min(markerY - 10, height - room));
}

/** A call card's top: a pinned card keeps more room below it for its buttons. */
export const callCardTop = (markerY: number, viewHeight: number, pinned: boolean) =>
  cardTop(markerY, viewHeight, pinned ? PINNED_ROOM : HOVER_ROOM);
