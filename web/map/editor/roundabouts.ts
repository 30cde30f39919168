// Roundabouts as the editor sees them: derived from the ring edges of a
// network each time they are needed, never stored.
import { bearingOf, edgeShape, roundTenth, type Point } from '../roadGeometry';
import type { RoadEdge, RoadNetwork } from '../roadNetwork';
import { nodeMap } from './editRules';

/** One street joined to the ring: its entry, its exit or both, by their outside nodes and ring nodes. */
export interface RoundaboutArm {
  /** Bearing from the centre to the middle of its outside nodes, rounded to 0.1. */
  angle: number;
  in?: number;
  inRing?: number;
  out?: number;
  outRing?: number;
}

export interface Roundabout {
  /** The smallest id of its ring edges. */
  key: number;
  cx: number;
  cy: number;
  r: number;
  /** In travel order, from the start of the smallest-id ring edge. */
  ringNodes: number[];
  ringEdges: number[];
  /** Edges that are no ring edges with exactly one end on the ring. */
  armEdges: number[];
  arms: RoundaboutArm[];
  /** The ring drawn as one polyline. */
  outline: Point[];
  speed?: number;
  name?: string;
}

function find(parent: Map<number, number>, id: number): number {
  let root = id;
  while (parent.get(root) !== root) root = parent.get(root)!;
  parent.set(id, root);
  return root;
}

/** Ring edges grouped by the points they share, each group sorted by id. */
function ringGroups(net: RoadNetwork): RoadEdge[][] {
  const nodes = nodeMap(net);
  const ring = net.edges.filter((edge) => edge.roundabout && nodes.has(edge.a) && nodes.has(edge.b));
  const parent = new Map<number, number>();
  for (const edge of ring) {
    if (!parent.has(edge.a)) parent.set(edge.a, edge.a);
    if (!parent.has(edge.b)) parent.set(edge.b, edge.b);
    parent.set(find(parent, edge.a), find(parent, edge.b));
  }
  const groups = new Map<number, RoadEdge[]>();
  for (const edge of ring) {
    const root = find(parent, edge.a);
    groups.set(root, [...(groups.get(root) ?? []), edge]);
  }
  return [...groups.values()].map((group) => group.sort((p, q) => p.id - q.id));
}

/** The walk along a → b from the smallest-id edge, then the edges it did not take. */
function ringOrder(group: RoadEdge[]): { walk: RoadEdge[]; rest: RoadEdge[] } {
  const walk = [group[0]];
  const seen = new Set([group[0].a]);
  let at = group[0].b;
  while (!seen.has(at)) {
    seen.add(at);
    const next = group.find((edge) => edge.a === at && !walk.includes(edge));
    if (!next) break;
    walk.push(next);
    at = next.b;
  }
  return { walk, rest: group.filter((edge) => !walk.includes(edge)) };
}

/** The centroid of a closed polygon, or null when it has no area. */
function polygonCentroid(points: Point[]): Point | null {
  let area = 0;
  let x = 0;
  let y = 0;
  for (let i = 0; i < points.length; i++) {
    const [x0, y0] = points[i];
    const [x1, y1] = points[(i + 1) % points.length];
    const cross = x0 * y1 - x1 * y0;
    area += cross;
    x += (x0 + x1) * cross;
    y += (y0 + y1) * cross;
  }
  if (Math.abs(area) < 1e-9) return null;
  return [x / (3 * area), y / (3 * area)];
}

/** Whether the arm edge carries traffic onto the ring, off it, or (two-way) both. */
function travel(edge: RoadEdge, ringEnd: number): { enters: boolean; leaves: boolean } {
  const dir = edge.dir ?? 0;
  if (dir === 0) return { enters: true, leaves: true };
  const arrivesAtB = dir === 1;
  const enters = arrivesAtB === (edge.b === ringEnd);
  return { enters, leaves: !enters };
}

interface ArmEdge {
  edge: RoadEdge;
  ring: number;
  outside: number;
}

/** Entries paired with the first exit met walking the ring backwards, up to another arm's ring node. */
function pairArms(ringNodes: number[], armEdges: ArmEdge[]): Omit<RoundaboutArm, 'angle'>[] {
  const index = new Map(ringNodes.map((id, i) => [id, i]));
  const byRingOrder = (p: ArmEdge, q: ArmEdge) =>
    index.get(p.ring)! - index.get(q.ring)! || p.edge.id - q.edge.id;
  const entries = armEdges.filter((arm) => travel(arm.edge, arm.ring).enters).sort(byRingOrder);
  const exits = armEdges.filter((arm) => travel(arm.edge, arm.ring).leaves).sort(byRingOrder);
  const armAt = new Set(armEdges.map((arm) => arm.ring));
  const paired = new Set<ArmEdge>();
  const arms: Omit<RoundaboutArm, 'angle'>[] = [];
  const n = ringNodes.length;
  for (const entry of entries) {
    const start = index.get(entry.ring)!;
    let exit: ArmEdge | undefined;
    for (let k = 0; k < n && !exit; k++) {
      const node = ringNodes[(start - k + n) % n];
      exit = exits.find((candidate) => candidate.ring === node && !paired.has(candidate));
      if (!exit && k > 0 && armAt.has(node)) break;
    }
    const arm: Omit<RoundaboutArm, 'angle'> = { in: entry.outside, inRing: entry.ring };
    if (exit) {
      paired.add(exit);
      arm.out = exit.outside;
      arm.outRing = exit.ring;
    }
    arms.push(arm);
  }
  for (const exit of exits) {
    if (!paired.has(exit) && !entries.includes(exit)) arms.push({ out: exit.outside, outRing: exit.ring });
  }
  return arms;
}

function roundaboutOf(net: RoadNetwork, group: RoadEdge[]): Roundabout | null {
  const nodes = nodeMap(net);
  const { walk, rest } = ringOrder(group);
  const ringNodes = walk.map((edge) => edge.a);
  for (const edge of rest) {
    for (const end of [edge.a, edge.b]) if (!ringNodes.includes(end)) ringNodes.push(end);
  }
  if (!ringNodes.includes(walk[walk.length - 1].b)) ringNodes.push(walk[walk.length - 1].b);
  if (ringNodes.length < 3) return null;
  const outline: Point[] = [];
  for (const edge of walk) {
    const pts = edgeShape(nodes.get(edge.a)!, nodes.get(edge.b)!, edge).pts;
    outline.push(...(outline.length ? pts.slice(1) : pts).map((p): Point => [p[0], p[1]]));
  }
  const ringPoints = ringNodes.map((id): Point => [nodes.get(id)!.x, nodes.get(id)!.y]);
  const mean: Point = [
    ringPoints.reduce((sum, p) => sum + p[0], 0) / ringPoints.length,
    ringPoints.reduce((sum, p) => sum + p[1], 0) / ringPoints.length,
  ];
  const [cx, cy] = polygonCentroid(outline) ?? mean;
  const r = ringPoints.reduce((sum, p) => sum + Math.hypot(p[0] - cx, p[1] - cy), 0) / ringPoints.length;
  const onRing = new Set(ringNodes);
  const armEdges: ArmEdge[] = net.edges
    .filter((edge) => !edge.roundabout && nodes.has(edge.a) && nodes.has(edge.b))
    .filter((edge) => onRing.has(edge.a) !== onRing.has(edge.b))
    .map((edge) => {
      const ring = onRing.has(edge.a) ? edge.a : edge.b;
      return { edge, ring, outside: ring === edge.a ? edge.b : edge.a };
    });
  const arms = pairArms(ringNodes, armEdges).map((arm): RoundaboutArm => {
    const outside = [arm.in, arm.out].filter((id) => id !== undefined).map((id) => nodes.get(id)!);
    const x = outside.reduce((sum, node) => sum + node.x, 0) / outside.length;
    const y = outside.reduce((sum, node) => sum + node.y, 0) / outside.length;
    return { angle: roundTenth(bearingOf(x - cx, y - cy)) % 360, ...arm };
  });
  arms.sort((p, q) => p.angle - q.angle);
  const first = group[0];
  const roundabout: Roundabout = {
    key: first.id,
    cx,
    cy,
    r,
    ringNodes,
    ringEdges: [...walk, ...rest].map((edge) => edge.id),
    armEdges: armEdges.map((arm) => arm.edge.id),
    arms,
    outline,
  };
  if (first.speed !== undefined) roundabout.speed = first.speed;
  if (first.name) roundabout.name = first.name;
  return roundabout;
}

export function findRoundabouts(net: RoadNetwork): Roundabout[] {
  return ringGroups(net)
    .map((group) => roundaboutOf(net, group))
    .filter((roundabout) => roundabout !== null);
}

/**
 * The roundabout of the network with the given key when its ring is one
 * closed a → b loop, the only shape the ring operations rebuild; null otherwise.
 */
export function closedRing(net: RoadNetwork, key: number): Roundabout | null {
  const roundabout = findRoundabouts(net).find((candidate) => candidate.key === key);
  if (!roundabout || roundabout.ringEdges.length !== roundabout.ringNodes.length) return null;
  const edges = new Map(net.edges.map((edge) => [edge.id, edge]));
  const n = roundabout.ringNodes.length;
  const closed = roundabout.ringEdges.every((id, k) => {
    const edge = edges.get(id)!;
    return edge.a === roundabout.ringNodes[k] && edge.b === roundabout.ringNodes[(k + 1) % n];
  });
  return closed ? roundabout : null;
}

/** The roundabout whose ring holds the node, or whose arm ends at it. */
export function roundaboutAt(net: RoadNetwork, node: number): Roundabout | undefined {
  const edges = new Map(net.edges.map((edge) => [edge.id, edge]));
  return findRoundabouts(net).find(
    (roundabout) =>
      roundabout.ringNodes.includes(node) ||
      roundabout.armEdges.some((id) => edges.get(id)!.a === node || edges.get(id)!.b === node),
  );
}
