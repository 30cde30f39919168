// The route as the manoeuvre builder's passes read it: its polyline, the node
// and edge at each point, the branches there, and the points the roundabout
// pass has claimed.
import { BEARING_SPAN_PX, ROUTE_AHEAD_PX } from './maneuverConstants';
import { bearingAlong, segmentAt, type EdgeShape } from './roadGeometry';
import { outArcs, type Arc, type RoadGraph } from './roadGraph';
import { stopsArrivingAt, type RoadEdge, type RoadNode } from './roadNetwork';
import type { RoutePath } from './routePath';

export type RouteLine = Pick<RoutePath, 'points' | 'nodeIds' | 'edgeIds' | 'cumDist'>;

export interface RouteWalk {
  graph: RoadGraph;
  route: RouteLine;
  /** The route's polyline measured by its own distances, for the shape functions. */
  line: EdgeShape;
  /** Points where no manoeuvre may be built: the approach, ring and exit of a roundabout. */
  quiet: boolean[];
  /** The branches at each point, worked out when first asked for. */
  branches: (Arc[] | undefined)[];
}

/** The stretch of route that a branch is compared with, as positions along the route. */
export interface RouteAhead {
  from: number;
  to: number;
  len: number;
  /** The road points on it after its start. */
  nodes: number[];
}

export function routeWalk(graph: RoadGraph, route: RouteLine): RouteWalk {
  const n = route.points.length;
  return {
    graph,
    route,
    line: { pts: route.points, cum: route.cumDist, len: route.cumDist[n - 1] },
    quiet: new Array<boolean>(n).fill(false),
    branches: new Array<Arc[] | undefined>(n),
  };
}

export function nodeAt(walk: RouteWalk, i: number): RoadNode | undefined {
  const id = walk.route.nodeIds[i];
  return id >= 0 ? walk.graph.nodes.get(id) : undefined;
}

/** The edge that leads to point i. */
export function edgeAt(walk: RouteWalk, i: number): RoadEdge | undefined {
  const id = walk.route.edgeIds[i];
  return id === undefined ? undefined : walk.graph.edges.get(id);
}

/** The edge the route is on at a position along it. */
export function edgeAtDistance(walk: RouteWalk, s: number): RoadEdge | undefined {
  return edgeAt(walk, segmentAt(walk.line, s) + 1);
}

export function stopAt(walk: RouteWalk, i: number): boolean {
  const edge = edgeAt(walk, i);
  return edge !== undefined && stopsArrivingAt(edge, walk.route.nodeIds[i]);
}

/** The arcs leaving point i's node on edges other than the ones the route arrives and leaves by. */
export function branchesAt(walk: RouteWalk, i: number): Arc[] {
  const known = walk.branches[i];
  if (known) return known;
  const { nodeIds, edgeIds } = walk.route;
  const branches =
    nodeIds[i] < 0
      ? []
      : outArcs(walk.graph, nodeIds[i]).filter(
          (arc) => arc.edge.id !== edgeIds[i] && arc.edge.id !== edgeIds[i + 1],
        );
  walk.branches[i] = branches;
  return branches;
}

export function isDecisionPoint(walk: RouteWalk, i: number): boolean {
  const node = nodeAt(walk, i);
  return node !== undefined && !walk.quiet[i] && node.guide !== 'quiet' && branchesAt(walk, i).length > 0;
}

/** The graph arc by which the route leaves point i's node. */
export function ownArcAt(walk: RouteWalk, i: number): Arc | undefined {
  const { nodeIds, edgeIds } = walk.route;
  if (nodeIds[i] < 0) return undefined;
  return outArcs(walk.graph, nodeIds[i]).find((arc) => arc.edge.id === edgeIds[i + 1]);
}

/** The bearing over the stretch of route that ends at point i. */
export function bearingBefore(walk: RouteWalk, i: number): number {
  const s = walk.route.cumDist[i];
  return bearingAlong(walk.line, s - BEARING_SPAN_PX, s);
}

/** The bearing over the stretch of route that starts at point i. */
export function bearingAfter(walk: RouteWalk, i: number): number {
  const s = walk.route.cumDist[i];
  return bearingAlong(walk.line, s, s + BEARING_SPAN_PX);
}

export function routeAhead(walk: RouteWalk, i: number): RouteAhead {
  const { nodeIds, cumDist } = walk.route;
  const from = cumDist[i];
  const to = Math.min(from + ROUTE_AHEAD_PX, walk.line.len);
  const nodes: number[] = [];
  for (let k = i + 1; k < nodeIds.length && cumDist[k] <= to; k++)
    if (nodeIds[k] >= 0) nodes.push(nodeIds[k]);
  return { from, to, len: to - from, nodes };
}
