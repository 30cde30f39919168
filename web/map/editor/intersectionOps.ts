// Intersection boxes: four corners, an entry and an exit port on each side and
// one-way connectors from every entry to every exit.
import { roundTenth, type Point } from '../roadGeometry';
import type { Intersection, RoadEdge, RoadNetwork, RoadNode } from '../roadNetwork';
import { joins, nextId, normalEdge, withList, writtenSpeed } from './editRules';

/** Speed of connectors in a box that states none, in km/h. */
export const INTERSECTION_SPEED_KMH = 35;
const INPUT_FRACTION = 0.35;
const OUTPUT_FRACTION = 0.65;

const lerp = (p: Point, q: Point, t: number): Point => [p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t];

/** Corners clockwise on the map round their centroid, from the corner that begins the highest side. */
export function orderedQuad(points: readonly Point[]): Point[] {
  const cx = points.reduce((sum, p) => sum + p[0], 0) / points.length;
  const cy = points.reduce((sum, p) => sum + p[1], 0) / points.length;
  // With y growing downward, a growing atan2 turns clockwise on screen.
  const sorted = [...points].sort(
    (p, q) => Math.atan2(p[1] - cy, p[0] - cx) - Math.atan2(q[1] - cy, q[0] - cx),
  );
  let top = 0;
  const midY = (i: number) => (sorted[i][1] + sorted[(i + 1) % sorted.length][1]) / 2;
  for (let i = 1; i < sorted.length; i++) if (midY(i) < midY(top)) top = i;
  return [...sorted.slice(top), ...sorted.slice(0, top)].map((p): Point => [
    roundTenth(p[0]),
    roundTenth(p[1]),
  ]);
}

function connector(box: Intersection, id: number, a: number, b: number): RoadEdge {
  return normalEdge({ id, a, b, dir: 1, speed: writtenSpeed(box.speed ?? INTERSECTION_SPEED_KMH) });
}

function newNode(id: number, p: Point): RoadNode {
  return { id, x: roundTenth(p[0]), y: roundTenth(p[1]) };
}

export function createIntersection(
  net: RoadNetwork,
  points: readonly Point[],
): { net: RoadNetwork; intersection: Intersection } {
  const quad = orderedQuad(points);
  let nodeId = nextId(net.nodes);
  const nodes: RoadNode[] = [];
  const inputs: number[] = [];
  const outputs: number[] = [];
  quad.forEach((corner, i) => {
    const next = quad[(i + 1) % quad.length];
    nodes.push(newNode(nodeId, lerp(corner, next, INPUT_FRACTION)));
    inputs.push(nodeId++);
    nodes.push(newNode(nodeId, lerp(corner, next, OUTPUT_FRACTION)));
    outputs.push(nodeId++);
  });
  const intersection: Intersection = {
    id: nextId(net.intersections),
    quad,
    inputs,
    outputs,
    blocked: inputs.map((from, i) => ({ from, to: outputs[i] })),
    speed: INTERSECTION_SPEED_KMH,
  };
  let edgeId = nextId(net.edges);
  const edges: RoadEdge[] = [];
  inputs.forEach((from, i) =>
    outputs.forEach((to, j) => {
      if (i !== j) edges.push(connector(intersection, edgeId++, from, to));
    }),
  );
  const built = { ...net, nodes: [...net.nodes, ...nodes], edges: [...net.edges, ...edges] };
  return {
    net: withList(built, 'intersections', [...(net.intersections ?? []), intersection]),
    intersection,
  };
}

function boxOf(net: RoadNetwork, id: number): Intersection | undefined {
  return net.intersections?.find((box) => box.id === id);
}

function withBox(net: RoadNetwork, box: Intersection): RoadNetwork {
  return { ...net, intersections: net.intersections!.map((other) => (other.id === box.id ? box : other)) };
}

const isBlocked = (box: Intersection, from: number, to: number) =>
  (box.blocked ?? []).some((pair) => pair.from === from && pair.to === to);

export function setTurnBlocked(
  net: RoadNetwork,
  id: number,
  from: number,
  to: number,
  blocked: boolean,
): RoadNetwork {
  const box = boxOf(net, id);
  if (!box || !box.inputs.includes(from) || !box.outputs.includes(to)) return net;
  const others = (box.blocked ?? []).filter((pair) => pair.from !== from || pair.to !== to);
  if (blocked) {
    const edges = net.edges.filter((edge) => !joins(edge, from, to));
    return withBox({ ...net, edges }, { ...box, blocked: [...others, { from, to }] });
  }
  const joined = net.edges.some((edge) => joins(edge, from, to));
  const edges = joined ? net.edges : [...net.edges, connector(box, nextId(net.edges), from, to)];
  return withBox({ ...net, edges }, { ...box, blocked: others });
}

export function toggleTurn(net: RoadNetwork, id: number, from: number, to: number): RoadNetwork {
  const box = boxOf(net, id);
  return box ? setTurnBlocked(net, id, from, to, !isBlocked(box, from, to)) : net;
}

export function addPort(
  net: RoadNetwork,
  id: number,
  kind: 'input' | 'output',
): { net: RoadNetwork; nodeId: number } {
  const box = boxOf(net, id);
  if (!box) return { net, nodeId: -1 };
  const count = box.inputs.length + box.outputs.length;
  const side = count % 4;
  const fraction = 0.2 + ((count * 0.23) % 0.6);
  const nodeId = nextId(net.nodes);
  const node = newNode(nodeId, lerp(box.quad[side], box.quad[(side + 1) % 4], fraction));
  let edgeId = nextId(net.edges);
  const edges =
    kind === 'input'
      ? box.outputs.map((to) => connector(box, edgeId++, nodeId, to))
      : box.inputs.map((from) => connector(box, edgeId++, from, nodeId));
  const next: Intersection =
    kind === 'input'
      ? { ...box, inputs: [...box.inputs, nodeId] }
      : { ...box, outputs: [...box.outputs, nodeId] };
  return {
    net: withBox({ ...net, nodes: [...net.nodes, node], edges: [...net.edges, ...edges] }, next),
    nodeId,
  };
}

/** The nodes of the given set that no remaining edge uses. */
function unused(edges: readonly RoadEdge[], candidates: readonly number[]): Set<number> {
  const used = new Set(edges.flatMap((edge) => [edge.a, edge.b]));
  return new Set(candidates.filter((node) => !used.has(node)));
}

export function removePort(net: RoadNetwork, id: number, node: number): RoadNetwork {
  const box = boxOf(net, id);
  if (!box || (!box.inputs.includes(node) && !box.outputs.includes(node))) return net;
  const ports = new Set([...box.inputs, ...box.outputs]);
  const edges = net.edges.filter(
    (edge) => !((edge.a === node && ports.has(edge.b)) || (edge.b === node && ports.has(edge.a))),
  );
  const next: Intersection = {
    ...box,
    inputs: box.inputs.filter((port) => port !== node),
    outputs: box.outputs.filter((port) => port !== node),
  };
  if (box.blocked) next.blocked = box.blocked.filter((pair) => pair.from !== node && pair.to !== node);
  const gone = unused(edges, [node]);
  return withBox({ ...net, nodes: net.nodes.filter((n) => !gone.has(n.id)), edges }, next);
}

export function deleteIntersection(net: RoadNetwork, id: number): RoadNetwork {
  const box = boxOf(net, id);
  if (!box) return net;
  const ports = new Set([...box.inputs, ...box.outputs]);
  const edges = net.edges.filter((edge) => !(ports.has(edge.a) && ports.has(edge.b)));
  const gone = unused(edges, [...ports]);
  return {
    ...net,
    nodes: net.nodes.filter((node) => !gone.has(node.id)),
    edges,
    intersections: net.intersections!.filter((other) => other.id !== id),
  };
}

export function updateIntersection(
  net: RoadNetwork,
  id: number,
  fields: { name?: string; speed?: number; light?: boolean },
): RoadNetwork {
  const box = boxOf(net, id);
  if (!box) return net;
  const ports = new Set([...box.inputs, ...box.outputs]);
  let edges = net.edges;
  if (fields.speed !== undefined) {
    const speed = writtenSpeed(fields.speed);
    edges = edges.map((edge) =>
      ports.has(edge.a) && ports.has(edge.b) ? normalEdge({ ...edge, speed }) : edge,
    );
  }
  let nodes = net.nodes;
  if (fields.light !== undefined) {
    const inputs = new Set(box.inputs);
    nodes = nodes.map((node) => {
      if (!inputs.has(node.id)) return node;
      const { light: _old, ...rest } = node;
      return fields.light ? { ...rest, light: true as const } : rest;
    });
  }
  const next: Intersection = { ...box, ...fields };
  if (next.name === '') delete next.name;
  return withBox({ ...net, nodes, edges }, next);
}
