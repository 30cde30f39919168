// The lanes before a turn. Parallel lanes are drawn as parallel edges, so a
// probe laid across the road shortly before the decision finds them, and each
// is followed through the junction to learn where it leads.
import { chainBearing, chainOf, extendChain, type ArcChain } from './arcChain';
import { LANE_TURN_ORDER, type Lane, type LaneTurn } from './maneuver';
import {
  LANE_BEYOND_PX,
  LANE_HEADING_DEG,
  LANE_MERGE_PX,
  LANE_ROUTE_REACH_PX,
  LANE_STRAIGHT_DEG,
  LANE_STRAIGHT_PX,
  LANE_STRAIGHT_TURN_DEG,
  LANE_TURN_SPAN_PX,
  LANE_UTURN_DEG,
  MAX_CONTINUATION_STEPS,
  MAX_LANES,
  MIN_LANES,
  PROBE_BACK_PX,
  PROBE_GRID_MARGIN_PX,
  PROBE_HALF_WIDTH_PX,
} from './maneuverConstants';
import { bearingBefore, edgeAtDistance, type RouteWalk } from './maneuverRoute';
import { angleDiff, bearingOf, pointAtDistance, type Point } from './roadGeometry';
import { edgesInRect, makeArc, outArcs, ORIGIN } from './roadGraph';
import type { RoadEdge } from './roadNetwork';

export interface LaneProbeAt {
  /** The decision node's route point. */
  decision: number;
  /** The cluster's last route point. */
  end: number;
  /** Where the instruction stands; beyond the cluster when it was moved. */
  placement: number;
  approach: number;
  /** Route position before which the probe may not lie: the previous manoeuvre's cluster end. */
  floor: number;
}

/** Where an edge crosses the probe, drivable in the approach's direction. */
interface Crossing {
  edge: RoadEdge;
  forward: boolean;
  /** Position along the edge's shape. */
  s: number;
  /** Across the probe, positive to the left. */
  offset: number;
}

interface LaneWalk {
  turns: Set<LaneTurn>;
  use: boolean;
}

function crossings(walk: RouteWalk, centre: Point, heading: number): Crossing[] {
  const radians = (heading * Math.PI) / 180;
  // The unit vector to the left of travel (y grows downward).
  const leftX = -Math.cos(radians);
  const leftY = -Math.sin(radians);
  const x0 = centre[0] - leftX * PROBE_HALF_WIDTH_PX;
  const y0 = centre[1] - leftY * PROBE_HALF_WIDTH_PX;
  const dx = 2 * leftX * PROBE_HALF_WIDTH_PX;
  const dy = 2 * leftY * PROBE_HALF_WIDTH_PX;
  const m = PROBE_GRID_MARGIN_PX;
  const ids = edgesInRect(
    walk.graph,
    Math.min(x0, x0 + dx) - m,
    Math.min(y0, y0 + dy) - m,
    Math.max(x0, x0 + dx) + m,
    Math.max(y0, y0 + dy) + m,
  );
  const found: Crossing[] = [];
  for (const id of ids) {
    const edge = walk.graph.edges.get(id)!;
    if (edge.roundabout) continue;
    const shape = walk.graph.shapes.get(id)!;
    for (let seg = 0; seg + 1 < shape.pts.length; seg++) {
      const [ax, ay] = shape.pts[seg];
      const ex = shape.pts[seg + 1][0] - ax;
      const ey = shape.pts[seg + 1][1] - ay;
      const denominator = dx * ey - dy * ex;
      if (Math.abs(denominator) < 1e-12) continue;
      const t = ((ax - x0) * ey - (ay - y0) * ex) / denominator;
      const u = ((ax - x0) * dy - (ay - y0) * dx) / denominator;
      if (t < 0 || t > 1 || u < 0 || u > 1) continue;
      const bearing = bearingOf(ex, ey);
      const forward = edge.dir !== -1 && Math.abs(angleDiff(heading, bearing)) <= LANE_HEADING_DEG;
      const backward = edge.dir !== 1 && Math.abs(angleDiff(heading, bearing + 180)) <= LANE_HEADING_DEG;
      if (!forward && !backward) continue;
      const s = shape.cum[seg] + u * (shape.cum[seg + 1] - shape.cum[seg]);
      found.push({ edge, forward, s, offset: (t - 0.5) * 2 * PROBE_HALF_WIDTH_PX });
    }
  }
  return found;
}

/** Crossings closer than a lane's width are one lane; the route's own edge wins. */
function distinctLanes(found: Crossing[], routeEdge: RoadEdge | undefined): Crossing[] {
  const lanes: Crossing[] = [];
  for (const crossing of [...found].sort((p, q) => q.offset - p.offset)) {
    const last = lanes[lanes.length - 1];
    if (!last || last.offset - crossing.offset >= LANE_MERGE_PX) lanes.push(crossing);
    else if (crossing.edge === routeEdge && last.edge !== routeEdge) lanes[lanes.length - 1] = crossing;
  }
  return lanes;
}

function turnClass(delta: number): LaneTurn {
  const size = Math.abs(delta);
  if (size >= LANE_UTURN_DEG) return 'uturn';
  if (size < LANE_STRAIGHT_TURN_DEG) return 'straight';
  return delta > 0 ? 'right' : 'left';
}

/** The lanes leftmost first, or undefined when the road shows no lanes worth naming here. */
export function laneProbe(walk: RouteWalk, at: LaneProbeAt): Lane[] | undefined {
  const { graph } = walk;
  const { nodeIds, edgeIds, cumDist } = walk.route;
  const moved = at.placement > at.end;
  let decision = at.decision;
  if (moved) for (decision = at.placement; nodeIds[decision] < 0 && decision > 0;) decision--;
  const heading = moved ? bearingBefore(walk, decision) : at.approach;
  const end = moved ? at.placement : at.end;
  const probeAt = cumDist[decision] - PROBE_BACK_PX;
  if (probeAt < 0 || probeAt < at.floor) return undefined;
  const centre = pointAtDistance(walk.line, probeAt);
  const routeEdge = edgeAtDistance(walk, probeAt);
  const lanes = distinctLanes(crossings(walk, [centre.x, centre.y], heading), routeEdge);
  if (lanes.length < MIN_LANES || lanes.length > MAX_LANES) return undefined;
  if (!lanes.some((lane) => lane.edge === routeEdge)) return undefined;

  const reach = cumDist[end] - probeAt + LANE_BEYOND_PX;
  const routeEdgeAfter = edgeIds[end + 1];
  const routeNodesAfter = new Set<number>();
  for (let k = end + 1; k < nodeIds.length && cumDist[k] - cumDist[end] < LANE_ROUTE_REACH_PX; k++) {
    if (nodeIds[k] >= 0) routeNodesAfter.add(nodeIds[k]);
  }
  const follow = (chain: ArcChain, step: number, lane: LaneWalk) => {
    const arc = chain.arcs[chain.arcs.length - 1];
    if (arc.edge.id === routeEdgeAfter || routeNodesAfter.has(arc.to)) lane.use = true;
    const onward =
      chain.len >= reach || step >= MAX_CONTINUATION_STEPS
        ? []
        : outArcs(graph, arc.to).filter(
            (next) =>
              next.edge !== arc.edge &&
              (chain.len >= LANE_STRAIGHT_PX ||
                Math.abs(angleDiff(arc.endBearing, next.bearing)) < LANE_STRAIGHT_DEG),
          );
    if (onward.length > 0) {
      for (const next of onward) follow(extendChain(chain, next), step + 1, lane);
      return;
    }
    const stop = Math.min(reach, chain.len);
    lane.turns.add(turnClass(angleDiff(heading, chainBearing(graph, chain, stop - LANE_TURN_SPAN_PX, stop))));
  };
  const walked = lanes.map((lane) => {
    const state: LaneWalk = { turns: new Set(), use: false };
    const len = graph.shapes.get(lane.edge.id)!.len;
    const { a, b } = lane.edge;
    const ends = lane.forward
      ? { from: ORIGIN, to: b, s0: lane.s, s1: len, forward: true, stop: false }
      : { from: ORIGIN, to: a, s0: lane.s, s1: 0, forward: false, stop: false };
    follow(chainOf(makeArc(graph, -1, lane.edge, ends)), 0, state);
    return { edge: lane.edge, ...state };
  });
  const own = walked.find((lane) => lane.edge === routeEdge)!;
  if (!own.use || walked.every((lane) => lane.use)) return undefined;
  return walked.map((lane) => ({ turns: LANE_TURN_ORDER.filter((t) => lane.turns.has(t)), use: lane.use }));
}
