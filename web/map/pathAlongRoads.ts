// The shortest way along the roads between two positions on edges, ignoring
// one-way rules: road-alert sections and the position tracker follow roads
// this way, not routes.
import { MinHeap } from './minHeap';
import { subPolyline, type Point } from './roadGeometry';
import type { EdgeSnap, RoadGraph } from './roadGraph';
import type { RoadEdge } from './roadNetwork';

interface Step {
  node: number;
  edge: RoadEdge;
}

function edgePoints(graph: RoadGraph, edge: RoadEdge, fromNode: number): Point[] {
  const pts = graph.shapes.get(edge.id)!.pts;
  return edge.a === fromNode ? pts : [...pts].reverse();
}

export function pathAlongRoads(
  graph: RoadGraph,
  fromSnap: EdgeSnap,
  toSnap: EdgeSnap,
  maxLen: number,
  collectEdgeIds?: Set<number>,
): Point[] | null {
  const first = fromSnap.edge;
  const last = toSnap.edge;
  const firstShape = graph.shapes.get(first.id);
  const lastShape = graph.shapes.get(last.id);
  if (!firstShape || !lastShape) return null;
  if (first.id === last.id) {
    collectEdgeIds?.add(first.id);
    return subPolyline(firstShape, fromSnap.t * firstShape.len, toSnap.t * firstShape.len);
  }

  const distance = new Map<number, number>();
  const previous = new Map<number, Step>();
  const heap = new MinHeap();
  const reach = (node: number, d: number, step?: Step) => {
    if (d >= (distance.get(node) ?? Infinity)) return;
    distance.set(node, d);
    if (step) previous.set(node, step);
    heap.push(d, node);
  };
  reach(first.a, fromSnap.t * firstShape.len);
  reach(first.b, (1 - fromSnap.t) * firstShape.len);
  const remainder = new Map([
    [last.a, toSnap.t * lastShape.len],
    [last.b, (1 - toSnap.t) * lastShape.len],
  ]);

  let best = Infinity;
  let meeting: number | null = null;
  while (heap.size > 0) {
    const node = heap.pop();
    const d = distance.get(node)!;
    if (d > maxLen || d >= best) break;
    const rest = remainder.get(node);
    if (rest !== undefined && d + rest < best) {
      best = d + rest;
      meeting = node;
    }
    for (const next of graph.adj.get(node) ?? []) reach(next.to, d + next.len, { node, edge: next.edge });
  }
  if (meeting === null || best > maxLen) return null;

  const steps: { from: number; edge: RoadEdge }[] = [];
  let start = meeting;
  for (let step = previous.get(start); step; step = previous.get(start)) {
    steps.push({ from: step.node, edge: step.edge });
    start = step.node;
  }
  steps.reverse();

  const points = subPolyline(firstShape, fromSnap.t * firstShape.len, start === first.a ? 0 : firstShape.len);
  collectEdgeIds?.add(first.id);
  for (const { from, edge } of steps) {
    points.push(...edgePoints(graph, edge, from).slice(1));
    collectEdgeIds?.add(edge.id);
  }
  const fromEnd = meeting === last.a ? 0 : lastShape.len;
  points.push(...subPolyline(lastShape, fromEnd, toSnap.t * lastShape.len).slice(1));
  collectEdgeIds?.add(last.id);
  return points;
}
