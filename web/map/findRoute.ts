// The fastest drivable route between a position (with an optional heading)
// and a destination: an A* over arcs, so that turns, stop signs, lights and
// road alerts are costed exactly, then drawn as a polyline with per-point
// distances, times and speed limits.
import { connectorCurve, sampleConnector } from './connectorCurve';
import { landmarkBound, roadLandmarks, targetTerms } from './landmarks';
import { maneuverBuilder } from './maneuverBuilder';
import type { Maneuver } from './maneuver';
import { MinHeap } from './minHeap';
import { searchTables } from './searchTables';
import { turnCost } from './turnCosts';
import { angleDiff, subPolyline, type Point } from './roadGeometry';
import type { RoutePath } from './routePath';
import { cachedPerObject } from './weakCache';
import {
  buildRoadGraph,
  edgeCandidates,
  intersectionFor,
  nearestEdge,
  makeArc,
  outArcs,
  routeSpeedLimits,
  DESTINATION,
  ORIGIN,
  type Arc,
  type ArcEnds,
  type EdgeSnap,
  type RoadGraph,
} from './roadGraph';
import { isCurvedEdge, METRES_PER_PX, stopsArrivingAt, type RoadEdge, type RoadNetwork } from './roadNetwork';

/** A road alert's penalty on the stretch [from, to] of one edge, in shape positions. */
export interface AlertCost {
  cost: number;
  from: number;
  to: number;
}

export type AlertCosts = ReadonlyMap<number, AlertCost>;

export interface RouteOrigin {
  x: number;
  y: number;
  heading?: number;
}

/** An inner shape point or a point of an intersection movement. */
export const INNER_POINT = -3;

export interface Route extends RoutePath {
  maneuvers: Maneuver[];
}

const AGAINST_HEADING_S = 18;
const CANDIDATE_OFFSET_S_PER_PX = 0.3;
const SEARCH_CAP_POPS = 400_000;
const ORIGIN_REACH_PX = 9 / METRES_PER_PX;
const DESTINATION_REACH_PX = 6 / METRES_PER_PX;

/** The snaps that an arc from the origin or to the destination starts or ends at. */
interface EndSnaps {
  origin?: EdgeSnap;
  destination?: EdgeSnap;
}

let lastRouteId = 0;

export function alertCost(arc: Arc, alerts: AlertCosts | undefined): number {
  const entry = alerts?.get(arc.edge.id);
  if (!entry) return 0;
  const lo = Math.min(arc.s0, arc.s1);
  const hi = Math.max(arc.s0, arc.s1);
  return lo <= entry.to && hi >= entry.from ? entry.cost : 0;
}

const noAlertCosts: (graph: RoadGraph) => Float64Array = cachedPerObject(
  (graph) => new Float64Array(graph.arcs.length),
);

/**
 * What moving onto each graph arc costs on top of its table entry, so that
 * the search pays road alerts without leaving its tables. A graph arc runs
 * along its whole edge, so only the arcs of alerted edges are looked at.
 */
function buildAlertCostPerArc(graph: RoadGraph, alerts: AlertCosts): Float64Array {
  const perArc = new Float64Array(graph.arcs.length);
  for (const edgeId of alerts.keys()) {
    const edge = graph.edges.get(edgeId);
    if (!edge) continue;
    for (const node of [edge.a, edge.b]) {
      for (const arc of outArcs(graph, node))
        if (arc.edge === edge) perArc[arc.index] = alertCost(arc, alerts);
    }
  }
  return perArc;
}

// Guidance keeps one alert map until the alerts change and routes with it
// again and again, so the array is kept per graph and alert map.
const alertCostsOfGraph = cachedPerObject((graph: RoadGraph) =>
  cachedPerObject((alerts: AlertCosts) => buildAlertCostPerArc(graph, alerts)),
);

function alertCostPerArc(graph: RoadGraph, alerts: AlertCosts | undefined): Float64Array {
  if (!alerts || alerts.size === 0) return noAlertCosts(graph);
  return alertCostsOfGraph(graph)(alerts);
}

interface RouteEnds {
  starts: Arc[];
  endsFrom: Map<number, Arc[]>;
  all: Arc[];
  snaps: Map<Arc, EndSnaps>;
}

function buildEndArcs(graph: RoadGraph, origins: EdgeSnap[], destinations: EdgeSnap[]): RouteEnds {
  const all: Arc[] = [];
  const starts: Arc[] = [];
  const endsFrom = new Map<number, Arc[]>();
  const snapsOf = new Map<Arc, EndSnaps>();
  const add = (edge: RoadEdge, ends: ArcEnds, snaps: EndSnaps) => {
    const arc = makeArc(graph, graph.arcs.length + all.length, edge, ends);
    all.push(arc);
    snapsOf.set(arc, snaps);
    return arc;
  };
  for (const origin of origins) {
    const { edge } = origin;
    const len = graph.shapes.get(edge.id)!.len;
    const p = origin.t * len;
    if (edge.dir !== -1) {
      starts.push(
        add(
          edge,
          { from: ORIGIN, to: edge.b, s0: p, s1: len, forward: true, stop: stopsArrivingAt(edge, edge.b) },
          { origin },
        ),
      );
    }
    if (edge.dir !== 1) {
      starts.push(
        add(
          edge,
          { from: ORIGIN, to: edge.a, s0: p, s1: 0, forward: false, stop: stopsArrivingAt(edge, edge.a) },
          { origin },
        ),
      );
    }
  }
  for (const destination of destinations) {
    const { edge } = destination;
    const len = graph.shapes.get(edge.id)!.len;
    const q = destination.t * len;
    const ending = (from: number, s0: number, forward: boolean) => {
      const arc = add(edge, { from, to: DESTINATION, s0, s1: q, forward, stop: false }, { destination });
      const list = endsFrom.get(from);
      if (list) list.push(arc);
      else endsFrom.set(from, [arc]);
    };
    if (edge.dir !== -1) ending(edge.a, 0, true);
    if (edge.dir !== 1) ending(edge.b, len, false);
    for (const origin of origins) {
      if (origin.edge !== edge) continue;
      const p = origin.t * len;
      const forward = q >= p;
      if (forward ? edge.dir === -1 : edge.dir === 1) continue;
      const ends = { from: ORIGIN, to: DESTINATION, s0: p, s1: q, forward, stop: false };
      starts.push(add(edge, ends, { origin, destination }));
    }
  }
  return { starts, endsFrom, all, snaps: snapsOf };
}

function pointOfEnd(graph: RoadGraph, ends: RouteEnds, arc: Arc): Point {
  if (arc.to === DESTINATION) {
    const destination = ends.snaps.get(arc)!.destination!;
    return [destination.x, destination.y];
  }
  const node = graph.nodes.get(arc.to)!;
  return [node.x, node.y];
}

function drawRoute(
  graph: RoadGraph,
  ends: RouteEnds,
  chain: Arc[],
  dest: { x: number; y: number },
): RoutePath {
  const origin = ends.snaps.get(chain[0])!.origin!;
  const points: Point[] = [[origin.x, origin.y]];
  const nodeIds = [ORIGIN];
  const edgeIds = [-1];
  const cumDist = [0];
  const cumTime = [0];
  const push = (point: Point, nodeId: number, edgeId: number, dist: number, time: number) => {
    points.push(point);
    nodeIds.push(nodeId);
    edgeIds.push(edgeId);
    cumDist.push(dist);
    cumTime.push(time);
  };
  chain.forEach((arc, k) => {
    const turn = k === 0 ? 0 : turnCost(chain[k - 1], arc);
    const step = turn + arc.time + arc.endCost;
    const end = pointOfEnd(graph, ends, arc);
    const baseDist = cumDist[cumDist.length - 1];
    const baseTime = cumTime[cumTime.length - 1];
    const box = intersectionFor(graph, arc);
    if (box) {
      const last = points[points.length - 1];
      const next = chain[k + 1];
      const after: Point = next ? pointOfEnd(graph, ends, next) : [dest.x, dest.y];
      const samples = sampleConnector(
        connectorCurve(last, end, points[points.length - 2], after, box.quad),
        8,
      );
      const lengths = samples.map((p, i) => {
        const q = i === 0 ? last : samples[i - 1];
        return Math.hypot(p[0] - q[0], p[1] - q[1]);
      });
      const total = lengths.reduce((sum, value) => sum + value, 0);
      const share = total < 0.001 ? 1 : total;
      let run = 0;
      samples.forEach((p, i) => {
        run += lengths[i];
        const nodeId = i === samples.length - 1 ? arc.to : INNER_POINT;
        push(p, nodeId, arc.edge.id, baseDist + run, baseTime + (run / share) * step);
      });
      return;
    }
    let run = 0;
    if (isCurvedEdge(arc.edge)) {
      const sub = subPolyline(graph.shapes.get(arc.edge.id)!, arc.s0, arc.s1);
      for (let i = 1; i < sub.length; i++) {
        run += Math.hypot(sub[i][0] - sub[i - 1][0], sub[i][1] - sub[i - 1][1]);
        if (i === sub.length - 1) break;
        const driven = arc.len > 0 ? (run / arc.len) * arc.time : 0;
        push(sub[i], INNER_POINT, arc.edge.id, baseDist + run, baseTime + turn + driven);
      }
    }
    push(end, arc.to, arc.edge.id, baseDist + Math.max(arc.len, run), baseTime + step);
  });
  const lastArc = chain[chain.length - 1];
  return {
    id: ++lastRouteId,
    points,
    nodeIds,
    edgeIds,
    cumDist,
    cumTime,
    limits: routeSpeedLimits(graph, edgeIds),
    totalDistM: cumDist[cumDist.length - 1] * METRES_PER_PX,
    totalTimeS: cumTime[cumTime.length - 1],
    dest: { x: dest.x, y: dest.y },
    destOffRoadM: ends.snaps.get(lastArc)!.destination!.dist * METRES_PER_PX,
  };
}

/** The fastest route with its guidance instructions, or null when there is none. */
export function findRoute(
  network: RoadNetwork,
  origin: RouteOrigin,
  dest: { x: number; y: number },
  alertCosts?: AlertCosts,
): Route | null {
  const path = findRoutePath(network, origin, dest, alertCosts);
  return path && { ...path, maneuvers: maneuverBuilder(buildRoadGraph(network), path) };
}

/** The fastest route as a polyline, without its guidance instructions. */
export function findRoutePath(
  network: RoadNetwork,
  origin: RouteOrigin,
  dest: { x: number; y: number },
  alertCosts?: AlertCosts,
): RoutePath | null {
  const graph = buildRoadGraph(network);
  const heading = typeof origin.heading === 'number' && isFinite(origin.heading) ? origin.heading : undefined;
  // Without a heading the driver may be on either of two close roads, so only the nearest counts.
  const origins =
    heading === undefined
      ? [nearestEdge(graph, origin.x, origin.y)].filter((snap) => snap !== null)
      : edgeCandidates(graph, origin.x, origin.y, ORIGIN_REACH_PX);
  const destinations = edgeCandidates(graph, dest.x, dest.y, DESTINATION_REACH_PX);
  if (origins.length === 0 || destinations.length === 0) return null;
  const nearest = origins[0];

  const ends = buildEndArcs(graph, origins, destinations);
  const tables = searchTables(graph);
  const alertOnto = alertCostPerArc(graph, alertCosts);
  const base = graph.arcs.length;
  const arcAt = (i: number): Arc => (i < base ? graph.arcs[i] : ends.all[i - base]);
  const bestG = new Float64Array(base + ends.all.length).fill(Infinity);
  const previous = new Int32Array(base + ends.all.length).fill(-1);
  const secondsPerPx = METRES_PER_PX / (graph.maxSpeed / 3.6);
  // The route may end at any destination candidate, and none lies farther
  // than this from the destination. A bound towards the nearest candidate
  // alone could exceed the cost to another one when the destination lies
  // between two roads, and the search would then miss the best route.
  const farthestEnd = destinations[destinations.length - 1].dist;
  const straightLine = (x: number, y: number) => {
    const dx = x - dest.x;
    const dy = y - dest.y;
    return Math.max(0, Math.sqrt(dx * dx + dy * dy) - farthestEnd) * secondsPerPx;
  };
  const landmarks = roadLandmarks(graph);
  // An end arc is the first part of the graph arc along the same edge, and a
  // move onto either costs the same turn, so the destination lies that arc's
  // remaining stretch before the graph arc's end.
  const targets = [...ends.endsFrom.values()].flat().map((end) => {
    const whole = outArcs(graph, end.from).find((arc) => arc.edge === end.edge)!;
    return { arc: whole.index, rest: end.time - tables.step[whole.index] };
  });
  const terms = targetTerms(landmarks, targets);
  // Both bounds are optimistic, so the larger one is too, and it steers the
  // search harder. An arc from the origin keeps to the straight line: when it
  // is shorter than 1 px it turns for free, which the landmarks do not know.
  const estimate = (index: number) => {
    if (index < base) {
      return landmarkBound(landmarks, terms, index, straightLine(tables.endX[index], tables.endY[index]));
    }
    const arc = ends.all[index - base];
    return arc.to === DESTINATION ? 0 : straightLine(arc.endX, arc.endY);
  };
  // The estimate of an arc is worked out when the search first reaches it.
  const remaining = new Float64Array(base + ends.all.length);
  const heap = new MinHeap();
  const offer = (from: number, next: number, cost: number) => {
    if (cost < bestG[next]) {
      if (bestG[next] === Infinity) remaining[next] = estimate(next);
      bestG[next] = cost;
      previous[next] = from;
      heap.push(cost + remaining[next], next);
    }
  };
  // Moves with the arc objects in hand: from or onto the route's own ends.
  const offerArc = (from: Arc, g: number, next: Arc) =>
    offer(
      from.index,
      next.index,
      g + turnCost(from, next) + next.time + next.endCost + alertCost(next, alertCosts),
    );

  for (const arc of ends.starts) {
    let g = arc.time + arc.endCost + alertCost(arc, alertCosts);
    if (heading !== undefined && Math.abs(angleDiff(heading, arc.bearing)) > 135) g += AGAINST_HEADING_S;
    g += (ends.snaps.get(arc)!.origin!.dist - nearest.dist) * CANDIDATE_OFFSET_S_PER_PX;
    offer(-1, arc.index, g);
  }

  // A handful of nodes; checked on every pop, faster than the map.
  const endNodes = [...ends.endsFrom.keys()];
  let pops = 0;
  while (heap.size > 0) {
    const key = heap.minKey();
    const index = heap.pop();
    if (index >= base && ends.all[index - base].to === DESTINATION) {
      return drawRoute(graph, ends, chainTo(index, previous, arcAt), dest);
    }
    if (++pops > SEARCH_CAP_POPS) return null;
    const g = bestG[index];
    // An entry pushed before the arc's cost last improved would expand it with
    // that same best cost again and change nothing; it still counts as a pop.
    if (key !== g + remaining[index]) continue;
    if (index >= base) {
      const arc = arcAt(index);
      for (const next of outArcs(graph, arc.to)) offerArc(arc, g, next);
    } else {
      const delta = tables.moveFirst[index] - tables.nextFirst[index];
      for (let next = tables.nextFirst[index]; next < tables.nextEnd[index]; next++) {
        offer(index, next, g + tables.move[next + delta] + alertOnto[next]);
      }
    }
    const node = index < base ? tables.endNode[index] : ends.all[index - base].to;
    if (endNodes.includes(node)) for (const next of ends.endsFrom.get(node)!) offerArc(arcAt(index), g, next);
  }
  return null;
}

function chainTo(last: number, previous: Int32Array, arcAt: (i: number) => Arc): Arc[] {
  const chain: Arc[] = [];
  for (let i = last; i !== -1 && chain.length < previous.length; i = previous[i]) chain.push(arcAt(i));
  return chain.reverse();
}
