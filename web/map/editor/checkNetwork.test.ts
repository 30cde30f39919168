// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { roadFixture } from '../fixtures/roadFixture';
import type { RoadNetwork } from '../roadNetwork';
import { checkNetwork } from './checkNetwork';
import { network } from './testNetworks';

const valid = (): RoadNetwork => ({
  ...network(
    [
      [0, 0, 0],
      [1, 100, 0],
    ],
    [{ id: 0, a: 0, b: 1, dir: 1 }],
  ),
  intersections: [
    {
      id: 0,
      quad: [
        [0, 0],
        [1, 0],
        [1, 1],
        [0, 1],
      ],
      inputs: [0],
      outputs: [1],
      blocked: [{ from: 0, to: 1 }],
    },
  ],
});

describe('checkNetwork', () => {
  it('accepts a valid network and the fixture with its doubled pair', () => {
    expect(checkNetwork(valid())).toEqual([]);
    expect(checkNetwork(roadFixture, roadFixture)).toEqual([]);
  });

  it.each<[string, (net: RoadNetwork) => void, string]>([
    ['a duplicate node id', (net) => net.nodes.push({ id: 1, x: 5, y: 5 }), 'node 1 is not unique'],
    ['a duplicate edge id', (net) => net.edges.push({ id: 0, a: 1, b: 0 }), 'edge 0 is not unique'],
    ['an edge to a missing node', (net) => (net.edges[0].b = 7), 'edge 0 ends at a missing node'],
    ['a loop', (net) => (net.edges[0].b = 0), 'edge 0 is a loop'],
    [
      'a port that is no node',
      (net) => (net.intersections![0].outputs = [9]),
      'intersection 0 names a missing node',
    ],
    [
      'a blocked pair naming no node',
      (net) => (net.intersections![0].blocked = [{ from: 0, to: 9 }]),
      'intersection 0 names a missing node',
    ],
    ['a position that is not finite', (net) => (net.nodes[0].x = NaN), 'node 0 has no finite position'],
    ['a written zero direction', (net) => (net.edges[0].dir = 0), 'edge 0 is not in normal form'],
    ['an empty name', (net) => (net.edges[0].name = ''), 'edge 0 is not in normal form'],
    ['an unrounded curve', (net) => (net.edges[0].curve = [1.23, 0, 0, 0]), 'edge 0 is not in normal form'],
  ])('reports %s', (_, spoil, fault) => {
    const net = valid();
    spoil(net);
    expect(checkNetwork(net)).toContain(fault);
  });
});
