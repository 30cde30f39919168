// The HUD's cards kept apart: the street card follows the mini map and the responding card the GPS where they
// really are (saved places and sizes included), and a card the member has not placed himself that would cover
// the alert card, the mini map, the GPS or another card moves to the nearest free place beside what it covers.
import type { SlotKind } from './overlayEventBus';
import type { Area, Position, SavedFractions, SlotPositions, SlotSizes } from './overlayLayout';

/** The slots a card may not cover: the large ones it is drawn beside, and the cards themselves. */
const KEPT_CLEAR: readonly SlotKind[] = ['alert', 'map', 'gps', 'bolo', 'street', 'responding'];
/** The cards placed by the system, in the order they find their places. */
const MOVABLE: readonly SlotKind[] = ['bolo', 'street', 'responding'];

/** A slot's rectangle, in the same pixels as the area. */
type Box = Area;

/** How many pixels two rectangles share. */
export const sharedArea = (a: Box, b: Box) =>
  Math.max(0, Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x)) *
  Math.max(0, Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y));
const inside = (box: Box, area: Area) =>
  box.x >= area.x && box.y >= area.y && box.x + box.w <= area.x + area.w && box.y + box.h <= area.y + area.h;

/**
 * The place nearest to `wanted` that covers nothing, among the places beside each box in the way and along the
 * area's edges; where every one covers something, the one that covers least.
 */
function nearestFree(wanted: Box, taken: readonly Box[], area: Area, gap: number): Position {
  const covered = (box: Box) => taken.reduce((sum, other) => sum + sharedArea(box, other), 0);
  if (covered(wanted) === 0) return wanted;
  const edgeXs = [area.x + gap, area.x + area.w - wanted.w - gap];
  const edgeYs = [area.y + gap, area.y + area.h - wanted.h - gap];
  const xs = [wanted.x, ...edgeXs, ...taken.flatMap((box) => [box.x - wanted.w - gap, box.x + box.w + gap])];
  const ys = [wanted.y, ...edgeYs, ...taken.flatMap((box) => [box.y - wanted.h - gap, box.y + box.h + gap])];
  let best: Position = wanted;
  let bestCost: [number, number] = [covered(wanted), 0];
  for (const x of xs)
    for (const y of ys) {
      const box = { ...wanted, x, y };
      if (!inside(box, area)) continue;
      const cost: [number, number] = [covered(box), Math.hypot(x - wanted.x, y - wanted.y)];
      if (cost[0] < bestCost[0] || (cost[0] === bestCost[0] && cost[1] < bestCost[1])) {
        best = { x, y };
        bestCost = cost;
      }
    }
  return best;
}

/**
 * The positions with the cards the member did not place attached to where their slots are and moved clear of
 * the others. `present` names the slots that are shown; the others take no room.
 */
export function arrangeCards(
  positions: SlotPositions,
  sizes: SlotSizes,
  area: Area,
  saved: SavedFractions,
  s: number,
  present: readonly SlotKind[] = KEPT_CLEAR,
): SlotPositions {
  const gap = 10 * s;
  const result = { ...positions };
  const { map, gps } = result;
  if (!saved.street)
    result.street = { x: map.x + sizes.map.w + gap, y: map.y + sizes.map.h - sizes.street.h };
  if (!saved.responding)
    result.responding = { x: gps.x - sizes.responding.w - gap, y: gps.y + sizes.gps.h - sizes.responding.h };
  const shown = KEPT_CLEAR.filter((kind) => present.includes(kind));
  const boxOf = (kind: SlotKind): Box => ({ ...result[kind], ...sizes[kind] });
  const movable = MOVABLE.filter((kind) => shown.includes(kind) && !saved[kind]);
  const settled = shown.filter((kind) => !movable.includes(kind));
  for (const kind of movable) {
    result[kind] = nearestFree(boxOf(kind), settled.map(boxOf), area, gap);
    settled.push(kind);
  }
  return result;
}
