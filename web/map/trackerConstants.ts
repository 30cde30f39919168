// The measures the position tracker smooths fixes by. Speeds are held in map
// px per second inside the tracker; those chosen in km/h or m/s² are converted
// here.
import { METRES_PER_PX } from './roadNetwork';

const KMH_PER_PX_S = 3.6 * METRES_PER_PX;

export function pxPerSecond(kmh: number): number {
  return kmh / KMH_PER_PX_S;
}

export function kmhOf(pxPerS: number): number {
  return pxPerS * KMH_PER_PX_S;
}

export function mphOf(kmh: number): number {
  return kmh * 0.621371;
}

const metres = (m: number) => m / METRES_PER_PX;

/** Highest speed ever estimated or predicted. */
export const MAX_SPEED = pxPerSecond(260);
/** Below this the car counts as not moving. */
export const MOVING_SPEED = pxPerSecond(3);
/** A fix closer than this to the previous one means "stopped"; from here a missing heading comes from the movement. */
export const STOPPED_PX = 8;
/** Fix gaps in this range are kept for the expected gap. */
export const MIN_KEPT_GAP_MS = 500;
export const MAX_KEPT_GAP_MS = 30_000;
export const KEPT_GAPS = 5;
/** Expected gap while fewer than two gaps are known; otherwise the median is clamped to the range below. */
export const DEFAULT_GAP_MS = 8000;
export const MIN_EXPECTED_GAP_MS = 1000;
export const MAX_EXPECTED_GAP_MS = 20_000;
/** A longer gap does not update the speed. */
export const SPEED_GAP_S = 20;
/** A prediction error beyond this is a jump. */
export const JUMP_PX = 600;
/** Limits within which a new fix is "similar" to the prediction. */
export const SIMILAR_PX = 150;
export const SIMILAR_ALONG_PX = 180;
export const SIMILAR_HEADING_DEG = 85;
/** Mix of the last gap's speed and the speed over the window of recent fixes. */
export const GAP_SPEED_WEIGHT = 0.7;
export const WINDOW_SPEED_WEIGHT = 0.3;
export const WINDOW_FIXES = 3;
export const MIN_WINDOW_S = 1;
/** Smoothing weight of a new speed sample near the estimate / farther off. */
export const NEAR_SAMPLE_WEIGHT = 0.4;
export const FAR_SAMPLE_WEIGHT = 0.85;
export const NEAR_SAMPLE_SPEED = pxPerSecond(5);
/** Bounds of the acceleration estimate and of the simulated acceleration and braking, px/s². */
export const MAX_ACCELERATION = metres(3);
export const MAX_BRAKING = metres(5);
/** Longest time over which the acceleration trend is applied, s. */
export const TREND_S = 4;
export const TREND_UP_LIMIT_FACTOR = 1.15;
export const TREND_UP_FACTOR = 1.5;
export const TREND_DOWN_FACTOR = 0.35;
/** Prediction horizon: max(this, factor × expected gap). */
export const HORIZON_S = 12;
export const HORIZON_GAP_FACTOR = 1.6;
/** Confidence holds for max(this, factor × expected gap + 1 s), then decays. */
export const CONFIDENT_S = 7;
export const CONFIDENT_GAP_FACTOR = 1.15;
export const CONFIDENCE_DECAY_PER_S = 0.15;
export const MIN_CONFIDENCE = 0.3;
/** Stop sign: braking zone, distance at which the car counts as at the sign, dwell time. */
export const STOP_ZONE_PX = 90;
export const AT_STOP_PX = 6;
export const STOP_DWELL_S = 3;
/** Turn: slowing zone before a turn manoeuvre and the speed through it. */
export const TURN_ZONE_PX = 65;
export const TURN_SPEED = pxPerSecond(28);
export const TURN_SPEED_KMH = 28;
/** The along-route prediction stops this far after the next turn manoeuvre. */
export const PAST_TURN_PX = metres(20);
/** Turn manoeuvres closer than this ahead of the fix are taken as already begun. */
export const TURN_AHEAD_PX = 3;
/** Simulation step, s. */
export const STEP_S = 0.05;
/** Road-following prediction: candidate roads within this distance, nearest plus the extra. */
export const ROAD_REACH_PX = 80;
export const ROAD_EXTRA_PX = 10;
/** A candidate road fits the heading when its travel direction lies within this. */
export const ROAD_HEADING_DEG = 90;
/** Road following at a node: the only continuation within, several all within, at most so many edges. */
export const CONTINUE_DEG = 35;
export const CONTINUE_SPREAD_DEG = 20;
export const MAX_WALK_EDGES = 60;
/** Dead-reckoning factor on distance and shown speed. */
export const DEAD_RECKONING_FACTOR = 0.9;
/** Transition after a non-similar fix (ease-out cubic). */
export const TRANSITION_MS = 450;
export const MIN_BLEND_MS = 800;
export const MAX_AHEAD_BLEND_MS = 4000;
export const MAX_BEHIND_BLEND_MS = 2500;
export const STOPPED_BLEND_MS = 1200;
/** Half-window of a heading read from a polyline. */
export const HEADING_SPAN_PX = 20;
