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

export interface CardBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

const meet = (a: CardBox, b: CardBox) =>
  a.left < b.left + b.width &&
  b.left < a.left + a.width &&
  a.top < b.top + b.height &&
  b.top < a.top + a.height;

/**
 * Where `card` goes so that it covers none of `others`: its own place when it covers none, else the first place
 * beside, below or above one of them that lies inside the view's margins and is free; its own place when no
 * place is.
 */
export function clearOf(
  card: CardBox,
  others: readonly CardBox[],
  view: { width: number; height: number },
): Pick<CardBox, 'left' | 'top'> {
  const free = (left: number, top: number) => others.every((other) => !meet({ ...card, left, top }, other));
  const inside = (left: number, top: number) =>
    left >= MARGIN &&
    top >= MARGIN &&
    left + card.width + MARGIN <= view.width &&
    top + card.height + MARGIN <= view.height;
  const own = { left: card.left, top: card.top };
  if (free(own.left, own.top)) return own;
  const places = others.flatMap((other) => [
    { left: other.left + other.width + GAP, top: card.top },
    { left: other.left - GAP - card.width, top: card.top },
    { left: card.left, top: other.top + other.height + GAP },
    { left: card.left, top: other.top - GAP - card.height },
  ]);
  return places.find(({ left, top }) => inside(left, top) && free(left, top)) ?? own;
}
