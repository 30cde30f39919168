// The guidance instructions of a route: roundabouts, then the decisions at
// junctions, merged where they come close, with the lights and stops passed
// on the way, and the arrival. A pure function of the graph and the route.
import { decisionManeuvers } from './decisionPass';
import type { Lane, Maneuver } from './maneuver';
import { routeWalk, type RouteLine } from './maneuverRoute';
import { addPasses, mergeManeuvers } from './mergePass';
import type { RoadGraph } from './roadGraph';
import { roundaboutManeuvers } from './roundaboutPass';

export { turnType } from './maneuver';

/** Guidance shows the following manoeuvre only when it comes within this many metres after the next one. */
export const THEN_WITHIN_M = 150;

/** A light or stop passed within this of the current position is the one being passed now. */
const PASSING_PX = 3;

export function maneuverBuilder(graph: RoadGraph, route: RouteLine): Maneuver[] {
  const walk = routeWalk(graph, route);
  const roundabouts = roundaboutManeuvers(walk);
  // A turn onto a roundabout's approach shares the roundabout's place and is said first.
  const maneuvers = mergeManeuvers([...decisionManeuvers(walk), ...roundabouts]);
  addPasses(walk, maneuvers);
  const last = route.points.length - 1;
  maneuvers.push({ type: 'arrive', index: last, at: route.cumDist[last] });
  return maneuvers;
}

/** Which light or stop sign the manoeuvre is at, counted from a position along the route (1 the next). */
export function controlOrdinal(maneuver: Pick<Maneuver, 'passes'>, along: number | null): number {
  if (!maneuver.passes || along === null) return 1;
  return 1 + maneuver.passes.filter((at) => at > along + PASSING_PX).length;
}

export type LaneSummary = 'left' | 'lefts' | 'right' | 'rights' | 'center' | 'centers';

/** Where the lanes in use lie, when they are a single run among two lanes or more. */
export function laneSummary(lanes: Lane[]): LaneSummary | null {
  if (lanes.length < 2) return null;
  const first = lanes.findIndex((lane) => lane.use);
  if (first < 0) return null;
  let last = first;
  while (last + 1 < lanes.length && lanes[last + 1].use) last++;
  if (lanes.slice(last + 1).some((lane) => lane.use)) return null;
  const one = last === first;
  if (first === 0) return one ? 'left' : 'lefts';
  if (last === lanes.length - 1) return one ? 'right' : 'rights';
  return one ? 'center' : 'centers';
}
