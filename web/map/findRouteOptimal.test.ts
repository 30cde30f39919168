// @vitest-environment node
// The router steers its search with estimates of the cost still to pay; a
// single estimate that is too high makes it return a route that is not the
// cheapest. These tests hold it against a plain Dijkstra over the same arcs
// and costs on many seeded random trips, with and without road alerts.
import { describe, expect, it } from 'vitest';
import { syntheticGrid } from './bench/syntheticGrid';
import { roadFixture } from './fixtures/roadFixture';
import { seededRandom } from './fixtures/seededRandom';
import { findRoute, INNER_POINT, type AlertCosts, type Route } from './findRoute';
import { MinHeap } from './minHeap';
import {
  buildRoadGraph,
  edgeCandidates,
  makeArc,
  nearestEdge,
  outArcs,
  DESTINATION,
  ORIGIN,
  type Arc,
  type ArcEnds,
} from './roadGraph';
import { METRES_PER_PX, STOP_AT_A, STOP_AT_B, type RoadNetwork } from './roadNetwork';
import { turnCost } from './turnCosts';

interface Place {
  x: number;
  y: number;
}

/**
 * The least route cost without a heading, by a search that expands everything
 * it reaches. Every alert here covers its whole edge, so every arc along an
 * alerted edge pays it.
 */
function leastRouteCost(
  network: RoadNetwork,
  origin: Place,
  dest: Place,
  alerts: AlertCosts = new Map(),
): number | null {
  const graph = buildRoadGraph(network);
  const start = nearestEdge(graph, origin.x, origin.y);
  const ends = edgeCandidates(graph, dest.x, dest.y, 6 / METRES_PER_PX);
  if (!start || ends.length === 0) return null;
  const arcs = [...graph.arcs];
  const add = (snapEdge: Arc['edge'], ends: ArcEnds) => {
    const arc = makeArc(graph, arcs.length, snapEdge, ends);
    arcs.push(arc);
    return arc;
  };
  const lenOf = (edge: Arc['edge']) => graph.shapes.get(edge.id)!.len;
  const { edge } = start;
  const p = start.t * lenOf(edge);
  const stop = edge.stop ?? 0;
  const starts: Arc[] = [];
  if (edge.dir !== -1)
    starts.push(
      add(edge, {
        from: ORIGIN,
        to: edge.b,
        s0: p,
        s1: lenOf(edge),
        forward: true,
        stop: (stop & STOP_AT_B) !== 0,
      }),
    );
  if (edge.dir !== 1)
    starts.push(
      add(edge, { from: ORIGIN, to: edge.a, s0: p, s1: 0, forward: false, stop: (stop & STOP_AT_A) !== 0 }),
    );
  const endsAt = new Map<number, Arc[]>();
  for (const end of ends) {
    const q = end.t * lenOf(end.edge);
    const ending = (from: number, s0: number, forward: boolean) => {
      const arc = add(end.edge, { from, to: DESTINATION, s0, s1: q, forward, stop: false });
      endsAt.set(from, [...(endsAt.get(from) ?? []), arc]);
    };
    if (end.edge.dir !== -1) ending(end.edge.a, 0, true);
    if (end.edge.dir !== 1) ending(end.edge.b, lenOf(end.edge), false);
    const forward = q >= p;
    if (end.edge === edge && (forward ? edge.dir !== -1 : edge.dir !== 1))
      starts.push(add(edge, { from: ORIGIN, to: DESTINATION, s0: p, s1: q, forward, stop: false }));
  }
  const best = new Map<number, number>();
  const heap = new MinHeap();
  const offer = (arc: Arc, cost: number) => {
    if (cost < (best.get(arc.index) ?? Infinity)) {
      best.set(arc.index, cost);
      heap.push(cost, arc.index);
    }
  };
  const alertOf = (arc: Arc) => alerts.get(arc.edge.id)?.cost ?? 0;
  for (const arc of starts) offer(arc, arc.time + arc.endCost + alertOf(arc));
  while (heap.size > 0) {
    const cost = heap.minKey();
    const arc = arcs[heap.pop()];
    if (cost > best.get(arc.index)!) continue;
    if (arc.to === DESTINATION) return cost;
    for (const next of [...outArcs(graph, arc.to), ...(endsAt.get(arc.to) ?? [])])
      offer(next, cost + turnCost(arc, next) + next.time + next.endCost + alertOf(next));
  }
  return null;
}

/** A small grid where every few streets run one way and some crossings have stop signs. */
function mixedGrid(random: () => number): RoadNetwork {
  const network = syntheticGrid(12, 60);
  for (const edge of network.edges) {
    const pick = random();
    if (pick < 0.15) edge.dir = 1;
    else if (pick < 0.3) edge.dir = -1;
    if (random() < 0.2) edge.stop = random() < 0.5 ? STOP_AT_A : STOP_AT_B;
  }
  return network;
}

/** The network with a small unconnected grid far away, listed first so that its arcs come first. */
function besideIsland(network: RoadNetwork): RoadNetwork {
  const island = syntheticGrid(5, 60);
  return {
    ...network,
    nodes: [
      ...island.nodes.map((node) => ({ ...node, id: node.id + 1000, x: node.x + 5000 })),
      ...network.nodes,
    ],
    edges: [
      ...island.edges.map((edge) => ({ ...edge, id: edge.id + 1000, a: edge.a + 1000, b: edge.b + 1000 })),
      ...network.edges,
    ],
  };
}

/**
 * Closed and slow roads on about a tenth of the edges, each over its whole
 * length. The penalties are uneven, so that two ways of the same total cost
 * never differ in what they pay to alerts.
 */
function randomAlerts(network: RoadNetwork, random: () => number): AlertCosts {
  const alerts = new Map<number, { cost: number; from: number; to: number }>();
  for (const edge of network.edges) {
    if (random() < 0.1)
      alerts.set(edge.id, { cost: random() < 0.2 ? 1800 : 5 + random() * 60, from: 0, to: 1e6 });
  }
  return alerts;
}

/** What a route paid to whole-edge alerts: every arc ends at a point that is not an inner one. */
function alertPenalties(route: Route, alerts: AlertCosts): number {
  let paid = 0;
  for (let i = 1; i < route.nodeIds.length; i++) {
    if (route.nodeIds[i] !== INNER_POINT) paid += alerts.get(route.edgeIds[i])?.cost ?? 0;
  }
  return paid;
}

/** Trips between random places across the area of `network`'s points. */
function randomTrips(network: RoadNetwork, random: () => number, count: number) {
  const xs = network.nodes.map((node) => node.x);
  const ys = network.nodes.map((node) => node.y);
  const [x0, x1, y0, y1] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
  const place = () => ({ x: x0 + random() * (x1 - x0), y: y0 + random() * (y1 - y0) });
  return Array.from({ length: count }, () => ({ origin: place(), dest: place() }));
}

describe('findRoute against a plain search', () => {
  const grid = mixedGrid(seededRandom(7));
  it.each([
    ['a grid with one-way streets and stop signs', grid, grid, seededRandom(11)],
    ['the hand-drawn fixture', roadFixture, roadFixture, seededRandom(13)],
    [
      'the fixture beside a road island that holds every landmark',
      besideIsland(roadFixture),
      roadFixture,
      seededRandom(17),
    ],
  ])('finds a route exactly as cheap on random trips across %s', (_name, network, area, random) => {
    for (const { origin, dest } of randomTrips(area, random, 300)) {
      const least = leastRouteCost(network, origin, dest);
      const route = findRoute(network, origin, dest);
      expect(route === null, JSON.stringify({ origin, dest })).toBe(least === null);
      if (route && least !== null)
        expect(route.totalTimeS, JSON.stringify({ origin, dest })).toBeCloseTo(least, 9);
    }
  });

  it.each([
    ['a grid with one-way streets and stop signs', grid, seededRandom(19)],
    ['the hand-drawn fixture', roadFixture, seededRandom(23)],
  ])('pays road alerts exactly as the plain search does across %s', (_name, network, random) => {
    for (let round = 0; round < 5; round++) {
      const alerts = randomAlerts(network, random);
      for (const { origin, dest } of randomTrips(network, random, 60)) {
        const least = leastRouteCost(network, origin, dest, alerts);
        const route = findRoute(network, origin, dest, alerts);
        expect(route === null, JSON.stringify({ origin, dest })).toBe(least === null);
        if (route && least !== null)
          expect(
            route.totalTimeS + alertPenalties(route, alerts),
            JSON.stringify({ origin, dest }),
          ).toBeCloseTo(least, 9);
      }
    }
  });

  it('ends on the farther of two roads beside the destination when that road is cheaper to reach', () => {
    // The destination lies between two streets; estimating towards the nearer one alone overshoots.
    const network = syntheticGrid(20, 60);
    const origin = { x: 1054, y: 884 };
    const dest = { x: 220, y: 77.5 };
    expect(findRoute(network, origin, dest)!.totalTimeS).toBeCloseTo(
      leastRouteCost(network, origin, dest)!,
      9,
    );
  });
});
