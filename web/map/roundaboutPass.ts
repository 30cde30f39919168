// Roundabouts come first: one instruction with the exit number for the whole
// ring, and its approach, ring and exit made quiet so that no other pass
// speaks there. The junction where the approach road begins is judged like any
// other: a turn onto the approach is said as the turn it is, before the
// roundabout, which is placed there too and guided to where the ring begins.
// An exit that is an unnamed connector leads onto the street at its end, which
// the instruction names and where nothing else is said; a named exit road is
// the road taken, and a junction at its end is judged like any other.
import type { Maneuver } from './maneuver';
import { edgeAt, type RouteWalk } from './maneuverRoute';
import { outArcs } from './roadGraph';

export function roundaboutManeuvers(walk: RouteWalk): Maneuver[] {
  const { graph, quiet } = walk;
  const { nodeIds, edgeIds, cumDist } = walk.route;
  const n = nodeIds.length;
  const onRing = (i: number) => edgeAt(walk, i)?.roundabout === true;
  const maneuvers: Maneuver[] = [];
  for (let i = 1; i < n; i++) {
    if (!onRing(i) || onRing(i - 1)) continue;
    const entry = i - 1;
    let last = i;
    while (last + 1 < n && onRing(last + 1)) last++;
    // Exits are the ring points a driver may leave by; an arm that only enters the ring is none.
    let exit = 0;
    for (let k = entry + 1; k <= last; k++) {
      if (nodeIds[k] >= 0 && outArcs(graph, nodeIds[k]).some((arc) => !arc.edge.roundabout)) exit++;
    }
    let approach = entry;
    if (edgeIds[entry] >= 0) while (approach > 0 && edgeIds[approach] === edgeIds[entry]) approach--;
    let exitEnd = last;
    if (last + 1 < n) while (exitEnd + 1 < n && edgeIds[exitEnd + 1] === edgeIds[last + 1]) exitEnd++;
    const exitRoad = edgeAt(walk, last + 1)?.name;
    const quietTo = exitRoad ? exitEnd - 1 : exitEnd;
    // The ring's own entry stays quiet even when the route starts on the approach road.
    const quietFrom = approach < entry ? approach + 1 : entry;
    for (let k = quietFrom; k <= quietTo; k++) quiet[k] = true;
    if (last < n - 1 && exit > 0) {
      const road = exitRoad || edgeAt(walk, exitEnd + 1)?.name;
      const maneuver: Maneuver = { type: 'roundabout', index: approach, at: cumDist[approach], exit };
      if (road) maneuver.road = road;
      maneuvers.push(maneuver);
    }
    i = last;
  }
  return maneuvers;
}
