// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { chainBearing, chainOf, chainPoint, extendChain } from './arcChain';
import { buildRoadGraph, outArcs } from './roadGraph';
import type { RoadNetwork } from './roadNetwork';

// Drawn from B towards A, so the chain travels the first edge backwards:
// A (0, 0) ←── B (100, 0), then north to C (0, −50).
const network: RoadNetwork = {
  v: 1,
  nodes: [
    { id: 1, x: 0, y: 0 },
    { id: 2, x: 100, y: 0 },
    { id: 3, x: 0, y: -50 },
  ],
  edges: [
    { id: 1, a: 1, b: 2 },
    { id: 2, a: 1, b: 3 },
  ],
};
const graph = buildRoadGraph(network);
const westward = outArcs(graph, 2).find((arc) => arc.to === 1)!;
const northward = outArcs(graph, 1).find((arc) => arc.to === 3)!;
const first = chainOf(westward);
const chain = extendChain(first, northward);

describe('arc chains', () => {
  it.each([
    ['on the first arc, travelled backwards', 30, { x: 70, y: 0, bearing: 270 }],
    ['on the second arc', 120, { x: 0, y: -20, bearing: 0 }],
    ['beyond the end, held at the end', 500, { x: 0, y: -50, bearing: 0 }],
  ])('finds the position %s', (_name, d, position) => {
    const found = chainPoint(graph, chain, d);
    expect(found.x).toBeCloseTo(position.x);
    expect(found.y).toBeCloseTo(position.y);
    expect(found.bearing).toBeCloseTo(position.bearing);
  });

  it('measures bearings across the turn and leaves the chain it extends as it was', () => {
    expect(chainBearing(graph, chain, 90, 110)).toBeCloseTo(315);
    expect(chain.len).toBe(150);
    expect(first).toEqual({ arcs: [westward], starts: [0], len: 100 });
  });
});
