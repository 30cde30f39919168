// @vitest-environment node
// Every route through a roundabout, on the demo community's network and on
// every network the suites drive: each junction where the route really turns
// has an instruction of its own, the turn onto the approach road included.
import { describe, expect, it } from 'vitest';
import demoRoads from '../../test/service/demo/roads.json';
import { rerouteFixture } from './fixtures/rerouteFixture';
import { roadFixture } from './fixtures/roadFixture';
import { roundabout } from './fixtures/roundaboutFixture';
import { findRoute, type Route } from './findRoute';
import { TURN_DEG, CLUSTER_PX } from './maneuverConstants';
import { bearingAfter, bearingBefore, branchesAt, edgeAt, routeWalk, type RouteWalk } from './maneuverRoute';
import { angleDiff } from './roadGeometry';
import { buildRoadGraph } from './roadGraph';
import type { RoadNetwork } from './roadNetwork';
import { nextStep } from './routeProgress';

const demo = demoRoads as RoadNetwork;

const NETWORKS: [string, RoadNetwork][] = [
  ['the demo network', demo],
  ['the five-arm ring', roundabout],
  ['the curved ring', roadFixture],
  ['the re-routing ring', rerouteFixture],
];

/** A place on every edge off the rings, half way along its straight line. */
function placesOff(network: RoadNetwork): { x: number; y: number }[] {
  const nodes = new Map(network.nodes.map((node) => [node.id, node]));
  return network.edges
    .filter((edge) => !edge.roundabout)
    .map((edge) => {
      const a = nodes.get(edge.a)!;
      const b = nodes.get(edge.b)!;
      return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
    });
}

/** Every route between two of those places that goes round a ring. */
function ringRoutes(network: RoadNetwork): Route[] {
  const places = placesOff(network);
  const routes: Route[] = [];
  for (const origin of places)
    for (const dest of places) {
      if (origin === dest) continue;
      const route = findRoute(network, origin, dest);
      if (route?.maneuvers.some((maneuver) => maneuver.type === 'roundabout')) routes.push(route);
    }
  return routes;
}

const onRing = (walk: RouteWalk, i: number) => edgeAt(walk, i)?.roundabout === true;

/**
 * Junctions the roundabout's own instruction speaks for: the ring's points, and the end of an unnamed exit
 * connector, whose street the instruction names.
 */
function spokenByTheRing(walk: RouteWalk, i: number): boolean {
  if (onRing(walk, i) || onRing(walk, i + 1)) return true;
  let k = i;
  while (k > 0 && edgeAt(walk, k) && !edgeAt(walk, k)!.name && !onRing(walk, k)) k--;
  return k < i && onRing(walk, k);
}

/** The junctions of a route where it turns by a full turn or more, outside what the ring speaks for. */
function turningJunctions(walk: RouteWalk): number[] {
  const { nodeIds } = walk.route;
  const turns: number[] = [];
  for (let i = 1; i < nodeIds.length - 1; i++) {
    if (nodeIds[i] < 0 || branchesAt(walk, i).length === 0 || spokenByTheRing(walk, i)) continue;
    if (Math.abs(angleDiff(bearingBefore(walk, i), bearingAfter(walk, i))) >= TURN_DEG) turns.push(i);
  }
  return turns;
}

describe('routes through roundabouts', () => {
  it.each(NETWORKS)('announce every junction where they turn, on %s', (_name, network) => {
    const graph = buildRoadGraph(network);
    const routes = ringRoutes(network);
    expect(routes.length).toBeGreaterThan(0);
    const silent: string[] = [];
    for (const route of routes) {
      const walk = routeWalk(graph, route);
      for (const i of turningJunctions(walk)) {
        const at = route.cumDist[i];
        const announced = route.maneuvers.some(
          (maneuver) =>
            maneuver.type !== 'roundabout' &&
            maneuver.type !== 'arrive' &&
            Math.abs(maneuver.at - at) <= CLUSTER_PX,
        );
        if (!announced)
          silent.push(`node ${route.nodeIds[i]} on ${route.nodeIds.filter((id) => id >= 0).join('-')}`);
      }
    }
    expect(silent).toEqual([]);
  });

  it('turns left off Calle Alta onto Avenida Central, then takes Glorieta Norte', () => {
    // From Calle Alta east of Avenida Central's foot (node 3) to Calle Norte beyond the ring.
    const route = findRoute(demo, { x: 2380, y: 2200 }, { x: 2500, y: 1500 })!;
    const corner = route.nodeIds.indexOf(3);
    expect(corner).toBeGreaterThan(0);
    expect(route.maneuvers.map(({ type, road }) => ({ type, road }))[0]).toEqual({
      type: 'left',
      road: 'Avenida Central',
    });
    expect(route.maneuvers[1].type).toBe('roundabout');
    // Guidance says the turn first and the roundabout once the corner is behind.
    const before = route.cumDist[corner] - 100;
    expect(nextStep(route, before).type).toBe('left');
    expect(nextStep(route, route.cumDist[corner] + 20).type).toBe('roundabout');
  });
});
