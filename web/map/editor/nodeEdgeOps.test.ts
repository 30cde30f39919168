// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { cubicOf, cubicPoint, edgeShape, projectOntoShape } from '../roadGeometry';
import type { RoadNetwork } from '../roadNetwork';
import { checkNetwork } from './checkNetwork';
import {
  addEdge,
  addNode,
  deleteEdges,
  deleteNode,
  flipOneWay,
  mergeNodes,
  moveNode,
  setEdgeFields,
  setGuide,
  splitEdge,
  toggleLight,
  toggleStop,
} from './nodeEdgeOps';
import { createIntersection } from './intersectionOps';
import { network, twoRoads } from './testNetworks';

describe('points and roads', () => {
  it('adds rounded points with the next id and edges only between new pairs', () => {
    const empty: RoadNetwork = { v: 1, nodes: [], edges: [] };
    const first = addNode(empty, 10.04, 20.06);
    expect(first).toEqual({ net: { v: 1, nodes: [{ id: 0, x: 10, y: 20.1 }], edges: [] }, id: 0 });
    const second = addNode(first.net, 0, 0);
    expect(second.id).toBe(1);
    const joined = addEdge(second.net, 0, 1, { speed: 50, dir: 0, name: '' });
    expect(joined.edges).toEqual([{ id: 0, a: 0, b: 1 }]);
    expect(addEdge(joined, 1, 0)).toBe(joined);
    expect(addEdge(joined, 1, 1)).toBe(joined);
    expect(addEdge(joined, 0, 7)).toBe(joined);
    expect(moveNode(joined, 1, 3.33, 4.46).nodes[1]).toEqual({ id: 1, x: 3.3, y: 4.5 });
  });

  it('splits a one-way road keeping the a-stop on the first half and the b-stop on the second', () => {
    const net = network(
      [
        [0, 0, 0],
        [5, 100, 0],
      ],
      [{ id: 3, a: 0, b: 5, dir: 1, speed: 30, name: 'Elm', stop: 3 }],
    );
    const { net: split, id } = splitEdge(net, 3, 40.04, 12);
    expect(id).toBe(6);
    expect(split.nodes[2]).toEqual({ id: 6, x: 40, y: 12 });
    expect(split.edges).toEqual([
      { id: 3, a: 0, b: 6, dir: 1, speed: 30, name: 'Elm', stop: 1 },
      { id: 4, a: 6, b: 5, dir: 1, speed: 30, name: 'Elm', stop: 2 },
    ]);
  });

  it('splits a curved road on the curve with halves that trace it', () => {
    const net = network(
      [
        [0, 0, 0],
        [1, 200, 0],
      ],
      [{ id: 0, a: 0, b: 1, curve: [60, -120, -60, -120] }],
    );
    const { net: split, id } = splitEdge(net, 0, 130, -40);
    expect(checkNetwork(split)).toEqual([]);
    const nodes = new Map(split.nodes.map((node) => [node.id, node]));
    const original = edgeShape(net.nodes[0], net.nodes[1], net.edges[0]);
    const at = nodes.get(id)!;
    expect(projectOntoShape(original, at.x, at.y).dist).toBeLessThan(0.1);
    for (const half of split.edges) {
      const cubic = cubicOf(nodes.get(half.a)!, nodes.get(half.b)!, half.curve!);
      for (let i = 0; i <= 20; i++) {
        const [x, y] = cubicPoint(cubic, i / 20);
        expect(projectOntoShape(original, x, y).dist).toBeLessThan(0.5);
      }
    }
  });

  it.each([
    ['two-way halves', {}, {}, [{ id: 0, a: 0, b: 2 }]],
    ['both halves toward the node', { dir: 1 }, { dir: -1, speed: 30 }, []],
    ['both halves away from the node', { dir: -1 }, { dir: 1 }, []],
    [
      'one toward the node, one away',
      { dir: 1 },
      { dir: 1, speed: 30 },
      [{ id: 0, a: 0, b: 2, dir: 1, speed: 30 }],
    ],
    ['one toward the node, one away, backwards', { dir: -1 }, { dir: -1 }, [{ id: 0, a: 0, b: 2, dir: -1 }]],
    [
      'a two-way and a one-way away',
      {},
      { dir: 1, name: 'Oak' },
      [{ id: 0, a: 0, b: 2, dir: 1, name: 'Oak' }],
    ],
    ['stops at both outer ends', { stop: 3 }, { stop: 3 }, [{ id: 0, a: 0, b: 2, stop: 3 }]],
  ] as const)('deleting the middle node: %s', (_, first, second, edges) => {
    const result = deleteNode(twoRoads(first, second), 1);
    expect(result.nodes.map((node) => node.id)).toEqual([0, 2]);
    expect(result.edges).toEqual(edges);
  });

  it('joining a curved half fits one cubic and a straight chain stays straight', () => {
    const curved = deleteNode(twoRoads({ curve: [30, -40, -30, -40] }), 1);
    expect(curved.edges[0].curve).toBeDefined();
    expect(checkNetwork(curved)).toEqual([]);
    const flat = deleteNode(twoRoads({ curve: [33.3, 0, -33.3, 0] }), 1);
    expect(flat.edges).toEqual([{ id: 0, a: 0, b: 2 }]);
  });

  it('deleting a port leaves the intersections and drops boxes with no ports left', () => {
    const { net, intersection } = createIntersection({ v: 1, nodes: [], edges: [] }, [
      [0, 0],
      [100, 0],
      [100, 100],
      [0, 100],
    ]);
    const port = intersection.inputs[0];
    const once = deleteNode(net, port);
    expect(once.intersections![0].inputs).not.toContain(port);
    expect(once.intersections![0].blocked!.some((pair) => pair.from === port)).toBe(false);
    expect(checkNetwork(once)).toEqual([]);
    const all = [...intersection.inputs, ...intersection.outputs].reduce(deleteNode, net);
    expect(all.intersections).toEqual([]);
  });

  it('deleting edges removes the points only they touched', () => {
    const result = deleteEdges(twoRoads(), [1]);
    expect(result.nodes.map((node) => node.id)).toEqual([0, 1]);
    expect(result.edges.map((edge) => edge.id)).toEqual([0]);
  });

  it('merging node 4 into 9 when both join 2 keeps one edge 2–9', () => {
    const net = network(
      [
        [2, 0, 0],
        [4, 50, 50],
        [9, 60, 50],
        [7, 100, 0],
      ],
      [
        { id: 0, a: 2, b: 4 },
        { id: 1, a: 9, b: 2 },
        { id: 2, a: 4, b: 9 },
        { id: 3, a: 4, b: 7 },
      ],
    );
    net.nodes[1].light = true;
    const merged = mergeNodes(net, 4, 9);
    expect(merged.edges).toEqual([
      { id: 1, a: 9, b: 2 },
      { id: 3, a: 9, b: 7 },
    ]);
    expect(merged.nodes).toEqual([
      { id: 2, x: 0, y: 0 },
      { id: 9, x: 60, y: 50, light: true },
      { id: 7, x: 100, y: 0 },
    ]);
  });

  it('sets fields, flips one-way roads, toggles lights, guides and stops', () => {
    let net = setEdgeFields(twoRoads(), [0, 1], { speed: 80, dir: 1 });
    net = setEdgeFields(net, [1], { speed: 50, name: 'Main' });
    expect(net.edges).toEqual([
      { id: 0, a: 0, b: 1, dir: 1, speed: 80 },
      { id: 1, a: 1, b: 2, dir: 1, name: 'Main' },
    ]);
    expect(flipOneWay(net, [0]).edges[0].dir).toBe(-1);
    expect(flipOneWay(twoRoads(), [0]).edges[0]).toEqual({ id: 0, a: 0, b: 1 });
    expect(toggleLight(toggleLight(net, 1), 1).nodes[1]).toEqual({ id: 1, x: 100, y: 0 });
    expect(toggleLight(net, 1).nodes[1].light).toBe(true);
    expect(setGuide(net, 1, 'fork').nodes[1].guide).toBe('fork');
    expect(setGuide(setGuide(net, 1, 'fork'), 1, undefined).nodes[1]).toEqual({ id: 1, x: 100, y: 0 });
    const stops = toggleStop(toggleStop(net, 0, 'a'), 0, 'b');
    expect(stops.edges[0].stop).toBe(3);
    expect(toggleStop(stops, 0, 'a').edges[0].stop).toBe(2);
    expect(toggleStop(toggleStop(net, 0, 'b'), 0, 'b').edges[0]).not.toHaveProperty('stop');
  });
});
