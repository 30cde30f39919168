// Editor operations on a roundabout's ring: laying one out, moving, scaling
// and rounding its points, deleting points or the whole roundabout. Each
// takes a network and returns a new one; rings are rounded after every change.
import { roundTenth, type Point } from '../roadGeometry';
import type { RoadEdge, RoadNetwork, RoadNode } from '../roadNetwork';
import { nextId, nodeMap, normalEdge, writtenSpeed } from './editRules';
import { withoutPorts } from './intersectionPorts';
import { roundRing } from './ringCurve';
import { closedRing, findRoundabouts, type Roundabout } from './roundabouts';

export const RING_SPEED_KMH = 30;
export const MIN_RING_RADIUS_PX = 12;
const NEW_RING_POINTS = 6;
/** Fewer ring points than this would be no ring. */
export const MIN_RING_POINTS = 3;

/** The ring rounded, looked up by its key in the network. */
export function rounded(net: RoadNetwork, key: number): RoadNetwork {
  const ring = closedRing(net, key);
  return ring ? roundRing(net, ring) : net;
}

/** The network with its ring running through `order`, keeping an edge's id wherever its a → b stays. */
export function rebuildRing(
  net: RoadNetwork,
  ring: Roundabout,
  order: readonly number[],
): { net: RoadNetwork; key: number } {
  const edges = new Map(net.edges.map((edge) => [edge.id, edge]));
  const old = ring.ringEdges.map((id) => edges.get(id)!);
  const template = edges.get(ring.key)!;
  let id = nextId(net.edges);
  const kept = new Set<RoadEdge>();
  const added: RoadEdge[] = [];
  order.forEach((a, k) => {
    const b = order[(k + 1) % order.length];
    const same = old.find((edge) => edge.a === a && edge.b === b);
    if (same) kept.add(same);
    else added.push(normalEdge({ ...template, id: id++, a, b, curve: undefined, stop: undefined }));
  });
  const oldIds = new Set(ring.ringEdges);
  const rest = net.edges.filter((edge) => !oldIds.has(edge.id) || kept.has(edge));
  const key = Math.min(...[...kept, ...added].map((edge) => edge.id));
  return { net: { ...net, edges: [...rest, ...added] }, key };
}

/** The network without the given points and the edges that touch them. */
export function withoutNodes(net: RoadNetwork, gone: ReadonlySet<number>): RoadNetwork {
  if (gone.size === 0) return net;
  const nodes = net.nodes.filter((node) => !gone.has(node.id));
  const edges = net.edges.filter((edge) => !gone.has(edge.a) && !gone.has(edge.b));
  return withoutPorts({ ...net, nodes, edges }, gone);
}

const isJunction = (net: RoadNetwork, ring: Roundabout, node: number) => {
  const arms = new Set(ring.armEdges);
  return net.edges.some((edge) => arms.has(edge.id) && (edge.a === node || edge.b === node));
};

/**
 * The network without the given arm edges, the ring points they leave
 * without an arm (while the ring keeps three) and, unless kept, the outside
 * points nothing else uses.
 */
export function withoutArmEdges(
  net: RoadNetwork,
  ring: Roundabout,
  ids: ReadonlySet<number>,
  keepPorts = false,
): { net: RoadNetwork; key: number } {
  const removed = net.edges.filter((edge) => ids.has(edge.id));
  const edges = net.edges.filter((edge) => !ids.has(edge.id));
  const used = new Set(edges.flatMap((edge) => [edge.a, edge.b]));
  const onRing = new Set(ring.ringNodes);
  const outside = removed.flatMap((edge) => [edge.a, edge.b]).filter((id) => !onRing.has(id));
  const ports = new Set(keepPorts ? [] : outside.filter((id) => !used.has(id)));
  let left: RoadNetwork = { ...net, edges };
  const junctions = new Set(removed.flatMap((edge) => [edge.a, edge.b]).filter((id) => onRing.has(id)));
  const dropped = new Set<number>();
  for (const node of junctions) {
    if (ring.ringNodes.length - dropped.size > MIN_RING_POINTS && !isJunction(left, ring, node))
      dropped.add(node);
  }
  const rebuilt = rebuildRing(
    left,
    ring,
    ring.ringNodes.filter((id) => !dropped.has(id)),
  );
  left = withoutNodes(rebuilt.net, new Set([...dropped, ...ports]));
  return { net: rounded(left, rebuilt.key), key: rebuilt.key };
}

export function createRoundabout(
  net: RoadNetwork,
  cx: number,
  cy: number,
  r: number,
  name?: string,
): { net: RoadNetwork; key: number } {
  const radius = Math.max(MIN_RING_RADIUS_PX, r);
  const firstNode = nextId(net.nodes);
  const firstEdge = nextId(net.edges);
  const nodes: RoadNode[] = [];
  const edges: RoadEdge[] = [];
  for (let i = 0; i < NEW_RING_POINTS; i++) {
    // Bearings 0, −60, −120 … run counter-clockwise on the map, the way the ring is driven.
    const bearing = (-i * 2 * Math.PI) / NEW_RING_POINTS;
    nodes.push({
      id: firstNode + i,
      x: roundTenth(cx + radius * Math.sin(bearing)),
      y: roundTenth(cy - radius * Math.cos(bearing)),
    });
    edges.push(
      normalEdge({
        id: firstEdge + i,
        a: firstNode + i,
        b: firstNode + ((i + 1) % NEW_RING_POINTS),
        dir: 1,
        roundabout: true,
        speed: RING_SPEED_KMH,
        name,
      }),
    );
  }
  const built = { ...net, nodes: [...net.nodes, ...nodes], edges: [...net.edges, ...edges] };
  return { net: rounded(built, firstEdge), key: firstEdge };
}

export function moveRingNode(
  net: RoadNetwork,
  roundabout: Roundabout,
  node: number,
  x: number,
  y: number,
): RoadNetwork {
  const ring = closedRing(net, roundabout.key);
  if (!ring || !ring.ringNodes.includes(node)) return net;
  const nodes = net.nodes.map((candidate) =>
    candidate.id === node ? { ...candidate, x: roundTenth(x), y: roundTenth(y) } : candidate,
  );
  return rounded({ ...net, nodes }, ring.key);
}

/** The outside point of each arm edge, by the ring point it leaves from. */
function portsByRingNode(net: RoadNetwork, ring: Roundabout): Map<number, number[]> {
  const arms = new Set(ring.armEdges);
  const onRing = new Set(ring.ringNodes);
  const ports = new Map<number, number[]>();
  for (const edge of net.edges) {
    if (!arms.has(edge.id)) continue;
    const [at, port] = onRing.has(edge.a) ? [edge.a, edge.b] : [edge.b, edge.a];
    ports.set(at, [...(ports.get(at) ?? []), port]);
  }
  return ports;
}

/** The network with ring points placed anew and each arm's outside points moved by the same offset as its ring point. */
function placeRing(net: RoadNetwork, ring: Roundabout, place: (p: Point) => Point): RoadNetwork {
  const byId = nodeMap(net);
  const moves = new Map<number, Point>();
  for (const [at, ports] of portsByRingNode(net, ring)) {
    const node = byId.get(at)!;
    const [x, y] = place([node.x, node.y]);
    for (const port of ports) if (!moves.has(port)) moves.set(port, [x - node.x, y - node.y]);
  }
  const onRing = new Set(ring.ringNodes);
  const nodes = net.nodes.map((node) => {
    const offset = moves.get(node.id);
    const [x, y] = onRing.has(node.id)
      ? place([node.x, node.y])
      : offset
        ? [node.x + offset[0], node.y + offset[1]]
        : [node.x, node.y];
    return x === node.x && y === node.y ? node : { ...node, x: roundTenth(x), y: roundTenth(y) };
  });
  return { ...net, nodes };
}

export function updateRoundabout(
  net: RoadNetwork,
  roundabout: Roundabout,
  fields: { speed?: number; name?: string; r?: number },
): RoadNetwork {
  const ring = closedRing(net, roundabout.key);
  if (!ring) return net;
  const ringIds = new Set(ring.ringEdges);
  const armIds = new Set(ring.armEdges);
  const scale = fields.r === undefined ? 1 : Math.max(MIN_RING_RADIUS_PX, fields.r) / ring.r;
  const edges = net.edges.map((edge) => {
    if (!ringIds.has(edge.id) && !armIds.has(edge.id)) return edge;
    const next: RoadEdge = { ...edge };
    if (fields.speed !== undefined) next.speed = writtenSpeed(fields.speed);
    if (fields.name !== undefined && ringIds.has(edge.id)) next.name = fields.name || undefined;
    // A connector keeps its shape, scaled with its two ends.
    if (armIds.has(edge.id) && edge.curve && scale !== 1)
      next.curve = edge.curve.map((value) => value * scale) as RoadEdge['curve'];
    return normalEdge(next);
  });
  let changed: RoadNetwork = { ...net, edges };
  if (scale !== 1) {
    const outside = new Set([...portsByRingNode(net, ring).values()].flat());
    const about = (p: Point): Point => [
      ring.cx + (p[0] - ring.cx) * scale,
      ring.cy + (p[1] - ring.cy) * scale,
    ];
    const onRing = new Set(ring.ringNodes);
    changed = {
      ...changed,
      nodes: changed.nodes.map((node) => {
        if (!onRing.has(node.id) && !outside.has(node.id)) return node;
        const [x, y] = about([node.x, node.y]);
        return { ...node, x: roundTenth(x), y: roundTenth(y) };
      }),
    };
  }
  return rounded(changed, ring.key);
}

export function makeCircular(net: RoadNetwork, roundabout: Roundabout): RoadNetwork {
  const ring = closedRing(net, roundabout.key);
  if (!ring) return net;
  const onCircle = (p: Point): Point => {
    const dx = p[0] - ring.cx;
    const dy = p[1] - ring.cy;
    const size = Math.hypot(dx, dy) || 1;
    return [ring.cx + (dx / size) * ring.r, ring.cy + (dy / size) * ring.r];
  };
  return rounded(placeRing(net, ring, onCircle), ring.key);
}

export function deleteRingNode(net: RoadNetwork, roundabout: Roundabout, node: number): RoadNetwork {
  const ring = closedRing(net, roundabout.key);
  if (!ring || !ring.ringNodes.includes(node)) return net;
  if (isJunction(net, ring, node)) {
    const arms = new Set(ring.armEdges);
    const side = net.edges.filter((edge) => arms.has(edge.id) && (edge.a === node || edge.b === node));
    return withoutArmEdges(net, ring, new Set(side.map((edge) => edge.id))).net;
  }
  if (ring.ringNodes.length <= MIN_RING_POINTS) return net;
  const rebuilt = rebuildRing(
    net,
    ring,
    ring.ringNodes.filter((id) => id !== node),
  );
  return rounded(withoutNodes(rebuilt.net, new Set([node])), rebuilt.key);
}

export function deleteRoundabout(net: RoadNetwork, roundabout: Roundabout): RoadNetwork {
  const ring = findRoundabouts(net).find((candidate) => candidate.key === roundabout.key);
  if (!ring) return net;
  const gone = new Set([...ring.ringEdges, ...ring.armEdges]);
  const edges = net.edges.filter((edge) => !gone.has(edge.id));
  const used = new Set(edges.flatMap((edge) => [edge.a, edge.b]));
  const ports = [...portsByRingNode(net, ring).values()].flat().filter((id) => !used.has(id));
  return withoutNodes({ ...net, edges }, new Set([...ring.ringNodes, ...ports]));
}
