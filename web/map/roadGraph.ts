// The searchable form of a road network: drivable arcs per node, an undirected
// adjacency, a spatial grid of edges and the intersection indexes. Built once
// per network object; every query here is pure and never throws.
import { cachedPerObject } from './weakCache';
import {
  angleDiff,
  bearingAtDistance,
  bearingOf,
  edgeShape,
  pointAtDistance,
  projectOntoShape,
  type EdgeShape,
} from './roadGeometry';
import {
  edgeSpeedKmh,
  isCurvedEdge,
  travelTimeS,
  stopsArrivingAt,
  type Intersection,
  type RoadEdge,
  type RoadNetwork,
  type RoadNode,
} from './roadNetwork';

export const ORIGIN = -1;
export const DESTINATION = -2;

/** One drivable direction of an edge, or a piece of one from or to a route's ends. */
export interface Arc {
  /** Position in the graph's arc list; route ends get numbers after it. */
  index: number;
  from: number;
  to: number;
  edge: RoadEdge;
  len: number;
  time: number;
  s0: number;
  s1: number;
  bearing: number;
  endBearing: number;
  stop: boolean;
  /** Seconds for the stop sign and the light at the arc's end node. */
  endCost: number;
  /** Where the arc ends, and how many edges meet there (0 at a route's end). */
  endX: number;
  endY: number;
  endDegree: number;
  /** The smallest turn onto another edge leaving the end node (Infinity when there is none). */
  straightestOnward: number;
}

export interface AdjacentEdge {
  to: number;
  len: number;
  edge: RoadEdge;
}

export interface EdgeSnap {
  edge: RoadEdge;
  t: number;
  x: number;
  y: number;
  dist: number;
  bearing: number;
}

export interface RoadGraph {
  network: RoadNetwork;
  nodes: Map<number, RoadNode>;
  edges: Map<number, RoadEdge>;
  arcs: Arc[];
  out: Map<number, Arc[]>;
  degree: Map<number, number>;
  adj: Map<number, AdjacentEdge[]>;
  shapes: Map<number, EdgeShape>;
  maxSpeed: number;
  grid: Map<number, number[]>;
  /** Edge ids whose two ends are ports of one intersection. */
  connectors: Set<number>;
  /** "input->output" → the intersection that owns that movement. */
  movements: Map<string, Intersection>;
  /** Input port → the intersections it enters. */
  intersectionsByInput: Map<number, Intersection[]>;
}

export const GRID_CELL_PX = 128;
const STOP_S = 10;
const LIGHT_S = 12;
const NO_ARCS: Arc[] = [];

function cellKey(cx: number, cy: number): number {
  return ((cx + 32768) << 16) | (cy + 32768);
}

function cellOf(value: number): number {
  return Math.floor(value / GRID_CELL_PX);
}

function pushTo<K, V>(map: Map<K, V[]>, key: K, value: V): void {
  const list = map.get(key);
  if (list) list.push(value);
  else map.set(key, [value]);
}

function hasFinitePosition(node: RoadNode): boolean {
  return typeof node.x === 'number' && typeof node.y === 'number' && isFinite(node.x) && isFinite(node.y);
}

function boundingBox(shape: EdgeShape): [number, number, number, number] {
  const corners = shape.cubic ?? [shape.pts[0], shape.pts[shape.pts.length - 1]];
  const xs = corners.map((p) => p[0]);
  const ys = corners.map((p) => p[1]);
  return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
}

export interface ArcEnds {
  from: number;
  to: number;
  s0: number;
  s1: number;
  /** Travel a→b along the shape. */
  forward: boolean;
  stop: boolean;
}

function straightestOnward(graph: RoadGraph, arc: Arc): number {
  let smallest = Infinity;
  for (const other of outArcs(graph, arc.to)) {
    if (other.edge !== arc.edge)
      smallest = Math.min(smallest, Math.abs(angleDiff(arc.endBearing, other.bearing)));
  }
  return smallest;
}

/**
 * One arc along an edge's shape between two positions, with its straightest
 * onward branch still unknown. Every arc comes from here, so that they all
 * share one object layout for the search.
 */
function arcAlong(graph: RoadGraph, index: number, edge: RoadEdge, ends: ArcEnds): Arc {
  const shape = graph.shapes.get(edge.id)!;
  const len = Math.abs(ends.s1 - ends.s0);
  const endNode = graph.nodes.get(ends.to);
  const end = endNode ?? pointAtDistance(shape, ends.s1);
  return {
    index,
    from: ends.from,
    to: ends.to,
    edge,
    len,
    time: travelTimeS(len, edgeSpeedKmh(edge)),
    s0: ends.s0,
    s1: ends.s1,
    bearing: bearingAtDistance(shape, ends.s0, ends.forward),
    endBearing: bearingAtDistance(shape, ends.s1, ends.forward, true),
    stop: ends.stop,
    endCost: endNode ? (ends.stop ? STOP_S : 0) + (endNode.light ? LIGHT_S : 0) : 0,
    endX: end.x,
    endY: end.y,
    endDegree: graph.degree.get(ends.to) ?? 0,
    straightestOnward: Infinity,
  };
}

/** One arc along an edge's shape between two positions of a graph that is complete. */
export function makeArc(graph: RoadGraph, index: number, edge: RoadEdge, ends: ArcEnds): Arc {
  const arc = arcAlong(graph, index, edge, ends);
  arc.straightestOnward = straightestOnward(graph, arc);
  return arc;
}

function addArcs(graph: RoadGraph, edge: RoadEdge, len: number): void {
  const add = (ends: ArcEnds) => pushTo(graph.out, ends.from, arcAlong(graph, -1, edge, ends));
  if (edge.dir !== -1)
    add({ from: edge.a, to: edge.b, s0: 0, s1: len, forward: true, stop: stopsArrivingAt(edge, edge.b) });
  if (edge.dir !== 1)
    add({ from: edge.b, to: edge.a, s0: len, s1: 0, forward: false, stop: stopsArrivingAt(edge, edge.a) });
}

function indexIntersections(graph: RoadGraph): void {
  const portsOf = new Map<number, Intersection[]>();
  for (const box of graph.network.intersections ?? []) {
    for (const input of box.inputs) {
      pushTo(graph.intersectionsByInput, input, box);
      for (const output of box.outputs) {
        const key = `${input}->${output}`;
        if (!graph.movements.has(key)) graph.movements.set(key, box);
      }
    }
    for (const port of new Set([...box.inputs, ...box.outputs])) pushTo(portsOf, port, box);
  }
  for (const edge of graph.edges.values()) {
    const atB = portsOf.get(edge.b);
    if (atB && (portsOf.get(edge.a) ?? []).some((box) => atB.includes(box))) graph.connectors.add(edge.id);
  }
}

function gridEdge(graph: RoadGraph, edge: RoadEdge, shape: EdgeShape): void {
  const [x0, y0, x1, y1] = boundingBox(shape);
  for (let cx = cellOf(x0); cx <= cellOf(x1); cx++) {
    for (let cy = cellOf(y0); cy <= cellOf(y1); cy++) pushTo(graph.grid, cellKey(cx, cy), edge.id);
  }
}

function build(network: RoadNetwork): RoadGraph {
  const graph: RoadGraph = {
    network,
    nodes: new Map(),
    edges: new Map(),
    arcs: [],
    out: new Map(),
    degree: new Map(),
    adj: new Map(),
    shapes: new Map(),
    maxSpeed: 1,
    grid: new Map(),
    connectors: new Set(),
    movements: new Map(),
    intersectionsByInput: new Map(),
  };
  // A point without a usable position would spread NaN into the grid keys and
  // the search; it is left out here while the stored network stays as it came.
  for (const node of network.nodes) if (hasFinitePosition(node)) graph.nodes.set(node.id, node);
  for (const edge of network.edges) {
    const nodeA = graph.nodes.get(edge.a);
    const nodeB = graph.nodes.get(edge.b);
    if (!nodeA || !nodeB || edge.a === edge.b) continue;
    const shape = edgeShape(nodeA, nodeB, edge);
    graph.edges.set(edge.id, edge);
    graph.shapes.set(edge.id, shape);
    for (const [end, other] of [
      [edge.a, edge.b],
      [edge.b, edge.a],
    ]) {
      graph.degree.set(end, (graph.degree.get(end) ?? 0) + 1);
      pushTo(graph.adj, end, { to: other, len: shape.len, edge });
    }
    // Roads without a stated speed are driven at the default, so they count
    // towards the fastest speed that keeps the search's estimate optimistic.
    graph.maxSpeed = Math.max(graph.maxSpeed, edgeSpeedKmh(edge));
    gridEdge(graph, edge, shape);
  }
  for (const edge of graph.edges.values()) addArcs(graph, edge, graph.shapes.get(edge.id)!.len);
  // The arcs leaving one node get consecutive numbers, so the search reads them as one run.
  for (const list of graph.out.values()) {
    for (const arc of list) {
      arc.index = graph.arcs.length;
      graph.arcs.push(arc);
    }
  }
  // Only now are all the branches at every end known.
  for (const arc of graph.arcs) arc.straightestOnward = straightestOnward(graph, arc);
  indexIntersections(graph);
  return graph;
}

export const buildRoadGraph: (network: RoadNetwork) => RoadGraph = cachedPerObject(build);

export function outArcs(graph: RoadGraph, node: number): Arc[] {
  return graph.out.get(node) ?? NO_ARCS;
}

export function edgesInRect(graph: RoadGraph, x0: number, y0: number, x1: number, y1: number): Set<number> {
  const ids = new Set<number>();
  const cx0 = cellOf(Math.min(x0, x1));
  const cx1 = cellOf(Math.max(x0, x1));
  const cy0 = cellOf(Math.min(y0, y1));
  const cy1 = cellOf(Math.max(y0, y1));
  if (!isFinite(cx0 + cx1 + cy0 + cy1)) return ids;
  if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > graph.grid.size) {
    // A rectangle wider than the network: walk the filled cells instead of every empty one.
    for (const [key, list] of graph.grid) {
      const cx = (key >>> 16) - 32768;
      const cy = (key & 0xffff) - 32768;
      if (cx >= cx0 && cx <= cx1 && cy >= cy0 && cy <= cy1) for (const id of list) ids.add(id);
    }
    return ids;
  }
  for (let cx = cx0; cx <= cx1; cx++) {
    for (let cy = cy0; cy <= cy1; cy++) for (const id of graph.grid.get(cellKey(cx, cy)) ?? []) ids.add(id);
  }
  return ids;
}

export function edgesNear(graph: RoadGraph, x: number, y: number, r: number): Set<number> {
  return edgesInRect(graph, x - r, y - r, x + r, y + r);
}

export function snapToEdge(graph: RoadGraph, edge: RoadEdge, x: number, y: number): EdgeSnap | null {
  const shape = graph.shapes.get(edge.id);
  if (!shape || !graph.nodes.has(edge.a) || !graph.nodes.has(edge.b)) return null;
  const p = projectOntoShape(shape, x, y);
  const [fx, fy] = shape.pts[p.seg];
  const [tx, ty] = shape.pts[p.seg + 1] ?? shape.pts[p.seg];
  return {
    edge,
    t: shape.len > 0 ? p.s / shape.len : 0,
    x: p.x,
    y: p.y,
    dist: p.dist,
    bearing: bearingOf(tx - fx, ty - fy),
  };
}

const FULL_SCAN_PX = 4000;

export function nearestEdge(graph: RoadGraph, x: number, y: number, maxDist = Infinity): EdgeSnap | null {
  if (graph.edges.size === 0) return null;
  for (let r = Math.min(GRID_CELL_PX, maxDist); ; r *= 2) {
    const ids = r > FULL_SCAN_PX ? graph.edges.keys() : edgesNear(graph, x, y, r);
    let best: EdgeSnap | null = null;
    for (const id of ids) {
      const snap = snapToEdge(graph, graph.edges.get(id)!, x, y);
      if (snap && snap.dist <= maxDist && (!best || snap.dist < best.dist)) best = snap;
    }
    if ((best && best.dist <= r) || r > FULL_SCAN_PX || r >= maxDist) return best;
  }
}

/** The nearest edge and every other one at most `extra` px farther, nearest first. */
export function edgeCandidates(graph: RoadGraph, x: number, y: number, extra: number): EdgeSnap[] {
  const nearest = nearestEdge(graph, x, y);
  if (!nearest) return [];
  const limit = nearest.dist + extra;
  const list = [nearest];
  for (const id of edgesNear(graph, x, y, limit)) {
    if (id === nearest.edge.id) continue;
    const snap = snapToEdge(graph, graph.edges.get(id)!, x, y);
    if (snap && snap.dist <= limit) list.push(snap);
  }
  return list.sort((p, q) => p.dist - q.dist);
}

export function nearestNode(graph: RoadGraph, x: number, y: number, maxDist: number): RoadNode | null {
  const seen = new Set<number>();
  const candidates: RoadNode[] = [];
  const consider = (id: number) => {
    const node = graph.nodes.get(id);
    if (node && !seen.has(id)) {
      seen.add(id);
      candidates.push(node);
    }
  };
  for (const id of edgesNear(graph, x, y, maxDist)) {
    const edge = graph.edges.get(id)!;
    consider(edge.a);
    consider(edge.b);
  }
  for (const node of graph.nodes.values()) if (!graph.degree.has(node.id)) consider(node.id);
  let best: RoadNode | null = null;
  let bound = maxDist;
  for (const node of candidates) {
    const d = Math.hypot(node.x - x, node.y - y);
    if (d <= bound) {
      best = node;
      bound = d;
    }
  }
  return best;
}

function isTwoWay(edge: RoadEdge): boolean {
  return edge.dir !== 1 && edge.dir !== -1;
}

export function speedLimitAt(
  graph: RoadGraph,
  x: number,
  y: number,
  heading?: number,
  maxDist = 25,
): number | null {
  const candidates = edgeCandidates(graph, x, y, 10).filter(
    (snap) => snap.dist <= maxDist && !graph.connectors.has(snap.edge.id),
  );
  if (candidates.length === 0) return null;
  if (heading !== undefined) {
    const fitting = candidates.find((snap) => {
      if (isTwoWay(snap.edge)) return true;
      const travel = snap.edge.dir === 1 ? snap.bearing : (snap.bearing + 180) % 360;
      return Math.abs(angleDiff(heading, travel)) <= 60;
    });
    if (fitting) return edgeSpeedKmh(fitting.edge);
  }
  return edgeSpeedKmh(candidates[0].edge);
}

/**
 * The limit in force at each point of a route. The movement through an
 * intersection keeps the limit of the road it came from.
 */
export function routeSpeedLimits(graph: RoadGraph, edgeIds: number[]): number[] {
  const limits: (number | undefined)[] = [];
  let limit: number | undefined;
  for (const id of edgeIds) {
    const edge = graph.edges.get(id);
    if (edge && (!graph.connectors.has(id) || limit === undefined)) limit = edgeSpeedKmh(edge);
    limits.push(limit);
  }
  const first = limits.find((value) => value !== undefined) ?? -1;
  return limits.map((value) => value ?? first);
}

/** The intersection that draws an arc's movement, if the arc is one. */
export function intersectionFor(graph: RoadGraph, arc: Arc): Intersection | undefined {
  if (isCurvedEdge(arc.edge)) return undefined;
  const exact = graph.movements.get(`${arc.from}->${arc.to}`);
  if (exact) return exact;
  const { a, b } = arc.edge;
  const enters = (input: number, output: number) =>
    (graph.intersectionsByInput.get(input) ?? []).find((box) => box.outputs.includes(output));
  return enters(a, b) ?? enters(b, a);
}
