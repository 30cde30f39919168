// Editor operations on points and road segments. Each takes a network and
// returns a new one; the given network is never changed.
import { edgeShape, paramAtDistance, projectOntoShape, roundTenth, type Point } from '../roadGeometry';
import { fitCubic, splitCubic } from '../curveTools';
import { isCurvedEdge, stopsArrivingAt, STOP_AT_A, STOP_AT_B } from '../roadNetwork';
import type { EdgeDirection, RoadEdge, RoadNetwork, RoadNode } from '../roadNetwork';
import {
  curveOrNone,
  edgeCubic,
  isJoined,
  joins,
  nextId,
  nodeMap,
  normalEdge,
  writtenSpeed,
  type EdgeFields,
} from './editRules';
import { withoutPorts } from './intersectionPorts';

export function addNode(net: RoadNetwork, x: number, y: number): { net: RoadNetwork; id: number } {
  const id = nextId(net.nodes);
  return { net: { ...net, nodes: [...net.nodes, { id, x: roundTenth(x), y: roundTenth(y) }] }, id };
}

function mapNode(net: RoadNetwork, id: number, change: (node: RoadNode) => RoadNode): RoadNetwork {
  if (!net.nodes.some((node) => node.id === id)) return net;
  return { ...net, nodes: net.nodes.map((node) => (node.id === id ? change(node) : node)) };
}

function mapEdges(
  net: RoadNetwork,
  ids: readonly number[],
  change: (edge: RoadEdge) => RoadEdge,
): RoadNetwork {
  const wanted = new Set(ids);
  if (!net.edges.some((edge) => wanted.has(edge.id))) return net;
  return { ...net, edges: net.edges.map((edge) => (wanted.has(edge.id) ? normalEdge(change(edge)) : edge)) };
}

export function moveNode(net: RoadNetwork, id: number, x: number, y: number): RoadNetwork {
  return mapNode(net, id, (node) => ({ ...node, x: roundTenth(x), y: roundTenth(y) }));
}

/** Fields as the editor writes them: the default speed is left out. */
function writtenFields(fields: EdgeFields): EdgeFields {
  return 'speed' in fields ? { ...fields, speed: writtenSpeed(fields.speed) } : fields;
}

export function addEdge(net: RoadNetwork, a: number, b: number, fields: EdgeFields = {}): RoadNetwork {
  const ids = nodeMap(net);
  if (a === b || !ids.has(a) || !ids.has(b) || isJoined(net, a, b)) return net;
  const edge = normalEdge({ ...writtenFields(fields), id: nextId(net.edges), a, b });
  return { ...net, edges: [...net.edges, edge] };
}

export function splitEdge(
  net: RoadNetwork,
  edgeId: number,
  x: number,
  y: number,
): { net: RoadNetwork; id: number } {
  const edge = net.edges.find((candidate) => candidate.id === edgeId);
  const nodes = nodeMap(net);
  if (!edge || !nodes.has(edge.a) || !nodes.has(edge.b)) return { net, id: -1 };
  const id = nextId(net.nodes);
  let at: Point = [roundTenth(x), roundTenth(y)];
  let firstCurve: RoadEdge['curve'];
  let secondCurve: RoadEdge['curve'];
  if (isCurvedEdge(edge)) {
    const shape = edgeShape(nodes.get(edge.a)!, nodes.get(edge.b)!, edge);
    const t = paramAtDistance(shape, projectOntoShape(shape, x, y).s);
    const [first, second] = splitCubic(edgeCubic(nodes, edge), t);
    at = [roundTenth(first[3][0]), roundTenth(first[3][1])];
    firstCurve = curveOrNone([first[0], first[1], first[2], at]);
    secondCurve = curveOrNone([at, second[1], second[2], second[3]]);
  }
  const stop = edge.stop ?? 0;
  const firstHalf = normalEdge({ ...edge, b: id, stop: stop & STOP_AT_A, curve: firstCurve });
  const secondHalf = normalEdge({
    ...edge,
    id: nextId(net.edges),
    a: id,
    stop: stop & STOP_AT_B,
    curve: secondCurve,
  });
  const edges = net.edges.flatMap((candidate) => (candidate === edge ? [firstHalf] : [candidate]));
  return {
    net: { ...net, nodes: [...net.nodes, { id, x: at[0], y: at[1] }], edges: [...edges, secondHalf] },
    id,
  };
}

/** Whether the edge may be driven from one of its ends to the other. */
function allows(edge: RoadEdge, from: number): boolean {
  const dir = edge.dir ?? 0;
  return dir === 0 || (dir === 1 ? edge.a === from : edge.b === from);
}

function otherEnd(edge: RoadEdge, node: number): number {
  return edge.a === node ? edge.b : edge.a;
}

/** The edge's points from one of its ends to the other. */
function pointsFrom(nodes: Map<number, RoadNode>, edge: RoadEdge, from: number): Point[] {
  const points = edgeShape(nodes.get(edge.a)!, nodes.get(edge.b)!, edge).pts.map((p): Point => [p[0], p[1]]);
  return edge.a === from ? points : points.reverse();
}

/** The one edge that replaces the node's two edges, or null when they may not be joined. */
function joinedEdge(net: RoadNetwork, node: number, first: RoadEdge, second: RoadEdge): RoadEdge | null {
  const u = otherEnd(first, node);
  const h = otherEnd(second, node);
  if (u === h || node === u || node === h || isJoined(net, u, h)) return null;
  const forward = allows(first, u) && allows(second, node);
  const backward = allows(second, h) && allows(first, node);
  if (!forward && !backward) return null;
  const dir: EdgeDirection = forward && backward ? 0 : forward ? 1 : -1;
  const stop = (stopsArrivingAt(first, u) ? STOP_AT_A : 0) | (stopsArrivingAt(second, h) ? STOP_AT_B : 0);
  let curve: RoadEdge['curve'];
  if (isCurvedEdge(first) || isCurvedEdge(second)) {
    const nodes = nodeMap(net);
    const points = [...pointsFrom(nodes, first, u), ...pointsFrom(nodes, second, node).slice(1)];
    curve = curveOrNone(fitCubic(points).cubic);
  }
  return normalEdge({
    id: first.id,
    a: u,
    b: h,
    dir,
    speed: first.speed ?? second.speed,
    name: first.name || second.name,
    stop,
    curve,
    roundabout: first.roundabout && second.roundabout ? true : undefined,
  });
}

export function deleteNode(net: RoadNetwork, id: number): RoadNetwork {
  if (!net.nodes.some((node) => node.id === id)) return net;
  const touching = net.edges.filter((edge) => edge.a === id || edge.b === id);
  const joined = touching.length === 2 ? joinedEdge(net, id, touching[0], touching[1]) : null;
  const edges = net.edges.flatMap((edge) => {
    if (edge === touching[0] && joined) return [joined];
    return edge.a === id || edge.b === id ? [] : [edge];
  });
  return withoutPorts({ ...net, nodes: net.nodes.filter((node) => node.id !== id), edges }, new Set([id]));
}

export function deleteEdges(net: RoadNetwork, ids: readonly number[]): RoadNetwork {
  const gone = new Set(ids);
  const edges = net.edges.filter((edge) => !gone.has(edge.id));
  if (edges.length === net.edges.length) return net;
  const used = new Set(edges.flatMap((edge) => [edge.a, edge.b]));
  const orphans = new Set(
    net.edges
      .filter((edge) => gone.has(edge.id))
      .flatMap((edge) => [edge.a, edge.b])
      .filter((n) => !used.has(n)),
  );
  return withoutPorts({ ...net, nodes: net.nodes.filter((node) => !orphans.has(node.id)), edges }, orphans);
}

export function mergeNodes(net: RoadNetwork, from: number, into: number): RoadNetwork {
  const nodes = nodeMap(net);
  const source = nodes.get(from);
  const target = nodes.get(into);
  if (!source || !target || from === into) return net;
  // Edges away from `from` all stay; a moved edge goes when it became a loop or its pair is already joined.
  const untouched = net.edges.filter((edge) => edge.a !== from && edge.b !== from);
  const movedKept: RoadEdge[] = [];
  for (const edge of net.edges) {
    if (edge.a !== from && edge.b !== from) continue;
    const moved = normalEdge({
      ...edge,
      a: edge.a === from ? into : edge.a,
      b: edge.b === from ? into : edge.b,
    });
    const taken = [...untouched, ...movedKept].some((other) => joins(other, moved.a, moved.b));
    if (moved.a !== moved.b && !taken) movedKept.push(moved);
  }
  const movedById = new Map(movedKept.map((edge) => [edge.id, edge]));
  const edges = net.edges.flatMap((edge) => {
    if (edge.a !== from && edge.b !== from) return [edge];
    const moved = movedById.get(edge.id);
    return moved ? [moved] : [];
  });
  const merged: RoadNode = { ...target };
  if (!target.light && source.light) merged.light = true;
  if (!target.guide && source.guide) merged.guide = source.guide;
  const remaining = net.nodes
    .filter((node) => node.id !== from)
    .map((node) => (node.id === into ? merged : node));
  return withoutPorts({ ...net, nodes: remaining, edges }, new Set([from]), into);
}

export function setEdgeFields(net: RoadNetwork, ids: readonly number[], fields: EdgeFields): RoadNetwork {
  const written = writtenFields(fields);
  return mapEdges(net, ids, (edge) => ({ ...edge, ...written }));
}

export function flipOneWay(net: RoadNetwork, ids: readonly number[]): RoadNetwork {
  return mapEdges(net, ids, (edge) => (edge.dir ? { ...edge, dir: edge.dir === 1 ? -1 : 1 } : edge));
}

export function setCurve(
  net: RoadNetwork,
  ids: readonly number[],
  curve: RoadEdge['curve'] | undefined,
): RoadNetwork {
  return mapEdges(net, ids, (edge) => ({ ...edge, curve }));
}

export function toggleLight(net: RoadNetwork, nodeId: number): RoadNetwork {
  return mapNode(net, nodeId, ({ light, ...rest }) => (light ? rest : { ...rest, light: true }));
}

export function setGuide(
  net: RoadNetwork,
  nodeId: number,
  guide: RoadNode['guide'] | undefined,
): RoadNetwork {
  return mapNode(net, nodeId, ({ guide: _old, ...rest }) => (guide ? { ...rest, guide } : rest));
}

export function toggleStop(net: RoadNetwork, edgeId: number, end: 'a' | 'b'): RoadNetwork {
  const bit = end === 'a' ? STOP_AT_A : STOP_AT_B;
  return mapEdges(net, [edgeId], (edge) => ({ ...edge, stop: (edge.stop ?? 0) ^ bit }));
}
