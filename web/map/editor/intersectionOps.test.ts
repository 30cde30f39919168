// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { Point } from '../roadGeometry';
import type { RoadNetwork } from '../roadNetwork';
import { checkNetwork } from './checkNetwork';
import {
  addPort,
  createIntersection,
  deleteIntersection,
  removePort,
  setTurnBlocked,
  toggleTurn,
  updateIntersection,
} from './intersectionOps';

const empty = (): RoadNetwork => ({ v: 1, nodes: [], edges: [] });
// A tilted box given in no particular order; its top side runs from (10, 0) to (110, 20).
const corners: Point[] = [
  [100, 120],
  [10, 0],
  [0, 100],
  [110, 20],
];

const connectorPairs = (net: RoadNetwork) => net.edges.map((edge) => `${edge.a}>${edge.b}`);

describe('intersections', () => {
  it('builds 8 ports, 12 connectors and 4 blocked pairs with corners clockwise from the top side', () => {
    const { net, intersection } = createIntersection(empty(), corners);
    expect(intersection.quad).toEqual([
      [10, 0],
      [110, 20],
      [100, 120],
      [0, 100],
    ]);
    expect(net.nodes).toHaveLength(8);
    expect(net.nodes[0]).toEqual({ id: 0, x: 45, y: 7 });
    expect(net.nodes[1]).toEqual({ id: 1, x: 75, y: 13 });
    expect(net.edges).toHaveLength(12);
    expect(net.edges.every((edge) => edge.dir === 1 && edge.speed === 35)).toBe(true);
    expect(intersection.blocked).toEqual(
      intersection.inputs.map((from, i) => ({ from, to: intersection.outputs[i] })),
    );
    expect(connectorPairs(net)).not.toContain('0>1');
    expect(net.intersections).toEqual([intersection]);
    expect(checkNetwork(net)).toEqual([]);
  });

  it('blocks and frees turns, adding a connector at the box speed', () => {
    const { net, intersection } = createIntersection(empty(), corners);
    const [in0, in1] = intersection.inputs;
    const [out0, out1] = intersection.outputs;
    const blocked = setTurnBlocked(net, 0, in0, out1, true);
    expect(connectorPairs(blocked)).not.toContain(`${in0}>${out1}`);
    expect(blocked.intersections![0].blocked).toContainEqual({ from: in0, to: out1 });
    const freed = toggleTurn(updateIntersection(net, 0, { speed: 25 }), 0, in1, out1);
    expect(freed.intersections![0].blocked).not.toContainEqual({ from: in1, to: out1 });
    expect(freed.edges.at(-1)).toEqual({ id: 12, a: in1, b: out1, dir: 1, speed: 25 });
    expect(toggleTurn(toggleTurn(net, 0, in0, out0), 0, in0, out0).edges).toHaveLength(12);
  });

  it('adds and removes ports with their connectors', () => {
    const { net } = createIntersection(empty(), corners);
    const added = addPort(net, 0, 'input');
    expect(added.nodeId).toBe(8);
    // Eight ports so far: side 0 at 0.2 + (8 × 0.23 mod 0.6) = 0.24 of the top side.
    expect(added.net.nodes.at(-1)).toEqual({ id: 8, x: 34, y: 4.8 });
    expect(added.net.edges.filter((edge) => edge.a === 8)).toHaveLength(4);
    const output = addPort(added.net, 0, 'output');
    expect(output.net.edges.filter((edge) => edge.b === output.nodeId)).toHaveLength(5);
    const removed = removePort(output.net, 0, 8);
    expect(removed.nodes.some((node) => node.id === 8)).toBe(false);
    expect(removed.edges.some((edge) => edge.a === 8 || edge.b === 8)).toBe(false);
    expect(removed.intersections![0].inputs).not.toContain(8);
    expect(checkNetwork(removed)).toEqual([]);
  });

  it('keeps a port that a street still uses when the port or the box goes', () => {
    const built = createIntersection(empty(), corners);
    const street: RoadNetwork = {
      ...built.net,
      nodes: [...built.net.nodes, { id: 50, x: 45, y: -50 }],
      edges: [...built.net.edges, { id: 50, a: 50, b: 0, dir: 1 }],
    };
    expect(removePort(street, 0, 0).nodes.some((node) => node.id === 0)).toBe(true);
    const gone = deleteIntersection(street, 0);
    expect(gone.intersections).toEqual([]);
    expect(gone.edges).toEqual([{ id: 50, a: 50, b: 0, dir: 1 }]);
    expect(gone.nodes.map((node) => node.id)).toEqual([0, 50]);
  });

  it('writes speed to connectors, lights to inputs and the fields to the record', () => {
    const { net, intersection } = createIntersection(empty(), corners);
    const updated = updateIntersection(net, 0, { speed: 50, light: true, name: 'Market' });
    expect(updated.edges.every((edge) => edge.speed === undefined)).toBe(true);
    const lit = updated.nodes.filter((node) => node.light).map((node) => node.id);
    expect(lit).toEqual(intersection.inputs);
    expect(updated.intersections![0]).toMatchObject({ speed: 50, light: true, name: 'Market' });
    const dark = updateIntersection(updated, 0, { light: false });
    expect(dark.nodes.some((node) => node.light)).toBe(false);
  });
});
