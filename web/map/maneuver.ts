// One guidance instruction and its grading. Field names are the wire names:
// the overlay's GPS payload carries manoeuvres as they stand.
import { MIN_TURN_DEG, SHARP_DEG, TURN_DEG, UTURN_DEG } from './maneuverConstants';

export type TurnSide = 'left' | 'right';

export type ManeuverType =
  | 'slight-left'
  | 'slight-right'
  | 'left'
  | 'right'
  | 'sharp-left'
  | 'sharp-right'
  | 'uturn'
  | 'roundabout'
  | 'arrive';

export type LaneTurn = 'uturn' | 'left' | 'straight' | 'right';

/** Lane turns in the order a lane lists them. */
export const LANE_TURN_ORDER: readonly LaneTurn[] = ['uturn', 'left', 'straight', 'right'];

export interface Lane {
  turns: LaneTurn[];
  /** The lane leads along the route. */
  use: boolean;
}

export interface Maneuver {
  type: ManeuverType;
  /** Index of the route point where it happens. */
  index: number;
  /** The route's distance at that point, in px. */
  at: number;
  light?: true;
  stop?: true;
  /** Name of the road taken afterwards. */
  road?: string;
  /** Roundabouts only: the exits passed, counting the one taken. */
  exit?: number;
  /** Leftmost first. */
  lanes?: Lane[];
  /** Positions (px along the route) of the earlier lights or stop signs before this one. */
  passes?: number[];
}

/** Which of two merging manoeuvres gives the merged one its type. */
export const TYPE_PRIORITY: Readonly<Record<ManeuverType, number>> = {
  'slight-left': 1,
  'slight-right': 1,
  left: 2,
  right: 2,
  'sharp-left': 3,
  'sharp-right': 3,
  uturn: 4,
  roundabout: 5,
  arrive: 6,
};

/** The instruction for a signed turn in degrees (positive to the right), or null when it is no turn. */
export function turnType(delta: number): ManeuverType | null {
  const size = Math.abs(delta);
  if (size < MIN_TURN_DEG) return null;
  if (size >= UTURN_DEG) return 'uturn';
  const side: TurnSide = delta > 0 ? 'right' : 'left';
  if (size < TURN_DEG) return `slight-${side}`;
  if (size < SHARP_DEG) return side;
  return `sharp-${side}`;
}

/** The side a graded turn goes to; null for the types that have none. */
export function sideOf(type: ManeuverType): TurnSide | null {
  if (type.endsWith('left')) return 'left';
  if (type.endsWith('right')) return 'right';
  return null;
}

export function isSlight(type: ManeuverType): boolean {
  return type === 'slight-left' || type === 'slight-right';
}

/** A left or right turn, plain or sharp. */
export function isFullTurn(type: ManeuverType): boolean {
  return sideOf(type) !== null && !isSlight(type);
}
