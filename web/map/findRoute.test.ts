// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { roadFixture, withoutSpeeds } from './fixtures/roadFixture';
import { findRoute, type AlertCosts } from './findRoute';
import { buildRoadGraph, outArcs, type Arc } from './roadGraph';
import { turnCost } from './turnCosts';
import { emptyRoadNetwork, travelTimeS, type RoadNetwork } from './roadNetwork';

const graph = buildRoadGraph(roadFixture);

function arc(from: number, to: number, edgeId?: number): Arc {
  const found = outArcs(graph, from).find(
    (a) => a.to === to && (edgeId === undefined || a.edge.id === edgeId),
  );
  if (!found) throw new Error(`no arc ${from}→${to}`);
  return found;
}

/** The road points a route passes, without its ends and inner shape points. */
function nodesOf(route: { nodeIds: number[] } | null): number[] {
  return route ? route.nodeIds.filter((id) => id >= 0) : [];
}

const allFinite = (values: number[]) => values.every((value) => Number.isFinite(value));

describe('turnCost', () => {
  it.each([
    ['straight on through a plain crossing', arc(4, 5), arc(5, 6), 0],
    ['right', arc(4, 5), arc(5, 8), 4],
    ['left', arc(4, 5), arc(5, 2), 8],
    ['sharp right', arc(14, 6), arc(6, 13), 6],
    ['sharp left', arc(13, 6), arc(6, 14), 11],
    ['keeping straight onto the branch while the avenue runs straighter', arc(5, 6), arc(6, 14), 1],
    ['straight on the avenue beside the branch', arc(5, 6), arc(6, 13), 0],
    ['U-turn at a dead end', arc(4, 12), arc(12, 4), 18],
    ['U-turn onto the other road between the same points', arc(7, 8, 5), arc(8, 7, 16), 14],
    ['reversing on the same road at a crossing', arc(4, 5), arc(5, 4), 27],
  ])('%s', (_name, from, to, cost) => {
    expect(turnCost(from, to)).toBe(cost);
  });
});

describe('findRoute', () => {
  it('keeps to one arc when both ends lie on the same two-way road', () => {
    const route = findRoute(roadFixture, { x: 120, y: 2 }, { x: 180, y: -2 })!;
    expect(route.nodeIds).toEqual([-1, -2]);
    expect(route.points).toEqual([
      [120, 0],
      [180, 0],
    ]);
    expect(route.totalTimeS).toBeCloseTo(travelTimeS(60, 50));
    expect(route.destOffRoadM).toBeCloseTo(2 * 0.628);
  });

  it('leaves a one-way road and comes back round when the destination is behind', () => {
    const route = findRoute(roadFixture, { x: 200, y: 70 }, { x: 200, y: 30 });
    expect(nodesOf(route)).toEqual([6, 5, 2, 3]);
  });

  it.each([
    ['a light on the way', { x: 20, y: 100 }, { x: 180, y: 100 }, [5], 12],
    [
      'a stop sign and a light when arriving from the stop side',
      { x: 100, y: 20 },
      { x: 100, y: 180 },
      [5],
      22,
    ],
    ['only the light the other way', { x: 100, y: 180 }, { x: 100, y: 20 }, [5], 12],
  ])('adds %s to the time', (_name, origin, dest, nodes, extra) => {
    const route = findRoute(roadFixture, origin, dest)!;
    expect(nodesOf(route)).toEqual(nodes);
    expect(route.totalTimeS).toBeCloseTo(travelTimeS(160, 50) + extra);
    expect(route.cumTime[1]).toBeCloseTo(travelTimeS(80, 50) + extra);
  });

  it('starts against the heading only when that saves more than turning costs', () => {
    const origin = { x: 70, y: 0 };
    const dest = { x: 50, y: 100 };
    expect(nodesOf(findRoute(roadFixture, origin, dest))).toEqual([1, 4]);
    expect(nodesOf(findRoute(roadFixture, { ...origin, heading: 90 }, dest))[0]).toBe(2);
  });

  const avenue = new Map([[4, { cost: 45, from: 0, to: 100 }]]);
  it.each<[string, AlertCosts, { x: number; y: number }, (edges: number[]) => void]>([
    [
      'a slow stretch is avoided by a cheaper detour',
      avenue,
      { x: 250, y: 100 },
      (e) => expect(e).not.toContain(4),
    ],
    [
      'a slow stretch is driven when every detour costs more',
      new Map([[4, { cost: 5, from: 0, to: 100 }]]),
      { x: 250, y: 100 },
      (e) => expect(e).toContain(4),
    ],
    [
      'a stretch the route does not reach costs nothing',
      new Map([[4, { cost: 1800, from: 60, to: 100 }]]),
      { x: 150, y: 100 },
      (e) => expect(e).toEqual([-1, 3, 4]),
    ],
    [
      'a closed road is crossed when there is no other way',
      new Map([[11, { cost: 1800, from: 0, to: 100 }]]),
      { x: 200, y: 50 },
      (e) => expect(e).toContain(11),
    ],
  ])('%s', (_name, alerts, dest, check) => {
    const route = findRoute(roadFixture, { x: 20, y: 100 }, dest, alerts)!;
    check(route.edgeIds);
  });

  it('does not count alert penalties in the route times', () => {
    const alerts = new Map([[11, { cost: 1800, from: 0, to: 100 }]]);
    const route = findRoute(roadFixture, { x: 20, y: 100 }, { x: 200, y: 50 }, alerts)!;
    expect(route.totalTimeS).toBeLessThan(100);
  });

  it.each([
    ['west arm to north arm, the long way round', { x: 310, y: 100 }, { x: 500, y: 40 }, [15, 16, 17]],
    ['north arm to west arm, straight on', { x: 500, y: 40 }, { x: 310, y: 100 }, [17, 15]],
    ['south arm to west arm', { x: 500, y: 160 }, { x: 310, y: 100 }, [16, 17, 15]],
  ])('drives the roundabout one way only: %s', (_name, origin, dest, nodes) => {
    const route = findRoute(roadFixture, origin, dest)!;
    expect(nodesOf(route)).toEqual(nodes);
    // The ring is curved: its shape points lie between the ring's points.
    expect(route.nodeIds.filter((id) => id === -3).length).toBeGreaterThan(0);
  });

  it('draws a movement through an intersection box as a smooth curve at the limit of the road before', () => {
    const route = findRoute(roadFixture, { x: -40, y: 352 }, { x: 240, y: 352 })!;
    expect(nodesOf(route)).toEqual([42, 45]);
    const inBox = route.edgeIds.flatMap((edgeId, i) => (edgeId === 43 ? [i] : []));
    expect(inBox).toHaveLength(8);
    expect(inBox.map((i) => route.nodeIds[i])).toEqual([-3, -3, -3, -3, -3, -3, -3, 45]);
    expect(inBox.map((i) => route.limits[i])).toEqual(Array(8).fill(50));
    expect(route.points[inBox[7]]).toEqual([120, 355]);
    const cumTimes = inBox.map((i) => route.cumTime[i]);
    expect(cumTimes).toEqual([...cumTimes].sort((p, q) => p - q));
  });

  it('follows a curved road through its shape points', () => {
    const route = findRoute(roadFixture, { x: 20, y: 203 }, { x: 80, y: 203 })!;
    expect(route.edgeIds.slice(1)).toEqual(Array(route.points.length - 1).fill(16));
    expect(route.nodeIds.slice(1, -1).every((id) => id === -3)).toBe(true);
    expect(route.points.length).toBeGreaterThan(3);
    const distance = route.cumDist[route.cumDist.length - 1];
    expect(distance).toBeGreaterThan(59);
    expect(route.totalTimeS).toBeCloseTo(travelTimeS(distance, 40));
  });

  it('finds the fastest route in a network that states no speeds', () => {
    const plain = withoutSpeeds(roadFixture);
    expect(buildRoadGraph(plain).maxSpeed).toBe(50);
    const route = findRoute(plain, { x: 25, y: 0 }, { x: 200, y: 125 })!;
    expect(nodesOf(route)).toEqual([2, 3, 6]);
    expect(route.totalTimeS).toBeCloseTo(travelTimeS(300, 50) + 4);
  });

  it('leaves out points without a usable position and keeps the network as received', () => {
    const damaged: RoadNetwork = {
      ...roadFixture,
      nodes: roadFixture.nodes.map((node) =>
        node.id === 1
          ? { ...node, x: NaN }
          : node.id === 12
            ? { ...node, y: null as unknown as number }
            : node,
      ),
    };
    const damagedGraph = buildRoadGraph(damaged);
    expect([...damagedGraph.nodes.keys()]).not.toContain(1);
    expect([1, 7, 13].filter((id) => damagedGraph.edges.has(id))).toEqual([]);
    expect(Number.isNaN(damaged.nodes[0].x)).toBe(true);
    const route = findRoute(damaged, { x: 10, y: 10 }, { x: 180, y: 100 })!;
    expect(allFinite(route.points.flat())).toBe(true);
    expect(allFinite(route.cumTime)).toBe(true);
    expect(route.edgeIds).not.toContain(1);
  });

  it('answers null without roads, or when the destination cannot be reached', () => {
    expect(findRoute(emptyRoadNetwork(), { x: 0, y: 0 }, { x: 10, y: 10 })).toBeNull();
    const island: RoadNetwork = {
      v: 1,
      nodes: [...roadFixture.nodes, { id: 90, x: 2000, y: 2000 }, { id: 91, x: 2100, y: 2000 }],
      edges: [...roadFixture.edges, { id: 90, a: 90, b: 91 }],
    };
    expect(findRoute(island, { x: 20, y: 100 }, { x: 2050, y: 2000 })).toBeNull();
  });

  it('numbers routes in the order they are found', () => {
    const first = findRoute(roadFixture, { x: 20, y: 100 }, { x: 180, y: 100 })!;
    const second = findRoute(roadFixture, { x: 20, y: 100 }, { x: 180, y: 100 })!;
    expect(second.id).toBe(first.id + 1);
  });
});
