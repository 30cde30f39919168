// Where a position lies on a route and what lies ahead of it: the nearest point of the route's polyline (searched
// first near the segment of the previous fix), the time and distance left, and the manoeuvres still to come.
import type { Route } from './findRoute';
import type { RoutePath } from './routePath';
import { ON_ROUTE_PX } from './gpsConstants';
import type { Maneuver } from './maneuver';
import { THEN_WITHIN_M } from './maneuverBuilder';
import { bearingOf } from './roadGeometry';
import { METRES_PER_PX } from './roadNetwork';
import { TURN_AHEAD_PX } from './trackerConstants';

export interface RouteSnap {
  seg: number;
  /** Fraction of the segment. */
  t: number;
  x: number;
  y: number;
  dist: number;
  /** Px along the route. */
  s: number;
}

type RouteLine = Pick<RoutePath, 'points' | 'cumDist'>;

/** The segments searched around the previous fix's one: this many before it and after it. */
const HINT_BEFORE = 2;
const HINT_AFTER = 60;

function snapToSegments(route: RouteLine, x: number, y: number, first: number, last: number): RouteSnap {
  const { points, cumDist } = route;
  let best: RouteSnap = { seg: 0, t: 0, x: points[0][0], y: points[0][1], dist: Infinity, s: 0 };
  for (let seg = first; seg <= last; seg++) {
    const [px, py] = points[seg];
    const dx = points[seg + 1][0] - px;
    const dy = points[seg + 1][1] - py;
    const lengthSq = dx * dx + dy * dy;
    const t = lengthSq > 0 ? Math.min(1, Math.max(0, ((x - px) * dx + (y - py) * dy) / lengthSq)) : 0;
    const qx = px + dx * t;
    const qy = py + dy * t;
    const dist = Math.hypot(x - qx, y - qy);
    if (dist < best.dist) {
      const s = cumDist[seg] + t * (cumDist[seg + 1] - cumDist[seg]);
      best = { seg, t, x: qx, y: qy, dist, s };
    }
  }
  return best;
}

/**
 * The nearest point of the route. The segments around `hint` are searched first; when the best of them is off the
 * route, the whole route is searched and the nearer of the two kept.
 */
export function snapToRoute(route: RouteLine, x: number, y: number, hint: number): RouteSnap {
  const last = route.points.length - 2;
  if (last < 0) {
    const [px, py] = route.points[0];
    return { seg: 0, t: 0, x: px, y: py, dist: Math.hypot(x - px, y - py), s: 0 };
  }
  const from = Math.min(last, Math.max(0, hint - HINT_BEFORE));
  const near = snapToSegments(route, x, y, from, Math.min(last, hint + HINT_AFTER));
  if (near.dist <= ON_ROUTE_PX) return near;
  const all = snapToSegments(route, x, y, 0, last);
  return all.dist < near.dist ? all : near;
}

export function routeLengthPx(route: RouteLine): number {
  return route.cumDist[route.cumDist.length - 1] ?? 0;
}

/** The bearing of the route's segment `seg`. */
export function segmentHeading(route: RouteLine, seg: number): number {
  const from = route.points[Math.min(seg, route.points.length - 1)];
  const to = route.points[Math.min(seg + 1, route.points.length - 1)];
  return bearingOf(to[0] - from[0], to[1] - from[1]);
}

/** Seconds of driving left from `s` to the route's end. */
export function remainingTimeS(
  route: Pick<RoutePath, 'cumDist' | 'cumTime' | 'totalTimeS'>,
  s: number,
): number {
  const { cumDist, cumTime } = route;
  let i = 1;
  while (i < cumDist.length - 1 && cumDist[i] < s) i++;
  const span = cumDist[i] - cumDist[i - 1];
  const f = span > 0 ? Math.min(1, Math.max(0, (s - cumDist[i - 1]) / span)) : 1;
  const at = cumDist.length > 1 ? cumTime[i - 1] + (cumTime[i] - cumTime[i - 1]) * f : 0;
  return Math.max(0, route.totalTimeS - at);
}

/** A manoeuvre as guidance reports it. */
export type GuidanceStep = Pick<Maneuver, 'type' | 'road' | 'light' | 'stop' | 'exit' | 'passes' | 'lanes'>;

export interface NextStep extends GuidanceStep {
  distanceM: number;
}

const stepOf = (m: Maneuver): GuidanceStep => ({
  type: m.type,
  road: m.road,
  light: m.light,
  stop: m.stop,
  exit: m.exit,
  passes: m.passes,
  lanes: m.lanes,
});

/**
 * Where guidance measures the distance to a manoeuvre: its own place, except for a roundabout, which is placed at
 * the start of its approach road but is still ahead until the ring is entered at that road's end.
 */
export function guidanceAt(route: Pick<RoutePath, 'edgeIds' | 'cumDist'>, m: Maneuver): number {
  if (m.type !== 'roundabout' || !(route.edgeIds[m.index] >= 0)) return m.at;
  const approach = route.edgeIds[m.index + 1];
  let entry = m.index + 1;
  while (entry + 1 < route.edgeIds.length && route.edgeIds[entry + 1] === approach) entry++;
  return route.cumDist[entry] ?? m.at;
}

function nextIndex(route: Route, s: number): number {
  const index = route.maneuvers.findIndex((m) => guidanceAt(route, m) > s + TURN_AHEAD_PX);
  return index === -1 ? route.maneuvers.length - 1 : index;
}

/** The first manoeuvre not yet passed at `s` (the arrival when all are), with its distance. */
export function nextStep(route: Route, s: number): NextStep {
  const m = route.maneuvers[nextIndex(route, s)];
  return { ...stepOf(m), distanceM: Math.max(0, guidanceAt(route, m) - s) * METRES_PER_PX };
}

/** The manoeuvre after the next one, when it follows within 150 m. */
export function thenStep(route: Route, s: number): GuidanceStep | null {
  const index = nextIndex(route, s);
  const next = route.maneuvers[index];
  const then = route.maneuvers[index + 1];
  return then && (then.at - next.at) * METRES_PER_PX <= THEN_WITHIN_M ? stepOf(then) : null;
}
