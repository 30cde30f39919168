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
import type { RoadEdge, RoadNetwork } from './roadNetwork';
import { nextStep } from './routeProgress';

const demo = demoRoads as RoadNetwork;

const NETWORKS: [string, RoadNetwork][] = [
  ['the demo network', demo],
  ['the five-arm ring', roundabout],
  ['the curved ring', roadFixture],
  ['the re-routing ring', rerouteFixture],
];

const midpoint = (network: RoadNetwork, edge: RoadEdge) => {
  const a = network.nodes.find((node) => node.id === edge.a)!;
  const b = network.nodes.find((node) => node.id === edge.b)!;
  return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
};

/**
 * Every route that goes round a ring from a road meeting one of its arms' far ends, in every direction, to any
 * road off the rings: each junction where an approach road begins is driven into from each side.
 */
function ringRoutes(network: RoadNetwork): Route[] {
  const offRing = network.edges.filter((edge) => !edge.roundabout);
  const ringNodes = new Set(
    network.edges.filter((edge) => edge.roundabout).flatMap((edge) => [edge.a, edge.b]),
  );
  const armEnds = new Set(
    offRing.flatMap((edge) => (ringNodes.has(edge.a) ? [edge.b] : ringNodes.has(edge.b) ? [edge.a] : [])),
  );
  const origins = offRing.filter((edge) => armEnds.has(edge.a) || armEnds.has(edge.b));
  const routes: Route[] = [];
  for (const from of origins)
    for (const to of offRing) {
      if (from === to) continue;
      const route = findRoute(network, midpoint(network, from), midpoint(network, to));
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
  it.each(NETWORKS)(
    'announce every junction where they turn, on %s',
    (_name, network) => {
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
    },
    60_000,
  );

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
