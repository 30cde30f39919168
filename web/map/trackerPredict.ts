// Where the car is predicted to be some time after its last fix: along the
// route when navigating, along the road otherwise, straight ahead as a last
// resort.
import type { Maneuver, ManeuverType } from './maneuver';
import { angleDiff, projectOntoShape, segmentAt, type EdgeShape, type Point } from './roadGeometry';
import { edgeCandidates, type EdgeSnap, type RoadGraph } from './roadGraph';
import { edgeSpeedKmh, stopsArrivingAt } from './roadNetwork';
import { advanceAlongRoads } from './roadWalk';
import { poseOnRoute } from './routeLine';
import {
  AT_STOP_PX,
  DEAD_RECKONING_FACTOR,
  HORIZON_GAP_FACTOR,
  HORIZON_S,
  MAX_ACCELERATION,
  MAX_BRAKING,
  MOVING_SPEED,
  PAST_TURN_PX,
  ROAD_EXTRA_PX,
  ROAD_HEADING_DEG,
  ROAD_REACH_PX,
  STEP_S,
  STOP_DWELL_S,
  STOP_ZONE_PX,
  TURN_AHEAD_PX,
  TURN_SPEED,
  TURN_SPEED_KMH,
  TURN_ZONE_PX,
  kmhOf,
  pxPerSecond,
} from './trackerConstants';
import type { Motion } from './trackerSpeed';
import { confidence, trendSpeed } from './trendSpeed';

export interface TrackedFix {
  x: number;
  y: number;
  heading?: number;
  along?: number;
  routeId?: number;
  time: number;
  trail?: Point[];
}

export interface Pose {
  x: number;
  y: number;
  heading: number;
  along: number | null;
  routeId: number | null;
  speedKmh: number;
  isPredicted: boolean;
  trail?: Point[];
}

export interface TrackerRoute {
  id: number;
  points: Point[];
  maneuvers: Maneuver[];
  limits: number[];
}

export interface PredictionInput {
  now: number;
  fix: TrackedFix;
  motion: Motion;
  expectedGapMs: number;
  graph: RoadGraph | null;
  inputNodes: ReadonlySet<number>;
  /** The route and its shape when the prediction follows it. */
  route: { route: TrackerRoute; shape: EdgeShape } | null;
}

const TURNS: ReadonlySet<ManeuverType> = new Set([
  'left',
  'right',
  'sharp-left',
  'sharp-right',
  'uturn',
  'roundabout',
]);

export function fixPose(fix: TrackedFix, speedKmh: number): Pose {
  return {
    x: fix.x,
    y: fix.y,
    heading: fix.heading ?? 0,
    along: fix.along ?? null,
    routeId: fix.routeId ?? null,
    speedKmh,
    isPredicted: false,
    trail: fix.trail,
  };
}

export function shownSpeedKmh(motion: Motion): number {
  return motion.stopped ? 0 : Math.round(kmhOf(motion.speed));
}

function limitAt(route: TrackerRoute, shape: EdgeShape, along: number): number | null {
  if (route.limits.length !== route.points.length || route.limits.length === 0) return null;
  const kmh = route.limits[segmentAt(shape, along)];
  return kmh > 0 ? pxPerSecond(kmh) : null;
}

function alongRoute(
  input: PredictionInput,
  elapsed: number,
  route: TrackerRoute,
  shape: EdgeShape,
  from: number,
): Pose {
  const { motion, expectedGapMs } = input;
  const nextTurn = route.maneuvers.find((m) => TURNS.has(m.type) && m.at > from + TURN_AHEAD_PX);
  const stopAt = Math.min(shape.len, nextTurn ? nextTurn.at + PAST_TURN_PX : shape.len);
  const stops = route.maneuvers.filter((m) => m.stop && m.at >= from).map((m) => m.at);
  let along = from;
  let speed = motion.speed;
  let dwell = 0;
  for (let t = 0; t < elapsed && along < stopAt; t += STEP_S) {
    const step = Math.min(STEP_S, elapsed - t);
    if (dwell > 0) {
      dwell -= step;
      continue;
    }
    let target = trendSpeed(motion, t, limitAt(route, shape, along)) * confidence(t, expectedGapMs);
    const stop = stops.find((at) => at >= along);
    if (stop !== undefined && stop - along <= STOP_ZONE_PX) {
      if (stop - along <= AT_STOP_PX) {
        along = stop;
        speed = 0;
        dwell = STOP_DWELL_S;
        stops.splice(stops.indexOf(stop), 1);
        continue;
      }
      target = Math.min(target, motion.speed * ((stop - along) / STOP_ZONE_PX) * 0.8);
    }
    const turn = route.maneuvers.find((m) => TURNS.has(m.type) && m.at >= along);
    if (turn && turn.at - along <= TURN_ZONE_PX)
      target = Math.min(target, TURN_SPEED + (target - TURN_SPEED) * ((turn.at - along) / TURN_ZONE_PX));
    speed = Math.min(speed + MAX_ACCELERATION * step, Math.max(speed - MAX_BRAKING * step, target));
    along = Math.min(stopAt, along + speed * step);
  }
  const shownSpeed = dwell > 0 ? 0 : kmhOf(speed);
  const heldAtTurn = along >= stopAt && stopAt < shape.len;
  return {
    ...poseOnRoute(shape, along),
    along,
    routeId: route.id,
    speedKmh: Math.round(heldAtTurn ? Math.min(TURN_SPEED_KMH, shownSpeed) : shownSpeed),
    isPredicted: true,
  };
}

function travelFits(snap: EdgeSnap, heading: number): boolean {
  const { dir } = snap.edge;
  if (dir !== 1 && dir !== -1) return true;
  const travel = dir === 1 ? snap.bearing : (snap.bearing + 180) % 360;
  return Math.abs(angleDiff(heading, travel)) <= ROAD_HEADING_DEG;
}

function alongRoad(input: PredictionInput, elapsed: number, graph: RoadGraph): Pose | null {
  const { fix, motion } = input;
  const candidates = edgeCandidates(graph, fix.x, fix.y, ROAD_EXTRA_PX).filter(
    (c) => c.dist <= ROAD_REACH_PX,
  );
  if (candidates.length === 0) return null;
  const heading = fix.heading;
  const snap = (heading !== undefined && candidates.find((c) => travelFits(c, heading))) || candidates[0];
  const forward = heading === undefined || Math.abs(angleDiff(heading, snap.bearing)) <= ROAD_HEADING_DEG;
  const len = graph.shapes.get(snap.edge.id)!.len;
  const s = snap.t * len;
  const speed =
    trendSpeed(motion, elapsed / 2, pxPerSecond(edgeSpeedKmh(snap.edge))) *
    confidence(elapsed, input.expectedGapMs);
  const remaining = forward ? len - s : s;
  const endNode = forward ? snap.edge.b : snap.edge.a;
  let distance = speed * elapsed;
  let shownSpeed = speed;
  if (stopsArrivingAt(snap.edge, endNode) && remaining <= STOP_ZONE_PX) {
    const approach = speed * 0.5;
    const reachS = remaining / (approach > 0 ? approach : 1);
    distance = elapsed < reachS ? (remaining * elapsed) / reachS : remaining;
    if (elapsed >= reachS && elapsed <= reachS + STOP_DWELL_S) shownSpeed = 0;
  }
  const point = advanceAlongRoads(graph, { edge: snap.edge, s, forward }, distance, input.inputNodes);
  return { ...point, along: null, routeId: null, speedKmh: Math.round(kmhOf(shownSpeed)), isPredicted: true };
}

function deadReckoning(input: PredictionInput, elapsed: number): Pose {
  const { fix, motion } = input;
  const speed = trendSpeed(motion, elapsed / 2, null) * confidence(elapsed, input.expectedGapMs);
  const heading = fix.heading;
  const distance = heading === undefined ? 0 : speed * elapsed * DEAD_RECKONING_FACTOR;
  const radians = ((heading ?? 0) * Math.PI) / 180;
  return {
    x: fix.x + Math.sin(radians) * distance,
    y: fix.y - Math.cos(radians) * distance,
    heading: heading ?? 0,
    along: null,
    routeId: null,
    speedKmh: Math.round(kmhOf(speed) * DEAD_RECKONING_FACTOR),
    isPredicted: true,
  };
}

export function horizonS(expectedGapMs: number): number {
  return Math.max(HORIZON_S, (HORIZON_GAP_FACTOR * expectedGapMs) / 1000);
}

export function predictRaw(input: PredictionInput): Pose {
  const { fix, motion, now } = input;
  const elapsed = Math.min(horizonS(input.expectedGapMs), Math.max(0, (now - fix.time) / 1000));
  if (motion.stopped || elapsed <= 0.02 || motion.speed < MOVING_SPEED)
    return fixPose(fix, shownSpeedKmh(motion));
  if (input.route && fix.along !== undefined) {
    const { route, shape } = input.route;
    // After a re-route the fix was measured along the old route: the prediction starts from where the fix lies
    // on the new one.
    const from =
      fix.routeId === undefined || fix.routeId === route.id ? fix.along : projectOntoShape(shape, fix.x, fix.y).s;
    return alongRoute(input, elapsed, route, shape, from);
  }
  return (input.graph && alongRoad(input, elapsed, input.graph)) || deadReckoning(input, elapsed);
}
