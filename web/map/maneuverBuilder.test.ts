// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { intersectionBox, EAST_EXIT, NORTH_EXIT, WEST_ENTRY } from './fixtures/intersectionBoxFixture';
import {
  bend,
  crossroads,
  deadEndSpur,
  rightThenSharpRight,
  slightBeforeRight,
  slipRoad,
  twoLights,
  ySplit,
  AFTER_RIGHT_AT_T,
  BEND_DESTINATION,
  CROSSROADS_EAST,
  FROM_SOUTH,
  IN_THE_LANE,
  SLIP_ROAD_DESTINATION,
  STRAIGHT_ON_AT_T,
  Y_SPLIT_DESTINATION,
} from './fixtures/junctionFixtures';
import { threeLaneApproach, ON_CALLE_OESTE, ON_THE_APPROACH } from './fixtures/laneFixture';
import { LLEGADA, rerouteFixture } from './fixtures/rerouteFixture';
import { roadFixture } from './fixtures/roadFixture';
import { routeAlongNodes } from './fixtures/routeAlongNodes';
import { roundabout, onArm, ARM_NAMES } from './fixtures/roundaboutFixture';
import { findRoute, type Route } from './findRoute';
import type { Lane, Maneuver } from './maneuver';
import { controlOrdinal, laneSummary, maneuverBuilder, turnType } from './maneuverBuilder';
import { buildRoadGraph } from './roadGraph';
import type { RoadNetwork } from './roadNetwork';

interface Place {
  x: number;
  y: number;
}

/** A route with its manoeuvres, which always end with the arrival at the route's length. */
function guide(network: RoadNetwork, origin: Place, dest: Place): Route {
  const route = findRoute(network, origin, dest);
  expect(route).not.toBeNull();
  const last = route!.points.length - 1;
  expect(route!.maneuvers.at(-1)).toEqual({ type: 'arrive', index: last, at: route!.cumDist[last] });
  return route!;
}

const typesOf = (route: { maneuvers: Maneuver[] }) => route.maneuvers.map((maneuver) => maneuver.type);
const nodeOf = (route: Route, maneuver: Maneuver) => route.nodeIds[maneuver.index];

describe('turnType', () => {
  it.each([
    [0, null],
    [24.9, null],
    [25, 'slight-right'],
    [54.9, 'slight-right'],
    [55, 'right'],
    [134.9, 'right'],
    [135, 'sharp-right'],
    [169.9, 'sharp-right'],
    [170, 'uturn'],
    [180, 'uturn'],
    [-24.9, null],
    [-25, 'slight-left'],
    [-54.9, 'slight-left'],
    [-55, 'left'],
    [-134.9, 'left'],
    [-135, 'sharp-left'],
    [-169.9, 'sharp-left'],
    [-170, 'uturn'],
  ])('%d° is %s', (delta, type) => {
    expect(turnType(delta)).toBe(type);
  });
});

describe('controlOrdinal', () => {
  const at = (passes?: number[]): Maneuver => ({ type: 'right', index: 5, at: 400, light: true, passes });
  it.each([
    ['no passes', at(), 0, 1],
    ['no position along the route', at([100]), null, 1],
    ['the second light, the first still ahead', at([100]), 50, 2],
    ['the first light less than 3 px ahead counts as passed', at([100]), 97.5, 1],
    ['the first light more than 3 px ahead is still to come', at([100]), 96.5, 2],
    ['the third light', at([100, 250]), 0, 3],
    ['between the earlier lights', at([100, 250]), 150, 2],
  ])('%s', (_name, maneuver, along, ordinal) => {
    expect(controlOrdinal(maneuver, along)).toBe(ordinal);
  });
});

describe('laneSummary', () => {
  const lanes = (uses: string): Lane[] => [...uses].map((use) => ({ turns: ['straight'], use: use === 'x' }));
  it.each([
    ['no lanes', '', null],
    ['a single lane', 'x', null],
    ['no lane in use', '...', null],
    ['lanes in use apart', 'x.x', null],
    ['the leftmost', 'x..', 'left'],
    ['the two leftmost', 'xx.', 'lefts'],
    ['the rightmost', '..x', 'right'],
    ['the two rightmost', '.xx', 'rights'],
    ['one in the centre', '.x..', 'center'],
    ['several in the centre', '.xx.', 'centers'],
    ['every lane', 'xxx', 'lefts'],
  ])('%s', (_name, uses, summary) => {
    expect(laneSummary(lanes(uses))).toBe(summary);
  });
});

describe('maneuverBuilder at junctions', () => {
  it('says nothing where the road only bends', () => {
    expect(typesOf(guide(bend('none'), FROM_SOUTH, BEND_DESTINATION))).toEqual(['arrive']);
  });

  it.each([
    ['right', 'slight-left'],
    ['left', 'slight-right'],
  ] as const)('keeps away from a side road leaving a 40° bend to the %s', (side, type) => {
    const route = guide(bend(side), FROM_SOUTH, BEND_DESTINATION);
    expect(typesOf(route)).toEqual([type, 'arrive']);
    expect(nodeOf(route, route.maneuvers[0])).toBe(2);
    expect(route.maneuvers[0].road).toBe('Calle Norte');
  });

  it.each([
    ['the other branch is faster', 50, 60, ['slight-right', 'arrive']],
    ['the route is the faster branch', 60, 50, ['arrive']],
  ])('at a 20° Y-split keeps toward the route only when %s', (_name, routeSpeed, otherSpeed, types) => {
    expect(typesOf(guide(ySplit(routeSpeed, otherSpeed), FROM_SOUTH, Y_SPLIT_DESTINATION))).toEqual(types);
  });

  it('treats a slip road as a fork only where the node says so', () => {
    expect(typesOf(guide(slipRoad(), FROM_SOUTH, SLIP_ROAD_DESTINATION))).toEqual(['arrive']);
    expect(typesOf(guide(slipRoad('fork'), FROM_SOUTH, SLIP_ROAD_DESTINATION))).toEqual([
      'slight-left',
      'arrive',
    ]);
  });

  it('never speaks at a quiet node, even where the route turns at a crossroads', () => {
    const plain = guide(crossroads(), FROM_SOUTH, CROSSROADS_EAST);
    expect(plain.maneuvers[0]).toMatchObject({ type: 'right', road: 'Calle Este' });
    expect(typesOf(guide(crossroads('quiet'), FROM_SOUTH, CROSSROADS_EAST))).toEqual(['arrive']);
  });

  it('turns at the second light with the first one among its passes', () => {
    const route = guide(twoLights, { x: 0, y: 390 }, { x: 120, y: 100 });
    const firstLight = route.cumDist[route.nodeIds.indexOf(2)];
    const turn = route.maneuvers[0];
    expect(typesOf(route)).toEqual(['right', 'arrive']);
    expect(turn).toMatchObject({ light: true, passes: [firstLight], road: 'Calle Segunda' });
    expect(nodeOf(route, turn)).toBe(5);
    expect(controlOrdinal(turn, 0)).toBe(2);
    expect(controlOrdinal(turn, firstLight + 10)).toBe(1);
  });

  it('drops a keep right 50 m before a right turn', () => {
    expect(typesOf(guide(slightBeforeRight, FROM_SOUTH, STRAIGHT_ON_AT_T))).toEqual([
      'slight-right',
      'arrive',
    ]);
    const route = guide(slightBeforeRight, FROM_SOUTH, AFTER_RIGHT_AT_T);
    expect(typesOf(route)).toEqual(['right', 'arrive']);
    expect(nodeOf(route, route.maneuvers[0])).toBe(4);
  });

  it('merges a right turn and a sharp right 20 m later into one sharp right', () => {
    const route = guide(rightThenSharpRight, FROM_SOUTH, IN_THE_LANE);
    expect(typesOf(route)).toEqual(['sharp-right', 'arrive']);
    expect(nodeOf(route, route.maneuvers[0])).toBe(2);
  });

  it('turns round at a dead end', () => {
    const route = routeAlongNodes(deadEndSpur, [1, 2, 3, 2, 4]);
    const maneuvers = maneuverBuilder(buildRoadGraph(deadEndSpur), route);
    expect(maneuvers.map((maneuver) => [maneuver.type, route.nodeIds[maneuver.index]])).toEqual([
      ['left', 2],
      ['uturn', 3],
      ['left', 2],
      ['arrive', -2],
    ]);
  });

  it('turns through an intersection box as one manoeuvre onto the road beyond it', () => {
    const left = guide(intersectionBox, WEST_ENTRY, NORTH_EXIT);
    expect(typesOf(left)).toEqual(['left', 'arrive']);
    expect(left.maneuvers[0].road).toBe('Calle Norte');
    expect(nodeOf(left, left.maneuvers[0])).toBe(10);
    expect(typesOf(guide(intersectionBox, WEST_ENTRY, EAST_EXIT))).toEqual(['arrive']);
  });
});

describe('maneuverBuilder at roundabouts', () => {
  // From every arm that enters to every other arm that leaves: the exit-only
  // arm 2 counts as an exit, the entry-only arm 4 does not.
  it.each([
    [0, 1, 1],
    [0, 2, 2],
    [0, 3, 3],
    [1, 2, 1],
    [1, 3, 2],
    [1, 0, 3],
    [3, 0, 1],
    [3, 1, 2],
    [3, 2, 3],
    [4, 0, 1],
    [4, 1, 2],
    [4, 2, 3],
    [4, 3, 4],
  ])('from arm %d to arm %d takes exit %d', (from, to, exit) => {
    const route = guide(roundabout, onArm(from, 130), onArm(to, 130));
    expect(route.maneuvers).toEqual([
      { type: 'roundabout', index: 1, at: route.cumDist[1], exit, road: ARM_NAMES[to] },
      route.maneuvers[1],
    ]);
    expect(route.nodeIds[1]).toBe(20 + from);
  });

  it('emits no roundabout for a route that ends on the ring', () => {
    const ringMiddle = { x: (onArm(1, 40).x + onArm(2, 40).x) / 2, y: (onArm(1, 40).y + onArm(2, 40).y) / 2 };
    expect(typesOf(guide(roundabout, onArm(0, 130), ringMiddle))).toEqual(['arrive']);
  });

  it('names a named exit road and turns where it meets the next street', () => {
    // Out by Calle Este, the ring's second exit, then right into Calle Baja 660 px on.
    const route = guide(rerouteFixture, { x: 2150, y: 0 }, LLEGADA);
    expect(route.maneuvers.map(({ type, exit, road }) => ({ type, exit, road }))).toEqual([
      { type: 'roundabout', exit: 2, road: 'Calle Este' },
      { type: 'right', exit: undefined, road: 'Calle Baja' },
      { type: 'arrive', exit: undefined, road: undefined },
    ]);
    expect(nodeOf(route, route.maneuvers[1])).toBe(4);
  });

  it.each([
    ['west arm to north arm', { x: 310, y: 100 }, { x: 500, y: 40 }, 2],
    ['north arm to west arm', { x: 500, y: 40 }, { x: 310, y: 100 }, 1],
    ['south arm to west arm', { x: 500, y: 160 }, { x: 310, y: 100 }, 2],
  ])('counts the exits of a curved ring by its nodes: %s', (_name, origin, dest, exit) => {
    const route = guide(roadFixture, origin, dest);
    expect(route.maneuvers.map(({ type, exit }) => [type, exit])).toEqual([
      ['roundabout', exit],
      ['arrive', undefined],
    ]);
  });
});

describe('maneuverBuilder lanes', () => {
  it('lists the lanes leftmost first with the turning lane in use', () => {
    const route = guide(threeLaneApproach(), ON_THE_APPROACH, ON_CALLE_OESTE);
    const turn = route.maneuvers[0];
    expect(turn.type).toBe('left');
    expect(turn.lanes).toEqual([
      { turns: ['left', 'straight'], use: true },
      { turns: ['straight'], use: false },
      { turns: ['straight', 'right'], use: false },
    ]);
    expect(laneSummary(turn.lanes!)).toBe('left');
  });

  it('gives no lanes when every lane leads along the route', () => {
    const route = guide(threeLaneApproach(true), ON_THE_APPROACH, ON_CALLE_OESTE);
    expect(route.maneuvers[0].type).toBe('left');
    expect(route.maneuvers[0].lanes).toBeUndefined();
  });
});
