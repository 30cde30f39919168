// What the GPS view reads off its payload and pose: the route's cumulative distances, the speed limit in force,
// the next and following manoeuvres, whether the destination needs a connector line, and the place search.
import type { Lane, Maneuver } from '../map/maneuver';
import type { Point } from '../map/roadGeometry';
import { segmentAt, type EdgeShape } from '../map/roadGeometry';
import { METRES_PER_PX } from '../map/roadNetwork';
import { routeShape } from '../map/routeLine';

/** A manoeuvre counts as next once it is more than this far ahead of the shown position, in map px. */
export const NEXT_AHEAD_PX = 3;
/** The manoeuvre after the next one is shown when it follows within this. */
export const THEN_WITHIN_M = 150;
/** Lanes are shown once the next manoeuvre is this close. */
export const LANES_WITHIN_M = 800;
/** A speed counts as over the limit above this margin. */
export const OVER_LIMIT_MARGIN_KMH = 5;
/** A destination this far off the road or more gets a dashed line from the route's end. */
export const CONNECTOR_FROM_M = 8;

export interface PayloadRoute {
  id: number;
  points: Point[];
  limits: number[];
}

export interface MeasuredRoute extends PayloadRoute {
  shape: EdgeShape;
}

/**
 * Keeps a route's cumulative distances while its id stays the same: the payload resends the route on every
 * change, and only a new id means new geometry.
 */
export function createRouteMeasure(): (route: PayloadRoute | null) => MeasuredRoute | null {
  let last: MeasuredRoute | null = null;
  return (route) => {
    if (!route) return (last = null);
    if (last?.id !== route.id) last = { ...route, shape: routeShape(route.points) };
    return last;
  };
}

/** The route's limit at `along` px (km/h), or null where the route gives none. */
export function routeLimitAt(route: MeasuredRoute, along: number): number | null {
  const { limits, points } = route;
  if (limits.length === 0 || limits.length !== points.length) return null;
  const kmh = limits[segmentAt(route.shape, along)];
  return kmh > 0 ? kmh : null;
}

export const isOverLimit = (speedKmh: number, limitKmh: number | null) =>
  limitKmh !== null && speedKmh > limitKmh + OVER_LIMIT_MARGIN_KMH;

export const drawsConnector = (destOffRoadM: number | null | undefined) =>
  typeof destOffRoadM === 'number' && destOffRoadM >= CONNECTOR_FROM_M;

export type PanelManeuver = Pick<Maneuver, 'type' | 'at' | 'road' | 'light' | 'stop' | 'exit' | 'passes'> & {
  lanes?: Lane[];
};

export interface NextManeuver extends PanelManeuver {
  distanceM: number;
}

/** A manoeuvre as the panel shows it: computed here, or as the payload gives it, without its place. */
export type ShownManeuver = Omit<PanelManeuver, 'at'>;
export type ShownNext = ShownManeuver & { distanceM: number };

/** The next manoeuvre more than 3 px ahead of `along`, and the one after it when it follows within 150 m. */
export function nextAndThen(
  maneuvers: readonly PanelManeuver[],
  along: number,
): { next: NextManeuver; then: PanelManeuver | null } | null {
  const index = maneuvers.findIndex((m) => m.at > along + NEXT_AHEAD_PX);
  if (index === -1) return null;
  const next = maneuvers[index];
  const then = maneuvers[index + 1];
  return {
    next: { ...next, distanceM: (next.at - along) * METRES_PER_PX },
    then: then && (then.at - next.at) * METRES_PER_PX <= THEN_WITHIN_M ? then : null,
  };
}

export const showsLanes = (next: { distanceM: number; lanes?: Lane[] } | null) =>
  next !== null && (next.lanes?.length ?? 0) > 0 && next.distanceM <= LANES_WITHIN_M;

export interface Place {
  name: string;
  x: number;
  y: number;
}

const folded = (value: string) => value.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();

/** The places whose name holds `query` (accents and case aside), nearest to `from` first, then by name. */
export function searchPlaces(places: readonly Place[], query: string, from: Point | null): Place[] {
  const wanted = folded(query.trim());
  const metres = (place: Place) =>
    from ? Math.round(Math.hypot(place.x - from[0], place.y - from[1]) * METRES_PER_PX) : 0;
  return places
    .filter((place) => folded(place.name).includes(wanted))
    .map((place) => ({ place, metres: metres(place) }))
    .sort((a, b) => a.metres - b.metres || a.place.name.localeCompare(b.place.name))
    .map(({ place }) => place);
}
