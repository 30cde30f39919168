// Where the map feed's records say they are, read as every view reads them: a player's, a civilian's and a
// call's position, and a QRR's centre. A field of the wrong type reads as no position.
import { isFrame, list, num, type Frame } from './fields';

export interface FeedPosition {
  x: number;
  y: number;
}

/** A player's position: `Location.LocationX`, and `LocationY` or else `LocationZ`. */
export function playerPosition(player: Frame): FeedPosition | null {
  const location = isFrame(player.Location) ? player.Location : {};
  const x = num(location.LocationX);
  const y = num(location.LocationY) ?? num(location.LocationZ);
  return x === undefined || y === undefined ? null : { x, y };
}

/** A civilian's position: read like a player's, from its `Location` or from the record itself, or its `x`, `y`. */
export function civilianPosition(civilian: Frame): FeedPosition | null {
  const location = isFrame(civilian.Location) ? civilian.Location : civilian;
  const x = num(location.LocationX) ?? num(location.x);
  const y = num(location.LocationY) ?? num(location.LocationZ) ?? num(location.y);
  return x === undefined || y === undefined ? null : { x, y };
}

// A coordinate may come as a number or as numeric text; anything else, blank text included, is no coordinate.
function coordinate(value: unknown): number {
  if (typeof value === 'number') return value;
  if (typeof value === 'string' && value.trim() !== '') return Number(value);
  return Number.NaN;
}

/** A CAD call's position: its `Position` pair, as numbers or numeric text. */
export function callPosition(call: { Position?: unknown }): FeedPosition | null {
  const position = list(call.Position);
  if (!position) return null;
  const x = coordinate(position[0]);
  const y = coordinate(position[1]);
  return Number.isFinite(x) && Number.isFinite(y) ? { x, y } : null;
}

/** A QRR's centre: its `x` and `y`. */
export function qrrPosition(qrr: Frame): FeedPosition | null {
  const x = num(qrr.x);
  const y = num(qrr.y);
  return x === undefined || y === undefined ? null : { x, y };
}
