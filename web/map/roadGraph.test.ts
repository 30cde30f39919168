// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { roadFixture } from './fixtures/roadFixture';
import {
  buildRoadGraph,
  edgeCandidates,
  edgesInRect,
  edgesNear,
  nearestEdge,
  nearestNode,
  routeSpeedLimits,
  speedLimitAt,
} from './roadGraph';
import { emptyRoadNetwork, type RoadNetwork } from './roadNetwork';

const graph = buildRoadGraph(roadFixture);

describe('buildRoadGraph', () => {
  it('is built once per network object', () => {
    expect(buildRoadGraph(roadFixture)).toBe(graph);
    expect(buildRoadGraph({ ...roadFixture })).not.toBe(graph);
  });

  it('skips unusable edges and keeps one arc per drivable direction', () => {
    const network: RoadNetwork = {
      v: 1,
      nodes: [
        { id: 1, x: 0, y: 0 },
        { id: 2, x: 10, y: 0 },
      ],
      edges: [
        { id: 1, a: 1, b: 2 },
        { id: 2, a: 1, b: 2, dir: -1 },
        { id: 3, a: 1, b: 1 },
        { id: 4, a: 1, b: 9 },
      ],
    };
    const small = buildRoadGraph(network);
    expect([...small.edges.keys()]).toEqual([1, 2]);
    expect(small.out.get(1)!.map((arc) => arc.edge.id)).toEqual([1]);
    expect(small.out.get(2)!.map((arc) => arc.edge.id)).toEqual([1, 2]);
    expect(small.degree.get(1)).toBe(2);
    expect(small.maxSpeed).toBe(50);
  });

  it('files a curved edge under every cell its control points span', () => {
    // The ring edge 19 bulges east to x = 480 from ring points at x = 465.
    expect(edgesInRect(graph, 470, 90, 480, 110).has(19)).toBe(true);
    expect(edgesNear(graph, 1000, 1000, 10).size).toBe(0);
  });

  it('marks the edges between ports of one intersection as its connectors', () => {
    expect([...graph.connectors].sort((p, q) => p - q)).toEqual([40, 41, 42, 43, 44, 45]);
  });
});

describe('nearest queries', () => {
  it('finds the nearest edge, within a distance when one is given', () => {
    expect(nearestEdge(graph, 50, 4)).toMatchObject({ edge: { id: 1 }, x: 50, y: 0, dist: 4, t: 0.5 });
    expect(nearestEdge(graph, 50, 30, 20)).toBeNull();
    // Far from every road the search widens until it finds one.
    expect(nearestEdge(graph, -3000, 100)?.edge.id).toBe(13);
  });

  it('lists the edges almost as near as the nearest one, nearest first', () => {
    const ids = edgeCandidates(graph, 97, 5, 10).map((snap) => snap.edge.id);
    expect(ids).toEqual([9, 1, 2]);
    expect(edgeCandidates(graph, 97, 5, 1).map((snap) => snap.edge.id)).toEqual([9]);
  });

  it('finds the nearest point, lone points included', () => {
    const withLone = { ...roadFixture, nodes: [...roadFixture.nodes, { id: 99, x: 700, y: 700 }] };
    const lone = buildRoadGraph(withLone);
    expect(nearestNode(lone, 95, 97, 20)?.id).toBe(5);
    expect(nearestNode(lone, 690, 690, 20)?.id).toBe(99);
    expect(nearestNode(lone, 150, 150, 20)).toBeNull();
  });

  it.each([
    ['the nearest road without a heading', 300, 110, undefined, 80],
    ['the nearest of two one-way roads without a heading', 99, 260, undefined, 50],
    ['the one-way road that runs with the heading', 99, 260, 0, 40],
    ['the nearer one-way road that runs with the heading', 99, 260, 180, 50],
    ['the nearest road when none runs with the heading', 200, 50, 0, 50],
    ['a two-way road whatever the heading', 300, 110, 270, 80],
    ['nothing beyond the reach', 300, 200, undefined, null],
  ])('speedLimitAt takes %s', (_name, x, y, heading, limit) => {
    expect(speedLimitAt(graph, x, y, heading)).toBe(limit);
  });

  it('never reads a limit from a movement inside an intersection box', () => {
    expect(speedLimitAt(graph, 100, 340, undefined, 8)).toBeNull();
  });

  it('gives a network without roads nothing to find', () => {
    const empty = buildRoadGraph(emptyRoadNetwork());
    expect(nearestEdge(empty, 0, 0)).toBeNull();
    expect(edgeCandidates(empty, 0, 0, 10)).toEqual([]);
    expect(nearestNode(empty, 0, 0, 100)).toBeNull();
    expect(speedLimitAt(empty, 0, 0)).toBeNull();
  });
});

describe('routeSpeedLimits', () => {
  it.each([
    ['each point takes its edge limit', [-1, 14, 15], [80, 80, 30]],
    ['a connector keeps the limit of the road before it', [-1, 32, 43, 43, 35], [50, 50, 50, 50, 50]],
    ['a connector first on the route sets the limit', [-1, 43, 35, 14], [35, 35, 50, 80]],
    ['a point without an edge keeps the last limit', [-1, 14, 999, 15], [80, 80, 80, 30]],
    ['a route without known edges has no limit', [-1, 999], [-1, -1]],
  ])('%s', (_name, edgeIds, limits) => {
    expect(routeSpeedLimits(graph, edgeIds)).toEqual(limits);
  });
});
