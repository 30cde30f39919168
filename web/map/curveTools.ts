// Curve tools of the road editor: moving a point of a curve, splitting one,
// the stored offsets of a curve and fitting one curve to a chain of points.
import { cubicPoint, roundTenth, type Cubic, type Point } from './roadGeometry';

type Vector = [number, number];

const add = (p: Point, v: Vector, k = 1): Point => [p[0] + v[0] * k, p[1] + v[1] * k];
const sub = (p: Point, q: Point): Vector => [p[0] - q[0], p[1] - q[1]];
const dot = (v: Vector, w: Vector) => v[0] * w[0] + v[1] * w[1];
const length = (v: Vector) => Math.sqrt(dot(v, v));
const lerp = (p: Point, q: Point, t: number): Point => [p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t];

function unit(v: Vector): Vector {
  const size = length(v);
  return size > 0 ? [v[0] / size, v[1] / size] : [0, 0];
}

/** A new curve whose point at parameter t has moved by (dx, dy); the ends stay. */
export function dragCurvePoint(cubic: Cubic, t: number, dx: number, dy: number): Cubic {
  // Near the ends the handles would have to move without bound, so the pull is taken as if further in.
  const u = Math.min(0.9, Math.max(0.1, t));
  const w = 1 - u;
  const k = 1 / (3 * w * u * (w * w + u * u));
  return [cubic[0], add(cubic[1], [dx, dy], w * k), add(cubic[2], [dx, dy], u * k), cubic[3]];
}

/** The two halves of a curve at parameter t (de Casteljau). */
export function splitCubic(cubic: Cubic, t: number): [Cubic, Cubic] {
  const [p0, p1, p2, p3] = cubic;
  const a = lerp(p0, p1, t);
  const b = lerp(p1, p2, t);
  const c = lerp(p2, p3, t);
  const d = lerp(a, b, t);
  const e = lerp(b, c, t);
  const m = lerp(d, e, t);
  return [
    [p0, a, d, m],
    [m, e, c, p3],
  ];
}

/** The four values an edge stores for its curve: P1 − P0 and P2 − P3, rounded to 0.1. */
export function curveOffsets(cubic: Cubic): [number, number, number, number] {
  const [dx1, dy1] = sub(cubic[1], cubic[0]);
  const [dx2, dy2] = sub(cubic[2], cubic[3]);
  return [roundTenth(dx1), roundTenth(dy1), roundTenth(dx2), roundTenth(dy2)];
}

/** Unit vector from point i + 1 to point i − 1, where a fit is split at an inner point. */
export function innerTangent(points: Point[], i: number): Vector {
  return unit(sub(points[i - 1], points[i + 1]));
}

/** The direction in which a chain leaves its first point. */
function leavingTangent(points: Point[]): Vector {
  const chord = unit(sub(points[1], points[0]));
  if (points.length < 3) return chord;
  const [p0, p1, p2] = points;
  const h1 = length(sub(p1, p0));
  const h2 = length(sub(p2, p1));
  if (h1 === 0 || h2 === 0) return chord;
  // The three-point difference on unequal steps: the derivative at p0.
  const c0 = -(2 * h1 + h2) / (h1 * (h1 + h2));
  const c1 = (h1 + h2) / (h1 * h2);
  const c2 = -h1 / (h2 * (h1 + h2));
  const derivative = unit([c0 * p0[0] + c1 * p1[0] + c2 * p2[0], c0 * p0[1] + c1 * p1[1] + c2 * p2[1]]);
  return dot(derivative, chord) > 0.5 ? derivative : chord;
}

function chordParameters(points: Point[]): number[] {
  const cum = [0];
  for (let i = 1; i < points.length; i++) cum.push(cum[i - 1] + length(sub(points[i], points[i - 1])));
  const total = cum[cum.length - 1];
  return cum.map((value) => (total > 0 ? value / total : 0));
}

/** Handles along the fixed end tangents that fit the points best in the least-squares sense. */
function fitHandles(points: Point[], us: number[], start: Vector, end: Vector): Cubic {
  const p0 = points[0];
  const p3 = points[points.length - 1];
  const chord = length(sub(p3, p0));
  let c00 = 0;
  let c01 = 0;
  let c11 = 0;
  let x0 = 0;
  let x1 = 0;
  points.forEach((point, i) => {
    const u = us[i];
    const w = 1 - u;
    const a1: Vector = [start[0] * 3 * u * w * w, start[1] * 3 * u * w * w];
    const a2: Vector = [end[0] * 3 * u * u * w, end[1] * 3 * u * u * w];
    const base = cubicPoint([p0, p0, p3, p3], u);
    const rest = sub(point, base);
    c00 += dot(a1, a1);
    c01 += dot(a1, a2);
    c11 += dot(a2, a2);
    x0 += dot(rest, a1);
    x1 += dot(rest, a2);
  });
  const det = c00 * c11 - c01 * c01;
  let alpha = Math.abs(det) > 1e-12 ? (x0 * c11 - x1 * c01) / det : 0;
  let beta = Math.abs(det) > 1e-12 ? (c00 * x1 - c01 * x0) / det : 0;
  if (Math.abs(det) <= 1e-12 || alpha < 1e-6 * chord || beta < 1e-6 * chord) alpha = beta = chord / 3;
  return [p0, add(p0, start, alpha), add(p3, end, beta), p3];
}

function worstPoint(cubic: Cubic, points: Point[], us: number[]): { err: number; at: number } {
  let err = 0;
  let at = 0;
  points.forEach((point, i) => {
    const dist = length(sub(cubicPoint(cubic, us[i]), point));
    if (dist > err) {
      err = dist;
      at = i;
    }
  });
  return { err, at };
}

/** One Newton–Raphson step towards the parameter of the curve point nearest to `point`. */
function reparameterise(cubic: Cubic, point: Point, u: number): number {
  const [p0, p1, p2, p3] = cubic;
  const w = 1 - u;
  const d1: Vector[] = [sub(p1, p0), sub(p2, p1), sub(p3, p2)].map((v) => [v[0] * 3, v[1] * 3]);
  const d2: Vector[] = [sub(d1[1], d1[0]), sub(d1[2], d1[1])].map((v) => [v[0] * 2, v[1] * 2]);
  const q = sub(cubicPoint(cubic, u), point);
  const q1: Vector = [
    d1[0][0] * w * w + d1[1][0] * 2 * w * u + d1[2][0] * u * u,
    d1[0][1] * w * w + d1[1][1] * 2 * w * u + d1[2][1] * u * u,
  ];
  const q2: Vector = [d2[0][0] * w + d2[1][0] * u, d2[0][1] * w + d2[1][1] * u];
  const denominator = dot(q1, q1) + dot(q, q2);
  if (Math.abs(denominator) < 1e-12) return u;
  return Math.min(1, Math.max(0, u - dot(q, q1) / denominator));
}

export interface CubicFit {
  cubic: Cubic;
  /** The largest distance from a point to its place on the curve. */
  err: number;
  /** The index of that point. */
  at: number;
}

/** One cubic Bézier through the first and last point that follows the others as closely as it can. */
export function fitCubic(points: Point[], startTangent?: Vector, endTangent?: Vector): CubicFit {
  const p0 = points[0];
  const p3 = points[points.length - 1];
  if (points.length <= 2) {
    const third = sub(p3, p0);
    return { cubic: [p0, add(p0, third, 1 / 3), add(p3, third, -1 / 3), p3], err: 0, at: 0 };
  }
  const start = startTangent ?? leavingTangent(points);
  const end = endTangent ?? leavingTangent([...points].reverse());
  let us = chordParameters(points);
  let cubic = fitHandles(points, us, start, end);
  let best: CubicFit = { cubic, ...worstPoint(cubic, points, us) };
  for (let round = 0; round < 8; round++) {
    us = us.map((u, i) => (i === 0 || i === points.length - 1 ? u : reparameterise(cubic, points[i], u)));
    cubic = fitHandles(points, us, start, end);
    const fit = { cubic, ...worstPoint(cubic, points, us) };
    if (fit.err < best.err) best = fit;
  }
  return best;
}
