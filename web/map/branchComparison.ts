// Telling a real turn from a road that merely bends: a side branch is
// followed for a stretch and compared with the route ahead, to learn where it
// leaves the route, to which side, and how it runs after that.
import { arcIndexAt, chainBearing, chainPoint, type ArcChain } from './arcChain';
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
import { angleDiff, bearingAlong, projectOntoShape } from './roadGeometry';
import { outArcs, type Arc, type RoadGraph } from './roadGraph';
import { edgeSpeedKmh } from './roadNetwork';

export interface FollowedBranch {
  chain: ArcChain;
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

/** The branch from its first arc on, always taking the straightest way on. */
export function followBranch(graph: RoadGraph, first: Arc): FollowedBranch {
  const chain: ArcChain = { arcs: [], starts: [], len: 0 };
  const nodes: number[] = [];
  for (let arc: Arc | undefined = first, step = 0; arc; step++) {
    chain.arcs.push(arc);
    chain.starts.push(chain.len);
    chain.len += arc.len;
    const again = arc.to === first.from || nodes.includes(arc.to);
    nodes.push(arc.to);
    if (chain.len >= BRANCH_PX || step >= MAX_CONTINUATION_STEPS || again) break;
    arc = straightestOnward(graph, arc);
  }
  return { chain, nodes };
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
  if (branch.nodes.some((node) => ahead.nodes.includes(node))) return null;
  const { graph, line } = walk;
  const { chain } = branch;
  const limit = Math.min(chain.len, BRANCH_PX, ahead.len);
  const distances: number[] = [];
  for (let s = SAMPLE_START_PX; s <= limit; s += SAMPLE_STEP_PX) {
    const sample = chainPoint(graph, chain, s);
    const near = projectOntoShape(line, sample.x, sample.y, ahead.from, ahead.to);
    distances.push(near.dist);
    if (near.dist <= SEPARATED_PX) continue;
    const [px, py] = line.pts[near.seg];
    const [qx, qy] = line.pts[near.seg + 1];
    // y grows downward, so a negative cross product lies to the left of the route.
    const cross = (qx - px) * (sample.y - near.y) - (qy - py) * (sample.x - near.x);
    let began = distances.length - 1;
    while (began > 0 && distances[began - 1] < distances[began] - DIVERGENCE_TOLERANCE_PX) began--;
    const end = Math.max(SEPARATED_PX, s + AFTER_SEPARATION_PX);
    const routeBearing = bearingAlong(
      line,
      ahead.from + Math.min(end - SEPARATED_PX, ahead.len),
      ahead.from + Math.min(end, ahead.len),
    );
    const routeEdge = edgeAtDistance(walk, ahead.from + s);
    const branchEdge = chain.arcs[arcIndexAt(chain, s)].edge;
    return {
      side: cross < 0 ? 'left' : 'right',
      routeDelta: angleDiff(approach, routeBearing),
      branchDelta: angleDiff(approach, chainBearing(graph, chain, end - SEPARATED_PX, end)),
      // With no edge found at the separation the speeds cannot be compared; a
      // road without a stated speed counts at the default, as everywhere else.
      speedDiff: routeEdge ? edgeSpeedKmh(routeEdge) - edgeSpeedKmh(branchEdge) : 0,
      sep: s,
      split: SAMPLE_START_PX + began * SAMPLE_STEP_PX,
    };
  }
  return null;
}
