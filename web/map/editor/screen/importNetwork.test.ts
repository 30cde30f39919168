// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { importNetwork } from './importNetwork';

const nodes = [
  { id: 1, x: 0, y: 0 },
  { id: 2, x: 10, y: 0 },
];

describe('importNetwork', () => {
  it.each([
    ['no JSON', '{nodes'],
    ['no v', JSON.stringify({ nodes, edges: [] })],
    ['another v', JSON.stringify({ v: 2, nodes, edges: [] })],
    ['a position that is not finite', JSON.stringify({ v: 1, nodes: [{ id: 1, x: null, y: 0 }], edges: [] })],
    ['a position off the map', JSON.stringify({ v: 1, nodes: [...nodes, { id: 3, x: 1e12, y: 0 }], edges: [] })],
    ['a duplicate id', JSON.stringify({ v: 1, nodes: [...nodes, { id: 2, x: 5, y: 5 }], edges: [] })],
    ['an edge to a missing node', JSON.stringify({ v: 1, nodes, edges: [{ id: 1, a: 1, b: 9 }] })],
    ['an intersection without ports', JSON.stringify({ v: 1, nodes, edges: [], intersections: [{ id: 1 }] })],
  ])('refuses a file with %s', (_, text) => {
    expect(importNetwork(text)).toBeNull();
  });

  it('takes a network or one held under "network", keeping only its lists and storing speeds as the field does', () => {
    const edges = [
      { id: 1, a: 1, b: 2, speed: 300 },
      { id: 2, a: 2, b: 1, speed: 50, name: 'Main' },
    ];
    const taken = importNetwork(JSON.stringify({ version: 9, network: { v: 1, nodes, edges, extra: true } }));
    expect(taken).toEqual({
      v: 1,
      nodes,
      edges: [
        { id: 1, a: 1, b: 2, speed: 250 },
        { id: 2, a: 2, b: 1, name: 'Main' },
      ],
    });
  });
});
