// The arms of a roundabout: an entry and an exit joined to the ring by
// circular arcs that meet it along its tangent. Each operation takes a
// network and returns a new one.
import { edgeShape, roundTenth, type Point } from '../roadGeometry';
import { DEFAULT_SPEED_KMH, type RoadEdge, type RoadNetwork, type RoadNode } from '../roadNetwork';
import { nextId, nodeMap, writtenSpeed } from './editRules';
import { arcEnd, curveFrom, reversed, ringTangents, signedAngle, tangentCubic, unit } from './ringCurve';
import { ringPath, type RingPath } from './ringPath';
import { rebuildRing, rounded, withoutArmEdges, withoutNodes, MIN_RING_POINTS } from './roundaboutOps';
import { closedRing, roundaboutAt, type Roundabout, type RoundaboutArm } from './roundabouts';

/** The text key of the answer when a click falls inside another arm. */
export const ARM_TAKEN = 'settings.gps.armTaken';

/** Each side of an arm: an existing outside point, a new one, or none. */
export interface ArmPorts {
  in?: number | 'new';
  out?: number | 'new';
}

export interface ArmResult {
  net: RoadNetwork;
  key: number;
  taken?: typeof ARM_TAKEN;
}

const SCAN_STEPS = 48;
const BISECTIONS = 30;
/** Tangents turning more than this between ring points get a point between them. */
const DENSIFY_TURN_RAD = (75 * Math.PI) / 180;
const DENSIFY_ROUNDS = 4;

const armOffsets = (r: number) => ({ L: Math.max(15, 0.45 * r), w: Math.max(5, Math.min(12, 0.25 * r)) });

const position = (node: RoadNode): Point => [node.x, node.y];

/** The direction a street arrives at its end point, when exactly one edge ends there. */
function streetDirection(net: RoadNetwork, port: number, except: ReadonlySet<number>): Point | null {
  const touching = net.edges.filter((edge) => !except.has(edge.id) && (edge.a === port || edge.b === port));
  if (touching.length !== 1) return null;
  const edge = touching[0];
  const nodes = nodeMap(net);
  const pts = edgeShape(nodes.get(edge.a)!, nodes.get(edge.b)!, edge).pts;
  const [from, to] = edge.b === port ? [pts[pts.length - 2], pts[pts.length - 1]] : [pts[1], pts[0]];
  const direction = unit([to[0] - from[0], to[1] - from[1]]);
  return direction[0] === 0 && direction[1] === 0 ? null : direction;
}

/** Ring distances of the points that already carry an arm. */
function junctionDistances(net: RoadNetwork, ring: Roundabout, path: RingPath): number[] {
  const arms = new Set(ring.armEdges);
  const ends = new Set(net.edges.filter((edge) => arms.has(edge.id)).flatMap((edge) => [edge.a, edge.b]));
  return ring.ringNodes.flatMap((id, k) => (ends.has(id) ? [path.nodeAt[k]] : []));
}

/**
 * How far along the ring, from s0 in the direction `sign`, the circular arc
 * leaving `port` along `direction` meets the ring along its travel direction.
 */
function junctionDistance(
  path: RingPath,
  s0: number,
  sign: 1 | -1,
  port: Point,
  direction: Point,
  limit: number,
): number {
  const error = (s: number) => {
    const { p, t } = path.at(s0 + sign * s);
    const target: Point = [t[0] * sign, t[1] * sign];
    return signedAngle(arcEnd(port, direction, p), target);
  };
  let previous = error(0);
  for (let k = 1; k <= SCAN_STEPS; k++) {
    const s = (limit * k) / SCAN_STEPS;
    const current = error(s);
    // A jump across ±180° is the arc turning away, not a meeting.
    if (Math.sign(current) !== Math.sign(previous) && Math.abs(current - previous) < Math.PI) {
      let lo = (limit * (k - 1)) / SCAN_STEPS;
      let hi = s;
      let low = previous;
      for (let i = 0; i < BISECTIONS; i++) {
        const mid = (lo + hi) / 2;
        const value = error(mid);
        if (Math.sign(value) === Math.sign(low)) {
          lo = mid;
          low = value;
        } else hi = mid;
      }
      return (lo + hi) / 2;
    }
    previous = current;
  }
  return limit / 2;
}

interface Side {
  sign: 1 | -1;
  port: number;
  newPort?: RoadNode;
  at: Point;
  direction: Point;
  /** Ring distance of the junction from the ring's first point. */
  s: number;
  junction: Point;
}

/** Ring points kept when junctions come in at the given distances. */
function keptRingNodes(
  net: RoadNetwork,
  ring: Roundabout,
  path: RingPath,
  sides: Side[],
): { id: number; s: number }[] {
  const nodes = nodeMap(net);
  const arms = new Set(ring.armEdges);
  const junctions = new Set(
    net.edges.filter((edge) => arms.has(edge.id)).flatMap((edge) => [edge.a, edge.b]),
  );
  const { w } = armOffsets(ring.r);
  const candidates = ring.ringNodes.map((id, k) => ({ id, s: path.nodeAt[k] }));
  const exit = sides.find((side) => side.sign === -1);
  const entry = sides.find((side) => side.sign === 1);
  const between = (s: number) =>
    !!exit && !!entry && path.ahead(exit.s, s) > 0 && path.ahead(exit.s, s) < path.ahead(exit.s, entry.s);
  const near = (id: number) =>
    Math.min(
      ...sides.map((side) =>
        Math.hypot(nodes.get(id)!.x - side.junction[0], nodes.get(id)!.y - side.junction[1]),
      ),
    );
  const drops = candidates
    .filter(({ id, s }) => !junctions.has(id) && (between(s) || near(id) < 1.5 * w))
    .sort((p, q) => Number(between(q.s)) - Number(between(p.s)) || near(p.id) - near(q.id));
  const room = candidates.length + sides.length - MIN_RING_POINTS;
  const dropped = new Set(drops.slice(0, Math.max(0, room)).map(({ id }) => id));
  return candidates.filter(({ id }) => !dropped.has(id));
}

/** New ring points halfway along ring stretches whose tangents turn too much, in a few rounds. */
function densified(
  order: { id: number; p: Point }[],
  firstId: number,
  minChord: number,
): { id: number; p: Point }[] {
  let ring = order;
  let id = firstId;
  for (let round = 0; round < DENSIFY_ROUNDS; round++) {
    const points = ring.map(({ p }) => p);
    const tangents = ringTangents(points);
    const next: { id: number; p: Point }[] = [];
    ring.forEach((node, k) => {
      next.push(node);
      const j = (k + 1) % ring.length;
      // Points closer than an arm's side offset would only crowd a sharp corner.
      const chord = Math.hypot(points[j][0] - points[k][0], points[j][1] - points[k][1]);
      if (Math.abs(signedAngle(tangents[k], tangents[j])) <= DENSIFY_TURN_RAD || chord < minChord) return;
      const cubic = tangentCubic(points[k], points[j], tangents[k], tangents[j]);
      const mid: Point = [
        (cubic[0][0] + 3 * cubic[1][0] + 3 * cubic[2][0] + cubic[3][0]) / 8,
        (cubic[0][1] + 3 * cubic[1][1] + 3 * cubic[2][1] + cubic[3][1]) / 8,
      ];
      next.push({ id: id++, p: [roundTenth(mid[0]), roundTenth(mid[1])] });
    });
    if (next.length === ring.length) break;
    ring = next;
  }
  return ring;
}

export function addArm(
  net: RoadNetwork,
  roundabout: Roundabout,
  x: number,
  y: number,
  ports: ArmPorts = { in: 'new', out: 'new' },
): ArmResult {
  const ring = closedRing(net, roundabout.key);
  const unchanged = { net, key: roundabout.key };
  if (!ring || (ports.in === undefined && ports.out === undefined)) return unchanged;
  const nodes = nodeMap(net);
  const path = ringPath(net, ring);
  const s0 = path.project(x, y);
  for (const arm of ring.arms) {
    if (arm.inRing === undefined || arm.outRing === undefined) continue;
    const from = path.nodeAt[ring.ringNodes.indexOf(arm.outRing)];
    const to = path.nodeAt[ring.ringNodes.indexOf(arm.inRing)];
    const inside = path.ahead(from, s0);
    if (inside > 0 && inside < path.ahead(from, to)) return { ...unchanged, taken: ARM_TAKEN };
  }
  const { p, t } = path.at(s0);
  const outward: Point = [t[1], -t[0]];
  const n: Point =
    (p[0] - ring.cx) * outward[0] + (p[1] - ring.cy) * outward[1] >= 0 ? outward : [-t[1], t[0]];
  const { L, w } = armOffsets(ring.r);
  const searchLength = Math.min(0.3 * path.total, 3 * L + 2 * w);
  const junctionsAt = junctionDistances(net, ring, path);
  const ringNodes = new Set(ring.ringNodes);
  let nodeId = nextId(net.nodes);
  const sides: Side[] = [];
  for (const [sign, wanted] of [
    [1, ports.in],
    [-1, ports.out],
  ] as const) {
    if (wanted === undefined) continue;
    if (wanted !== 'new' && (!nodes.has(wanted) || ringNodes.has(wanted))) return unchanged;
    const newPort: RoadNode | undefined =
      wanted === 'new'
        ? {
            id: nodeId++,
            x: roundTenth(p[0] + n[0] * L + sign * t[0] * w),
            y: roundTenth(p[1] + n[1] * L + sign * t[1] * w),
          }
        : undefined;
    const at = newPort ? position(newPort) : position(nodes.get(wanted as number)!);
    const direction =
      (newPort ? null : streetDirection(net, wanted as number, new Set())) ?? ([-n[0], -n[1]] as Point);
    const free = junctionsAt
      .map((s) => (sign === 1 ? path.ahead(s0, s) : path.ahead(s, s0)))
      .filter((d) => d > 0);
    let limit = searchLength;
    if (free.length) {
      const nearest = Math.min(...free);
      limit = Math.min(limit, Math.max(0.5 * w, nearest - Math.max(w, 0.2 * nearest)));
    }
    const s = s0 + sign * junctionDistance(path, s0, sign, at, direction, limit);
    const { p: q } = path.at(s);
    sides.push({
      sign,
      port: newPort ? newPort.id : (wanted as number),
      newPort,
      at,
      direction,
      s: ((s % path.total) + path.total) % path.total,
      junction: [roundTenth(q[0]), roundTenth(q[1])],
    });
  }
  // The ring in travel order from its first point, with the new junctions in their places.
  const kept = keptRingNodes(net, ring, path, sides);
  const junctionIds = sides.map(() => nodeId++);
  const order = [
    ...kept.map(({ id, s }) => ({ id, s, p: position(nodes.get(id)!) })),
    ...sides.map((side, i) => ({ id: junctionIds[i], s: side.s, p: side.junction })),
  ].sort((p, q) => p.s - q.s);
  const dense = densified(order, nodeId, w);
  const known = new Set(net.nodes.map((node) => node.id));
  const addedNodes: RoadNode[] = [
    ...sides.flatMap((side) => (side.newPort ? [side.newPort] : [])),
    ...dense.filter(({ id }) => !known.has(id)).map(({ id, p: [x, y] }) => ({ id, x, y })),
  ];
  const dropped = new Set(ring.ringNodes.filter((id) => !dense.some((node) => node.id === id)));
  const rebuilt = rebuildRing(
    { ...net, nodes: [...net.nodes, ...addedNodes] },
    ring,
    dense.map(({ id }) => id),
  );
  const ringNet = withoutNodes(rebuilt.net, dropped);
  let edgeId = nextId(ringNet.edges);
  const speed = writtenSpeed(ring.speed ?? DEFAULT_SPEED_KMH);
  const connectors = sides.map((side, i): RoadEdge => {
    const junction = junctionIds[i];
    const arc = tangentCubic(
      side.at,
      side.junction,
      side.direction,
      arcEnd(side.at, side.direction, side.junction),
    );
    const edge: RoadEdge =
      side.sign === 1
        ? { id: edgeId++, a: side.port, b: junction, dir: 1, speed }
        : { id: edgeId++, a: junction, b: side.port, dir: 1, speed };
    return side.sign === 1 ? curveFrom(edge, side.port, arc) : curveFrom(edge, junction, reversed(arc));
  });
  const built = { ...ringNet, edges: [...ringNet.edges, ...connectors] };
  return { net: rounded(built, rebuilt.key), key: rebuilt.key };
}

/** The arm's edges: the entry from its outside point and the exit to its outside point. */
function armEdgeIds(net: RoadNetwork, ring: Roundabout, arm: RoundaboutArm): Set<number> {
  const arms = new Set(ring.armEdges);
  const joins = (edge: RoadEdge, outside?: number, at?: number) =>
    outside !== undefined && ((edge.a === outside && edge.b === at) || (edge.b === outside && edge.a === at));
  return new Set(
    net.edges
      .filter((edge) => arms.has(edge.id))
      .filter((edge) => joins(edge, arm.in, arm.inRing) || joins(edge, arm.out, arm.outRing))
      .map((edge) => edge.id),
  );
}

export function removeArm(net: RoadNetwork, roundabout: Roundabout, index: number): RoadNetwork {
  const ring = closedRing(net, roundabout.key);
  const arm = ring?.arms[index];
  if (!ring || !arm) return net;
  return withoutArmEdges(net, ring, armEdgeIds(net, ring, arm)).net;
}

/** The ring distances where an arm begins (its exit) and ends (its entry) in travel order. */
function armSpan(ring: Roundabout, path: RingPath, arm: RoundaboutArm): { from: number; to: number } {
  const at = (node: number) => path.nodeAt[ring.ringNodes.indexOf(node)];
  const from = at(arm.outRing ?? arm.inRing!);
  return { from, to: at(arm.inRing ?? arm.outRing!) };
}

/** Which sides an arm is built with again. */
export interface ArmSides {
  in: boolean;
  out: boolean;
}

export function refitArm(
  net: RoadNetwork,
  roundabout: Roundabout,
  index: number,
  sides?: ArmSides,
): RoadNetwork {
  const ring = closedRing(net, roundabout.key);
  const arm = ring?.arms[index];
  if (!ring || !arm) return net;
  const wanted = sides ?? { in: arm.in !== undefined, out: arm.out !== undefined };
  const ports: ArmPorts = {
    in: wanted.in ? (arm.in ?? 'new') : undefined,
    out: wanted.out ? (arm.out ?? 'new') : undefined,
  };
  const path = ringPath(net, ring);
  const { from, to } = armSpan(ring, path, arm);
  const { p: middle } = path.at(from + path.ahead(from, to) / 2);
  const detached = withoutArmEdges(net, ring, armEdgeIds(net, ring, arm), true);
  const result = addArm(detached.net, { ...ring, key: detached.key }, middle[0], middle[1], ports);
  return result.taken ? net : result.net;
}

export function refitArms(net: RoadNetwork, roundabout: Roundabout, index?: number): RoadNetwork {
  if (index !== undefined) return refitArm(net, roundabout, index);
  const ring = closedRing(net, roundabout.key);
  if (!ring) return net;
  let current = net;
  for (const arm of ring.arms) {
    // Keys and arm order change as arms move; an arm is found again by its outside points.
    const port = (arm.in ?? arm.out)!;
    const now = roundaboutAt(current, port);
    const at = now?.arms.findIndex((candidate) => candidate.in === arm.in && candidate.out === arm.out);
    if (now && at !== undefined && at >= 0) current = refitArm(current, now, at);
  }
  return current;
}

export function addArmInLargestGap(net: RoadNetwork, roundabout: Roundabout): ArmResult {
  const ring = closedRing(net, roundabout.key);
  if (!ring) return { net, key: roundabout.key };
  const path = ringPath(net, ring);
  const spans = ring.arms.map((arm) => armSpan(ring, path, arm)).sort((p, q) => p.from - q.from);
  let middle = path.total / 2;
  let widest = -1;
  spans.forEach((span, i) => {
    const next = spans[(i + 1) % spans.length];
    const gap = path.ahead(span.to, next.from) || path.total;
    if (gap > widest) {
      widest = gap;
      middle = span.to + gap / 2;
    }
  });
  const { p } = path.at(middle);
  return addArm(net, ring, p[0], p[1]);
}

/** The arm edge at an outside point, with its roundabout. */
function connectorAt(net: RoadNetwork, port: number): { ring: Roundabout; edge: RoadEdge } | null {
  const found = roundaboutAt(net, port);
  const ring = found && closedRing(net, found.key);
  if (!ring || ring.ringNodes.includes(port)) return null;
  const arms = new Set(ring.armEdges);
  const edge = net.edges.find(
    (candidate) => arms.has(candidate.id) && (candidate.a === port || candidate.b === port),
  );
  return edge ? { ring, edge } : null;
}

export function refitPortCurve(net: RoadNetwork, node: number): RoadNetwork {
  const found = connectorAt(net, node);
  if (!found) return net;
  const { ring, edge } = found;
  const nodes = nodeMap(net);
  const junction = edge.a === node ? edge.b : edge.a;
  const port = position(nodes.get(node)!);
  const at = position(nodes.get(junction)!);
  const inward = unit([ring.cx - at[0], ring.cy - at[1]]);
  const direction = streetDirection(net, node, new Set([edge.id])) ?? inward;
  const arc = tangentCubic(port, at, direction, arcEnd(port, direction, at));
  const edges = net.edges.map((candidate) => (candidate === edge ? curveFrom(edge, node, arc) : candidate));
  return rounded({ ...net, edges }, ring.key);
}

/** The direction a street drawn from `from` to `to` must have when one end is an arm's outside point. */
export function connectDirection(
  roundabouts: readonly Roundabout[],
  from: number,
  to: number,
): 1 | -1 | undefined {
  const arms = roundabouts.flatMap((roundabout) => roundabout.arms);
  const entry = (id: number) => arms.some((arm) => arm.in === id);
  const exit = (id: number) => arms.some((arm) => arm.out === id);
  if (entry(to) || exit(from)) return 1;
  if (exit(to) || entry(from)) return -1;
  return undefined;
}
