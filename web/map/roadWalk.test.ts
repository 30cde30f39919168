// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { buildRoadGraph } from './roadGraph';
import type { RoadNetwork } from './roadNetwork';
import { advanceAlongRoads } from './roadWalk';

/** A road east from (0, 0) to node 2 at (100, 0), then the given branches from node 2. */
function fork(branches: [number, number][]): RoadNetwork {
  return {
    v: 1,
    nodes: [
      { id: 1, x: 0, y: 0 },
      { id: 2, x: 100, y: 0 },
      ...branches.map(([x, y], i) => ({ id: 10 + i, x, y })),
    ],
    edges: [{ id: 1, a: 1, b: 2 }, ...branches.map((_, i) => ({ id: 10 + i, a: 2, b: 10 + i }))],
  };
}

function walk(network: RoadNetwork, distance: number, inputs: number[] = []) {
  const graph = buildRoadGraph(network);
  return advanceAlongRoads(
    graph,
    { edge: graph.edges.get(1)!, s: 0, forward: true },
    distance,
    new Set(inputs),
  );
}

describe('advanceAlongRoads', () => {
  it.each([
    // The only continuation within 35°; the other turns 45°.
    [
      'one straight way on',
      [
        [200, 0],
        [200, 100],
      ],
      [150, 0],
    ],
    // Two within 20° of each other: the straighter one is taken.
    [
      'two close ways on',
      [
        [200, 0],
        [200, -20],
      ],
      [150, 0],
    ],
    // Two within 35° but 31° apart: ambiguous, the walk waits at the node.
    [
      'two diverging ways on',
      [
        [200, 0],
        [200, -60],
      ],
      [100, 0],
    ],
    [
      'only sharp turns',
      [
        [100, 100],
        [0, -100],
      ],
      [100, 0],
    ],
  ] as const)('%s', (_, branches, end) => {
    const point = walk(fork(branches.map(([x, y]) => [x, y])), 150);
    expect(point.x).toBeCloseTo(end[0]);
    expect(point.y).toBeCloseTo(end[1]);
  });

  it('stops at an intersection input node', () => {
    expect(walk(fork([[200, 0]]), 150, [2])).toMatchObject({ x: 100, y: 0, heading: 90 });
  });

  it('walks at most 60 edges', () => {
    const nodes = Array.from({ length: 71 }, (_, i) => ({ id: i + 1, x: i * 10, y: 0 }));
    const edges = Array.from({ length: 70 }, (_, i) => ({ id: i + 1, a: i + 1, b: i + 2 }));
    expect(walk({ v: 1, nodes, edges }, 1000).x).toBeCloseTo(600);
  });
});
