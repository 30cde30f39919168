// Telling a real turn from a road that merely bends: a side branch is
// followed for a stretch and compared with the route ahead, to learn where it
// leaves the route, to which side, and how it runs after that.
import type { TurnSide } from './maneuver';
import {
  AFTER_SEPARATION_PX,
  BRANCH_CONTINUATION_DEG,
  BRANCH_PX,
  DIVERGENCE_TOLERANCE_PX,
  MAX_CONTINUATION_STEPS,
  SAMPLE_START_PX,
  SAMPLE_STEP_PX,
  SEPARATED_PX,
} from './maneuverConstants';
import { edgeAtDistance, type RouteAhead, type RouteWalk } from './maneuverRoute';
import {
  angleDiff,
  bearingAlong,
  pointAtDistance,
  polylineShape,
  projectOntoShape,
  subPolyline,
  type EdgeShape,
  type Point,
} from './roadGeometry';
import { outArcs, type Arc, type RoadGraph } from './roadGraph';
import { edgeSpeedKmh, type RoadEdge } from './roadNetwork';

export interface FollowedBranch {
  line: EdgeShape;
  /** The edges followed, each with the distance along the line where it starts. */
  edges: { edge: RoadEdge; from: number }[];
  /** The nodes the branch reaches. */
  nodes: number[];
}

/** How a branch that leaves the route runs against it. */
export interface Separation {
  side: TurnSide;
  /** Bearings of the route and of the branch after the separation, against the approach. */
  routeDelta: number;
  branchDelta: number;
  /** Route speed less branch speed where they separate, in km/h. */
  speedDiff: number;
  /** Distance along the branch where it lies far enough from the route. */
  sep: number;
  /** Distance along the branch where it began to diverge. */
  split: number;
}

/** The branch from its first arc on, always taking the straightest way on. */
export function followBranch(graph: RoadGraph, first: Arc): FollowedBranch {
  const seen = new Set([first.from]);
  const pts: Point[] = [];
  const edges: FollowedBranch['edges'] = [];
  const nodes: number[] = [];
  let length = 0;
  for (let arc: Arc | undefined = first, step = 0; arc; step++) {
    const piece = subPolyline(graph.shapes.get(arc.edge.id)!, arc.s0, arc.s1);
    pts.push(...(pts.length > 0 ? piece.slice(1) : piece));
    edges.push({ edge: arc.edge, from: length });
    length += arc.len;
    nodes.push(arc.to);
    if (length >= BRANCH_PX || step >= MAX_CONTINUATION_STEPS || seen.has(arc.to)) break;
    seen.add(arc.to);
    arc = straightestOnward(graph, arc);
  }
  return { line: polylineShape(pts), edges, nodes };
}

function straightestOnward(graph: RoadGraph, arc: Arc): Arc | undefined {
  let best: Arc | undefined;
  let bestTurn = Infinity;
  for (const next of outArcs(graph, arc.to)) {
    const turn = Math.abs(angleDiff(arc.endBearing, next.bearing));
    if (next.edge !== arc.edge && turn < bestTurn) {
      best = next;
      bestTurn = turn;
    }
  }
  return bestTurn <= BRANCH_CONTINUATION_DEG ? best : undefined;
}

function branchEdgeAt(branch: FollowedBranch, s: number): RoadEdge | undefined {
  let found: RoadEdge | undefined;
  for (const { edge, from } of branch.edges) if (from <= s) found = edge;
  return found;
}

/**
 * Where and how the branch leaves the route ahead, or null when it is the same
 * road: it comes back to the route, or never gets far enough from it.
 */
export function compareBranch(
  walk: RouteWalk,
  branch: FollowedBranch,
  ahead: RouteAhead,
  approach: number,
): Separation | null {
  if (branch.nodes.some((node) => ahead.nodes.has(node))) return null;
  const limit = Math.min(branch.line.len, BRANCH_PX, ahead.line.len);
  const distances: number[] = [];
  for (let s = SAMPLE_START_PX; s <= limit; s += SAMPLE_STEP_PX) {
    const sample = pointAtDistance(branch.line, s);
    const near = projectOntoShape(ahead.line, sample.x, sample.y);
    distances.push(near.dist);
    if (near.dist <= SEPARATED_PX) continue;
    const [px, py] = ahead.line.pts[near.seg];
    const [qx, qy] = ahead.line.pts[Math.min(near.seg + 1, ahead.line.pts.length - 1)];
    // y grows downward, so a negative cross product lies to the left of the route.
    const cross = (qx - px) * (sample.y - near.y) - (qy - py) * (sample.x - near.x);
    let began = distances.length - 1;
    while (began > 0 && distances[began - 1] < distances[began] - DIVERGENCE_TOLERANCE_PX) began--;
    const end = Math.max(SEPARATED_PX, s + AFTER_SEPARATION_PX);
    const routeEdge = edgeAtDistance(walk, ahead.from + s);
    const branchEdge = branchEdgeAt(branch, s);
    return {
      side: cross < 0 ? 'left' : 'right',
      routeDelta: angleDiff(approach, bearingAlong(ahead.line, end - SEPARATED_PX, end)),
      branchDelta: angleDiff(approach, bearingAlong(branch.line, end - SEPARATED_PX, end)),
      // With no edge found at the separation the speeds cannot be compared; a
      // road without a stated speed counts at the default, as everywhere else.
      speedDiff: routeEdge && branchEdge ? edgeSpeedKmh(routeEdge) - edgeSpeedKmh(branchEdge) : 0,
      sep: s,
      split: SAMPLE_START_PX + began * SAMPLE_STEP_PX,
    };
  }
  return null;
}
