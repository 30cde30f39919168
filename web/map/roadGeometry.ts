// Geometry shared by every map and GPS feature: bearings, the flattened shape
// of an edge, positions along it and projection onto it. Pure functions.
import { isCurvedEdge, type RoadEdge, type RoadNode } from './roadNetwork';

export type Point = [number, number];
/** Four control points of a cubic Bézier. */
export type Cubic = [Point, Point, Point, Point];

export interface EdgeShape {
  pts: Point[];
  cum: number[];
  len: number;
  /** Curved edges only: the Bézier parameter of each point and the control points. */
  us?: number[];
  cubic?: Cubic;
}

export interface ShapePosition {
  x: number;
  y: number;
  bearing: number;
}

export interface ShapeProjection {
  s: number;
  x: number;
  y: number;
  dist: number;
  seg: number;
}

/** Degrees clockwise from map "up" (negative y), in [0, 360). */
export function bearingOf(dx: number, dy: number): number {
  const degrees = (Math.atan2(dx, -dy) * 180) / Math.PI;
  return degrees < 0 ? degrees + 360 : degrees;
}

/** Signed turn from one bearing to another in (−180, 180]; positive turns right. */
export function angleDiff(from: number, to: number): number {
  // The remainder only matters beyond a full turn; skipping it keeps the router's inner loop cheap.
  let d = to - from;
  if (d >= 360 || d <= -360) d %= 360;
  if (d > 180) return d - 360;
  if (d <= -180) return d + 360;
  return d;
}

export function roundTenth(value: number): number {
  return Math.round(value * 10) / 10;
}

export function cubicPoint(cubic: Cubic, t: number): Point {
  const w = 1 - t;
  const k0 = w * w * w;
  const k1 = 3 * w * w * t;
  const k2 = 3 * w * t * t;
  const k3 = t * t * t;
  return [
    k0 * cubic[0][0] + k1 * cubic[1][0] + k2 * cubic[2][0] + k3 * cubic[3][0],
    k0 * cubic[0][1] + k1 * cubic[1][1] + k2 * cubic[2][1] + k3 * cubic[3][1],
  ];
}

function distance(p: Point, q: Point): number {
  return Math.hypot(q[0] - p[0], q[1] - p[1]);
}

function cumulative(pts: Point[]): number[] {
  const cum = [0];
  for (let i = 1; i < pts.length; i++) cum.push(cum[i - 1] + distance(pts[i - 1], pts[i]));
  return cum;
}

/** The control points of an edge's curve from its ends and its stored offsets. */
export function cubicOf(nodeA: RoadNode, nodeB: RoadNode, curve: readonly number[]): Cubic {
  return [
    [nodeA.x, nodeA.y],
    [nodeA.x + curve[0], nodeA.y + curve[1]],
    [nodeB.x + curve[2], nodeB.y + curve[3]],
    [nodeB.x, nodeB.y],
  ];
}

function buildShape(nodeA: RoadNode, nodeB: RoadNode, edge: RoadEdge): EdgeShape {
  if (!isCurvedEdge(edge)) {
    const pts: Point[] = [
      [nodeA.x, nodeA.y],
      [nodeB.x, nodeB.y],
    ];
    const cum = cumulative(pts);
    return { pts, cum, len: cum[1] };
  }
  const cubic = cubicOf(nodeA, nodeB, edge.curve!);
  const polygon = distance(cubic[0], cubic[1]) + distance(cubic[1], cubic[2]) + distance(cubic[2], cubic[3]);
  const n = Math.max(6, Math.min(64, Math.ceil(polygon / 10)));
  const pts: Point[] = [];
  const us: number[] = [];
  for (let i = 0; i <= n; i++) {
    us.push(i / n);
    pts.push(i === 0 ? cubic[0] : i === n ? cubic[3] : cubicPoint(cubic, i / n));
  }
  const cum = cumulative(pts);
  return { pts, cum, len: cum[n], us, cubic };
}

interface CachedShape {
  ax: number;
  ay: number;
  bx: number;
  by: number;
  curve: RoadEdge['curve'];
  shape: EdgeShape;
}

const shapeCache = new WeakMap<RoadEdge, CachedShape>();

/** The edge's polyline from a to b; reused while its ends and curve stay the same. */
export function edgeShape(nodeA: RoadNode, nodeB: RoadNode, edge: RoadEdge): EdgeShape {
  const cached = shapeCache.get(edge);
  if (
    cached &&
    cached.ax === nodeA.x &&
    cached.ay === nodeA.y &&
    cached.bx === nodeB.x &&
    cached.by === nodeB.y &&
    cached.curve === edge.curve
  ) {
    return cached.shape;
  }
  const shape = buildShape(nodeA, nodeB, edge);
  shapeCache.set(edge, { ax: nodeA.x, ay: nodeA.y, bx: nodeB.x, by: nodeB.y, curve: edge.curve, shape });
  return shape;
}

function clampToShape(shape: EdgeShape, s: number): number {
  return Math.min(shape.len, Math.max(0, s));
}

/** Index of the segment whose start is the last one at or before s. */
export function segmentAt(shape: EdgeShape, s: number): number {
  const { cum } = shape;
  let lo = 0;
  let hi = cum.length - 2;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (cum[mid] <= s) lo = mid;
    else hi = mid - 1;
  }
  return Math.max(0, lo);
}

function segmentBearing(shape: EdgeShape, seg: number): number {
  const p = shape.pts[seg];
  const q = shape.pts[Math.min(seg + 1, shape.pts.length - 1)];
  return bearingOf(q[0] - p[0], q[1] - p[1]);
}

function interpolate(shape: EdgeShape, seg: number, s: number): Point {
  const p = shape.pts[seg];
  const q = shape.pts[Math.min(seg + 1, shape.pts.length - 1)];
  const segLen = shape.cum[Math.min(seg + 1, shape.cum.length - 1)] - shape.cum[seg];
  const f = segLen > 0 ? (s - shape.cum[seg]) / segLen : 0;
  return [p[0] + (q[0] - p[0]) * f, p[1] + (q[1] - p[1]) * f];
}

export function pointAtDistance(shape: EdgeShape, s: number): ShapePosition {
  const clamped = clampToShape(shape, s);
  const seg = segmentAt(shape, clamped);
  const [x, y] = interpolate(shape, seg, clamped);
  return { x, y, bearing: segmentBearing(shape, seg) };
}

/** Bearing from the position s1 to the position s2 on a shape. */
export function bearingAlong(shape: EdgeShape, s1: number, s2: number): number {
  return bearingBetween(pointAtDistance(shape, s1), pointAtDistance(shape, s2));
}

/** Bearing from one position on a way to a later one; the way's own bearing at the second when they coincide. */
export function bearingBetween(from: ShapePosition, to: ShapePosition): number {
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  return dx === 0 && dy === 0 ? to.bearing : bearingOf(dx, dy);
}

/**
 * Bearing of the segment a traveller is on just after s when setting off, or
 * just before s when arriving (atEnd), travelling a→b (forward) or b→a.
 */
export function bearingAtDistance(shape: EdgeShape, s: number, forward: boolean, atEnd = false): number {
  const probe = forward === atEnd ? s - 0.000001 * Math.max(1, shape.len) : s;
  const bearing = segmentBearing(shape, segmentAt(shape, probe));
  return forward ? bearing : (bearing + 180) % 360;
}

/** The shape's points from position s1 to s2, reversed when s1 > s2. */
export function subPolyline(shape: EdgeShape, s1: number, s2: number): Point[] {
  const from = clampToShape(shape, s1);
  const to = clampToShape(shape, s2);
  if (from > to) return subPolyline(shape, to, from).reverse();
  const points: Point[] = [interpolate(shape, segmentAt(shape, from), from)];
  for (let i = 0; i < shape.pts.length; i++) {
    if (shape.cum[i] > from && shape.cum[i] < to) points.push(shape.pts[i]);
  }
  points.push(interpolate(shape, segmentAt(shape, to), to));
  return points;
}

/**
 * The nearest point of the shape, or of its stretch between the positions
 * from and to; ties keep the earlier segment.
 */
export function projectOntoShape(
  shape: EdgeShape,
  x: number,
  y: number,
  from = 0,
  to = shape.len,
): ShapeProjection {
  const { pts, cum } = shape;
  let bestDist = Infinity;
  let bestS = 0;
  let bestX = pts[0][0];
  let bestY = pts[0][1];
  let bestSeg = 0;
  // Indexed rather than destructured: this runs for every sample the manoeuvre builder takes.
  for (let seg = from > 0 ? segmentAt(shape, from) : 0; seg + 1 < pts.length && cum[seg] <= to; seg++) {
    const p = pts[seg];
    const q = pts[seg + 1];
    const px = p[0];
    const py = p[1];
    const dx = q[0] - px;
    const dy = q[1] - py;
    const lengthSq = dx * dx + dy * dy;
    const start = cum[seg];
    const segLen = cum[seg + 1] - start;
    let t = lengthSq > 0 ? ((x - px) * dx + (y - py) * dy) / lengthSq : 0;
    // The stretch may begin or end inside this segment.
    if (segLen > 0) {
      if (start < from) t = Math.max(t, (from - start) / segLen);
      if (start + segLen > to) t = Math.min(t, (to - start) / segLen);
    }
    t = Math.min(1, Math.max(0, t));
    const qx = px + dx * t;
    const qy = py + dy * t;
    const ex = x - qx;
    const ey = y - qy;
    const dist = Math.sqrt(ex * ex + ey * ey);
    if (dist < bestDist) {
      bestDist = dist;
      bestS = start + t * segLen;
      bestX = qx;
      bestY = qy;
      bestSeg = seg;
    }
  }
  return { s: bestS, x: bestX, y: bestY, dist: bestDist, seg: bestSeg };
}

/** The Bézier parameter at position s; the length fraction on a straight edge. */
export function paramAtDistance(shape: EdgeShape, s: number): number {
  const clamped = clampToShape(shape, s);
  if (!shape.us) return shape.len > 0 ? clamped / shape.len : 0;
  const seg = segmentAt(shape, clamped);
  const next = Math.min(seg + 1, shape.us.length - 1);
  const segLen = shape.cum[next] - shape.cum[seg];
  const f = segLen > 0 ? (clamped - shape.cum[seg]) / segLen : 0;
  return shape.us[seg] + (shape.us[next] - shape.us[seg]) * f;
}
