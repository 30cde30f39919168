// The member's pose while not following a route: the fix snapped onto the nearest road, facing the way they move,
// with the roads followed since the previous pose as its trail.
import {
  HEADING_MOVE_PX,
  POSE_SNAP_PX,
  TRAIL_EXTRA_PX,
  TRAIL_FACTOR,
  TRAIL_HEADING_PX,
} from './gpsConstants';
import type { GpsPose } from './gpsRecords';
import { pathAlongRoads } from './pathAlongRoads';
import { angleDiff, bearingOf } from './roadGeometry';
import { nearestEdge, type EdgeSnap, type RoadGraph } from './roadGraph';

export interface UnguidedInput {
  fix: { x: number; y: number };
  /** Distance from the previous raw fix. */
  moved: number;
  graph: RoadGraph | null;
  previous: GpsPose | null;
  /** The road position of the previous pose. */
  lastSnap: EdgeSnap | null;
  /** Bearing of the last movement of at least 8 px, when there was one. */
  movementHeading: number | null;
  speedKmh: number;
}

export interface UnguidedPose {
  pose: GpsPose;
  snap: EdgeSnap | null;
}

/** The previous snap on the road of the same id in `graph`, which may be a newer network's. */
function snapInGraph(graph: RoadGraph, snap: EdgeSnap): EdgeSnap | null {
  const edge = graph.edges.get(snap.edge.id);
  return edge ? { ...snap, edge } : null;
}

export function unguidedPose(input: UnguidedInput): UnguidedPose {
  const { fix, graph, previous, lastSnap, movementHeading, speedKmh } = input;
  // A car creeping or standing keeps its place on the road rather than jittering along it.
  if (previous && lastSnap && input.moved < HEADING_MOVE_PX) {
    return { pose: { x: previous.x, y: previous.y, heading: previous.heading, speedKmh }, snap: lastSnap };
  }
  const snap = graph ? nearestEdge(graph, fix.x, fix.y, POSE_SNAP_PX) : null;
  if (!graph || !snap) {
    const heading = movementHeading ?? previous?.heading ?? 0;
    return { pose: { x: fix.x, y: fix.y, heading, speedKmh }, snap: null };
  }
  let heading = snap.bearing;
  if (movementHeading !== null && Math.abs(angleDiff(movementHeading, heading)) > 90)
    heading = (heading + 180) % 360;
  const pose: GpsPose = { x: snap.x, y: snap.y, heading, speedKmh };
  const from = lastSnap && snapInGraph(graph, lastSnap);
  if (from) {
    const d = Math.hypot(snap.x - from.x, snap.y - from.y);
    const trail = pathAlongRoads(graph, from, snap, TRAIL_FACTOR * d + TRAIL_EXTRA_PX);
    if (trail && trail.length > 2) pose.trail = trail;
    // The last stretch of the roads followed says which way the member faces better than one fix does.
    const before = trail?.[trail.length - 2];
    if (before && Math.hypot(snap.x - before[0], snap.y - before[1]) >= TRAIL_HEADING_PX)
      pose.heading = bearingOf(snap.x - before[0], snap.y - before[1]);
  }
  return { pose, snap };
}
