// The rules every editor operation follows when it writes a network: rounded
// positions, fresh ids, the default speed left out and edges in normal form.
import { cubicOf, roundTenth, type Cubic, type Point } from '../roadGeometry';
import { curveOffsets } from '../curveTools';
import {
  DEFAULT_SPEED_KMH,
  isCurvedEdge,
  type RoadEdge,
  type RoadNetwork,
  type RoadNode,
} from '../roadNetwork';

/** Fields of an edge an operation may set besides its ends. */
export type EdgeFields = Partial<Omit<RoadEdge, 'id' | 'a' | 'b'>>;

/** A cubic whose inner control points lie this close to the chord is drawn as a straight line. */
const STRAIGHT_TOLERANCE_PX = 0.5;

export function nextId(items: readonly { id: number }[] | undefined): number {
  let max = -1;
  for (const item of items ?? []) max = Math.max(max, item.id);
  return max + 1;
}

/** The speed to write for a chosen one: the default is never written. */
export function writtenSpeed(speed: number | undefined): number | undefined {
  return speed === undefined || speed === DEFAULT_SPEED_KMH ? undefined : speed;
}

/** The edge with only the fields the format keeps, curve values rounded. */
export function normalEdge(edge: RoadEdge): RoadEdge {
  const out: RoadEdge = { id: edge.id, a: edge.a, b: edge.b };
  if (edge.dir) out.dir = edge.dir;
  if (edge.speed !== undefined) out.speed = edge.speed;
  if (edge.name) out.name = edge.name;
  if (edge.stop) out.stop = edge.stop;
  if (edge.curve) {
    const curve = edge.curve.map(roundTenth) as RoadEdge['curve'];
    if (isCurvedEdge({ ...out, curve })) out.curve = curve;
  }
  if (edge.roundabout) out.roundabout = true;
  return out;
}

function distanceToLine(p: Point, a: Point, b: Point): number {
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  const len = Math.hypot(dx, dy);
  if (len === 0) return Math.hypot(p[0] - a[0], p[1] - a[1]);
  return Math.abs((p[0] - a[0]) * dy - (p[1] - a[1]) * dx) / len;
}

/** The stored offsets of a cubic, or none when it is as good as straight. */
export function curveOrNone(cubic: Cubic): RoadEdge['curve'] | undefined {
  const [p0, p1, p2, p3] = cubic;
  if (
    distanceToLine(p1, p0, p3) <= STRAIGHT_TOLERANCE_PX &&
    distanceToLine(p2, p0, p3) <= STRAIGHT_TOLERANCE_PX
  ) {
    return undefined;
  }
  return curveOffsets(cubic);
}

export function nodeMap(net: RoadNetwork): Map<number, RoadNode> {
  return new Map(net.nodes.map((node) => [node.id, node]));
}

/** The edge's cubic; a straight edge as the cubic with handles at thirds of its chord. */
export function edgeCubic(nodes: Map<number, RoadNode>, edge: RoadEdge): Cubic {
  const a = nodes.get(edge.a)!;
  const b = nodes.get(edge.b)!;
  if (isCurvedEdge(edge)) return cubicOf(a, b, edge.curve!);
  const dx = (b.x - a.x) / 3;
  const dy = (b.y - a.y) / 3;
  return cubicOf(a, b, [dx, dy, -dx, -dy]);
}

export function joins(edge: RoadEdge, u: number, v: number): boolean {
  return (edge.a === u && edge.b === v) || (edge.a === v && edge.b === u);
}

export function isJoined(net: RoadNetwork, u: number, v: number): boolean {
  return net.edges.some((edge) => joins(edge, u, v));
}

/** The network with one optional list replaced, the list left out when it is empty and was absent before. */
export function withList<K extends 'places' | 'intersections'>(
  net: RoadNetwork,
  key: K,
  list: NonNullable<RoadNetwork[K]>,
): RoadNetwork {
  if (list.length === 0 && net[key] === undefined) return net;
  return { ...net, [key]: list };
}
