// The curves of a roundabout: tangents at the ring points, ring edges as
// cubics that leave and reach their points along those tangents, and the
// circular arcs that join an arm to the ring.
import { roundTenth, type Cubic, type Point } from '../roadGeometry';
import type { RoadEdge, RoadNetwork } from '../roadNetwork';
import { curveOffsets } from '../curveTools';
import { edgeCubic, nodeMap, normalEdge } from './editRules';
import type { Roundabout } from './roundabouts';

/** Beyond this angle between tangent and chord the handle stops growing. */
const MAX_HANDLE_ANGLE_RAD = (80 * Math.PI) / 180;
/** Handle lengths tried, nearest to the exact one first. */
const HANDLE_STRETCH_PERCENT = [0, ...Array.from({ length: 10 }, (_, i) => [i + 1, -(i + 1)]).flat()];

export const unit = (v: Point): Point => {
  const size = Math.hypot(v[0], v[1]);
  return size > 0 ? [v[0] / size, v[1] / size] : [0, 0];
};
const sub = (p: Point, q: Point): Point => [p[0] - q[0], p[1] - q[1]];
const dot = (v: Point, w: Point) => v[0] * w[0] + v[1] * w[1];
const cross = (v: Point, w: Point) => v[0] * w[1] - v[1] * w[0];

/** Signed angle in radians that turns v onto w. */
export function signedAngle(v: Point, w: Point): number {
  return Math.atan2(cross(v, w), dot(v, w));
}

/**
 * The tangent at each point of a closed ring: perpendicular to the radius of
 * the circle through its two neighbours, pointing from the previous to the next.
 */
export function ringTangents(points: readonly Point[]): Point[] {
  const n = points.length;
  return points.map((p, i) => {
    const prev = points[(i - 1 + n) % n];
    const next = points[(i + 1) % n];
    const chord = unit(sub(next, prev));
    const a = sub(prev, p);
    const b = sub(next, p);
    const d = 2 * cross(a, b);
    if (Math.abs(d) < 1e-9 * Math.max(1, dot(a, a) + dot(b, b))) return chord;
    // The circle's centre relative to p.
    const aa = dot(a, a);
    const bb = dot(b, b);
    const centre: Point = [(b[1] * aa - a[1] * bb) / d, (a[0] * bb - b[0] * aa) / d];
    const tangent = unit([centre[1], -centre[0]]);
    return dot(tangent, chord) >= 0 ? tangent : [-tangent[0], -tangent[1]];
  });
}

function handleLength(chord: Point, tangent: Point): number {
  const theta = Math.min(Math.abs(signedAngle(tangent, chord)), MAX_HANDLE_ANGLE_RAD);
  const cos = Math.cos(theta / 2);
  return Math.hypot(chord[0], chord[1]) / (3 * cos * cos);
}

/**
 * A handle along `direction` of about `length` (within 10 %) whose offsets,
 * stored to 0.1 px, point along the direction as closely as they can: on
 * short handles the rounding alone would turn a curve off the ring's tangent.
 */
function handle(direction: Point, length: number): Point {
  let best: Point = [0, 0];
  let bestError = Infinity;
  for (const percent of HANDLE_STRETCH_PERCENT) {
    const size = length * (1 + percent / 100);
    const offset: Point = [roundTenth(direction[0] * size), roundTenth(direction[1] * size)];
    const error = Math.abs(signedAngle(offset, direction));
    if (error < bestError - 1e-12) {
      best = offset;
      bestError = error;
    }
  }
  return best;
}

/** The cubic from p to q that leaves p along `start` and reaches q along `end`; a circular arc when they allow one. */
export function tangentCubic(p: Point, q: Point, start: Point, end: Point): Cubic {
  const chord = sub(q, p);
  const h0 = handle(start, handleLength(chord, start));
  const h1 = handle(end, handleLength(chord, end));
  return [p, [p[0] + h0[0], p[1] + h0[1]], [q[0] - h1[0], q[1] - h1[1]], q];
}

/** The direction in which the circular arc that leaves p along `start` arrives at q. */
export function arcEnd(p: Point, start: Point, q: Point): Point {
  const chord = unit(sub(q, p));
  const k = 2 * dot(start, chord);
  return [k * chord[0] - start[0], k * chord[1] - start[1]];
}

export function reversed(cubic: Cubic): Cubic {
  return [cubic[3], cubic[2], cubic[1], cubic[0]];
}

/**
 * The edge with a cubic drawn from `from` to its other end. Ring curves are
 * kept even when nearly straight, so the ring leaves each point along its tangent.
 */
export function curveFrom(edge: RoadEdge, from: number, cubic: Cubic): RoadEdge {
  return normalEdge({ ...edge, curve: curveOffsets(edge.a === from ? cubic : reversed(cubic)) });
}

/**
 * The ring's edges rebuilt as cubics along the ring tangents, and every
 * one-way arm edge bent so that it meets the ring along the tangent there.
 */
export function roundRing(net: RoadNetwork, roundabout: Roundabout): RoadNetwork {
  const nodes = nodeMap(net);
  const { ringNodes, ringEdges } = roundabout;
  const points = ringNodes.map((id): Point => [nodes.get(id)!.x, nodes.get(id)!.y]);
  const tangents = ringTangents(points);
  const index = new Map(ringNodes.map((id, i) => [id, i]));
  const ring = new Set(ringEdges);
  const arms = new Set(roundabout.armEdges);
  const n = ringNodes.length;
  const edges = net.edges.map((edge) => {
    if (ring.has(edge.id)) {
      const i = index.get(edge.a)!;
      const j = (i + 1) % n;
      return curveFrom(edge, edge.a, tangentCubic(points[i], points[j], tangents[i], tangents[j]));
    }
    if (!arms.has(edge.id) || !edge.dir) return edge;
    const ringEnd = index.has(edge.a) ? edge.a : edge.b;
    const tangent = tangents[index.get(ringEnd)!];
    const cubic = edgeCubic(nodes, edge);
    const [p0, p1, p2, p3] = ringEnd === edge.a ? cubic : reversed(cubic);
    const length = Math.hypot(p1[0] - p0[0], p1[1] - p0[1]) || Math.hypot(p3[0] - p0[0], p3[1] - p0[1]) / 3;
    // Traffic leaving the ring moves along the tangent; traffic arriving comes from behind it.
    const leaves = (edge.dir === 1) === (ringEnd === edge.a);
    const along = handle(leaves ? tangent : [-tangent[0], -tangent[1]], length);
    const bent: Cubic = [p0, [p0[0] + along[0], p0[1] + along[1]], p2, p3];
    return curveFrom(edge, ringEnd, bent);
  });
  return { ...net, edges };
}
