// Chains of road segments through plain points, and turning a chain into as
// few curved segments as follow it within a few pixels.
import { edgeShape, type Cubic, type Point } from '../roadGeometry';
import { fitCubic, innerTangent } from '../curveTools';
import {
  edgeSpeedKmh,
  stopsArrivingAt,
  STOP_AT_A,
  STOP_AT_B,
  type EdgeDirection,
  type RoadEdge,
  type RoadNetwork,
} from '../roadNetwork';
import { curveOrNone, nodeMap, normalEdge } from './editRules';

/** A walk never goes further than this many segments. */
const MAX_CHAIN_EDGES = 400;
/** Largest distance a fitted curve may stray from the chain before it is split. */
const CHAIN_FIT_TOLERANCE_PX = 4;

export type ChainProblem = 'notChain' | 'branches' | 'controls' | 'mixed';

function edgesAt(net: RoadNetwork, node: number): RoadEdge[] {
  return net.edges.filter((edge) => edge.a === node || edge.b === node);
}

const otherEnd = (edge: RoadEdge, node: number) => (edge.a === node ? edge.b : edge.a);

/** The edge ids of a walk from one point to another through points that only continue the road. */
export function findChain(net: RoadNetwork, fromNode: number, toNode: number): number[] | null {
  for (const first of edgesAt(net, fromNode)) {
    const ids: number[] = [];
    let edge = first;
    let node = fromNode;
    while (ids.length < MAX_CHAIN_EDGES) {
      ids.push(edge.id);
      node = otherEnd(edge, node);
      if (node === toNode) return ids;
      const onward = edgesAt(net, node);
      if (onward.length !== 2 || node === fromNode) break;
      edge = onward[0] === edge ? onward[1] : onward[0];
    }
  }
  return null;
}

interface Walk {
  edges: RoadEdge[];
  /** The points in walk order: one more than the edges. */
  nodes: number[];
}

/** The chain's edges in order from one end to the other, or null when they are not one open chain. */
function walkChain(net: RoadNetwork, ids: readonly number[]): Walk | null {
  const wanted = new Set(ids);
  const edges = net.edges.filter((edge) => wanted.has(edge.id));
  if (edges.length < 2 || edges.length !== wanted.size) return null;
  const count = new Map<number, number>();
  for (const edge of edges) for (const n of [edge.a, edge.b]) count.set(n, (count.get(n) ?? 0) + 1);
  const ends = [...count].filter(([, c]) => c === 1).map(([n]) => n);
  if (ends.length !== 2 || [...count.values()].some((c) => c > 2)) return null;
  const start = ends.includes(edges[0].a) ? edges[0].a : ends.includes(edges[0].b) ? edges[0].b : ends[0];
  const walk: Walk = { edges: [], nodes: [start] };
  const left = [...edges];
  let node = start;
  while (left.length > 0) {
    const i = left.findIndex((edge) => edge.a === node || edge.b === node);
    if (i < 0) return null;
    const [edge] = left.splice(i, 1);
    node = otherEnd(edge, node);
    walk.edges.push(edge);
    walk.nodes.push(node);
  }
  return walk;
}

/** The edge's direction relative to travelling it from `from`. */
function walkDirection(edge: RoadEdge, from: number): EdgeDirection {
  const dir = edge.dir ?? 0;
  return edge.a === from ? dir : ((-dir || 0) as EdgeDirection);
}

function problemOf(net: RoadNetwork, walk: Walk | null): ChainProblem | undefined {
  if (!walk) return 'notChain';
  const ports = new Set((net.intersections ?? []).flatMap((box) => [...box.inputs, ...box.outputs]));
  const nodes = nodeMap(net);
  const inner = walk.nodes.slice(1, -1);
  if (inner.some((node) => edgesAt(net, node).length > 2)) return 'branches';
  const stopInside = walk.edges.some((edge) => inner.some((node) => stopsArrivingAt(edge, node)));
  if (stopInside || inner.some((node) => ports.has(node) || nodes.get(node)?.light)) return 'controls';
  const [first] = walk.edges;
  const firstDir = walkDirection(first, walk.nodes[0]);
  const differs = walk.edges.some(
    (edge, i) =>
      walkDirection(edge, walk.nodes[i]) !== firstDir ||
      edgeSpeedKmh(edge) !== edgeSpeedKmh(first) ||
      (edge.name ?? '') !== (first.name ?? '') ||
      !!edge.roundabout !== !!first.roundabout,
  );
  return differs ? 'mixed' : undefined;
}

export function chainProblem(net: RoadNetwork, ids: readonly number[]): ChainProblem | undefined {
  return problemOf(net, walkChain(net, ids));
}

interface Span {
  from: number;
  to: number;
  cubic: Cubic;
}

/** Cubics over the node spans of the polyline, split at inner nodes until each follows it closely enough. */
function fitSpans(
  points: Point[],
  nodeAt: number[],
  from: number,
  to: number,
  start?: [number, number],
  end?: [number, number],
): Span[] {
  const fit = fitCubic(points.slice(nodeAt[from], nodeAt[to] + 1), start, end);
  if (fit.err <= CHAIN_FIT_TOLERANCE_PX || to - from < 2) return [{ from, to, cubic: fit.cubic }];
  const worst = nodeAt[from] + fit.at;
  let split = from + 1;
  for (let k = from + 2; k < to; k++) {
    if (Math.abs(nodeAt[k] - worst) < Math.abs(nodeAt[split] - worst)) split = k;
  }
  const tangent = innerTangent(points, nodeAt[split]);
  return [
    ...fitSpans(points, nodeAt, from, split, start, tangent),
    ...fitSpans(points, nodeAt, split, to, [-tangent[0], -tangent[1]], end),
  ];
}

export type ChainResult =
  { net: RoadNetwork; curves: number; removedNodes: number; problem?: undefined } | { problem: ChainProblem };

export function chainToCurves(net: RoadNetwork, ids: readonly number[]): ChainResult {
  const walk = walkChain(net, ids);
  const problem = problemOf(net, walk);
  if (problem || !walk) return { problem: problem ?? 'notChain' };
  const nodes = nodeMap(net);
  const points: Point[] = [];
  const nodeAt: number[] = [0];
  walk.edges.forEach((edge, i) => {
    const shape = edgeShape(nodes.get(edge.a)!, nodes.get(edge.b)!, edge).pts;
    const along = edge.a === walk.nodes[i] ? shape : [...shape].reverse();
    if (i === 0) points.push([along[0][0], along[0][1]]);
    for (const p of along.slice(1)) points.push([p[0], p[1]]);
    nodeAt.push(points.length - 1);
  });
  const spans = fitSpans(points, nodeAt, 0, walk.nodes.length - 1);
  const first = walk.edges[0];
  const last = walk.edges[walk.edges.length - 1];
  const startNode = walk.nodes[0];
  const endNode = walk.nodes[walk.nodes.length - 1];
  const replaced = spans.map((span, i) =>
    normalEdge({
      id: walk.edges[i].id,
      a: walk.nodes[span.from],
      b: walk.nodes[span.to],
      dir: walkDirection(first, startNode),
      speed: first.speed,
      name: first.name,
      roundabout: first.roundabout,
      stop:
        (i === 0 && stopsArrivingAt(first, startNode) ? STOP_AT_A : 0) |
        (i === spans.length - 1 && stopsArrivingAt(last, endNode) ? STOP_AT_B : 0),
      curve: curveOrNone(span.cubic),
    }),
  );
  const byId = new Map(replaced.map((edge) => [edge.id, edge]));
  const chainIds = new Set(walk.edges.map((edge) => edge.id));
  const edges = net.edges.flatMap((edge) =>
    !chainIds.has(edge.id) ? [edge] : byId.has(edge.id) ? [byId.get(edge.id)!] : [],
  );
  const kept = new Set(spans.flatMap((span) => [walk.nodes[span.from], walk.nodes[span.to]]));
  const gone = new Set(walk.nodes.filter((node) => !kept.has(node)));
  return {
    net: { ...net, nodes: net.nodes.filter((node) => !gone.has(node.id)), edges },
    curves: spans.length,
    removedNodes: gone.size,
  };
}
