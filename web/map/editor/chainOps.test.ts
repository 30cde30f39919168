// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { cubicOf, cubicPoint, edgeShape, projectOntoShape, type Point } from '../roadGeometry';
import type { RoadEdge, RoadNetwork } from '../roadNetwork';
import { chainProblem, chainToCurves, findChain } from './chainOps';
import { checkNetwork } from './checkNetwork';
import { network } from './testNetworks';

/** Points 0..n along the given positions, joined in order by edges 10, 11, … */
function chain(points: Point[], fields: Partial<RoadEdge>[] = []): RoadNetwork {
  return network(
    points.map(([x, y], i) => [i, x, y]),
    points.slice(1).map((_, i) => ({ id: 10 + i, a: i, b: i + 1, ...fields[i] })),
  );
}

const line = (): RoadNetwork =>
  chain([
    [0, 0],
    [100, 0],
    [200, 0],
    [300, 0],
  ]);

describe('chains', () => {
  it('finds the walk between two points through plain points only', () => {
    const net = line();
    expect(findChain(net, 0, 3)).toEqual([10, 11, 12]);
    expect(findChain(net, 3, 1)).toEqual([12, 11]);
    net.edges.push({ id: 20, a: 1, b: 9 });
    net.nodes.push({ id: 9, x: 100, y: 100 });
    expect(findChain(net, 0, 3)).toBeNull();
  });

  it.each([
    ['one edge', line(), [10], 'notChain'],
    ['a gap', line(), [10, 12], 'notChain'],
    ['a missing id', line(), [10, 99], 'notChain'],
    [
      'a branch',
      {
        ...line(),
        nodes: [...line().nodes, { id: 9, x: 0, y: 50 }],
        edges: [...line().edges, { id: 20, a: 1, b: 9 }],
      },
      [10, 11, 12],
      'branches',
    ],
    [
      'a light inside',
      { ...line(), nodes: line().nodes.map((n) => (n.id === 2 ? { ...n, light: true as const } : n)) },
      [10, 11, 12],
      'controls',
    ],
    [
      'a stop inside',
      chain(
        [
          [0, 0],
          [100, 0],
          [200, 0],
        ],
        [{ stop: 2 }],
      ),
      [10, 11],
      'controls',
    ],
    [
      'an intersection port inside',
      { ...line(), intersections: [{ id: 0, quad: [], inputs: [1], outputs: [] }] },
      [10, 11, 12],
      'controls',
    ],
    [
      'directions against the walk',
      chain(
        [
          [0, 0],
          [100, 0],
          [200, 0],
        ],
        [{ dir: 1 }, { dir: -1 }],
      ),
      [10, 11],
      'mixed',
    ],
    [
      'different speeds',
      chain(
        [
          [0, 0],
          [100, 0],
          [200, 0],
        ],
        [{ speed: 30 }],
      ),
      [10, 11],
      'mixed',
    ],
    [
      'a stop at the chain ends',
      chain(
        [
          [0, 0],
          [100, 0],
          [200, 0],
        ],
        [{ stop: 1 }, { stop: 2 }],
      ),
      [10, 11],
      undefined,
    ],
  ] as const)('chainProblem: %s', (_, net, ids, problem) => {
    expect(chainProblem(net as RoadNetwork, ids)).toBe(problem);
  });

  it('turns three straight segments in a line into one edge without curve', () => {
    const result = chainToCurves(
      chain(
        [
          [0, 0],
          [100, 0],
          [200, 0],
          [300, 0],
        ],
        [{ stop: 1, speed: 30 }, { speed: 30 }, { speed: 30, stop: 2 }],
      ),
      [11, 10, 12],
    );
    expect(result).toMatchObject({ curves: 1, removedNodes: 2 });
    if (result.problem) return;
    expect(result.net.edges).toEqual([{ id: 10, a: 0, b: 3, speed: 30, stop: 3 }]);
    expect(result.net.nodes.map((node) => node.id)).toEqual([0, 3]);
  });

  it('keeps one edge opposite the walk one-way in the walk direction', () => {
    const net = network(
      [
        [0, 0, 0],
        [1, 100, 0],
        [2, 200, 0],
      ],
      [
        { id: 0, a: 1, b: 0, dir: -1 },
        { id: 1, a: 1, b: 2, dir: 1 },
      ],
    );
    const result = chainToCurves(net, [0, 1]);
    expect(result.problem).toBeUndefined();
    if (!result.problem) expect(result.net.edges).toEqual([{ id: 0, a: 0, b: 2, dir: 1 }]);
  });

  it('fits a wavy chain with curves that stay within 4 px of it', () => {
    const points: Point[] = [];
    for (let i = 0; i <= 24; i++) points.push([i * 25, Math.round(60 * Math.sin(i / 2.5) * 10) / 10]);
    const net = chain(points);
    const result = chainToCurves(
      net,
      net.edges.map((edge) => edge.id),
    );
    if (result.problem) throw new Error(result.problem);
    expect(result.curves).toBeGreaterThan(1);
    expect(result.curves).toBeLessThan(net.edges.length);
    expect(checkNetwork(result.net)).toEqual([]);
    const nodes = new Map(result.net.nodes.map((node) => [node.id, node]));
    // The chain's own polyline, as one straight-segment shape to measure against.
    const cum = points.map((_, i) =>
      i === 0 ? 0 : Math.hypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1]),
    );
    for (let i = 1; i < cum.length; i++) cum[i] += cum[i - 1];
    const polyline = { pts: points, cum, len: cum[cum.length - 1] };
    for (const edge of result.net.edges) {
      const a = nodes.get(edge.a)!;
      const b = nodes.get(edge.b)!;
      const samples = edge.curve
        ? Array.from({ length: 21 }, (_, k) => cubicPoint(cubicOf(a, b, edge.curve!), k / 20))
        : edgeShape(a, b, edge).pts;
      for (const [x, y] of samples) expect(projectOntoShape(polyline, x, y).dist).toBeLessThanOrEqual(4);
    }
  });
});
