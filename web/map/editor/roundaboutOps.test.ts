// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { roundabout as fixture } from '../fixtures/roundaboutFixture';
import { findRoute } from '../findRoute';
import type { Point } from '../roadGeometry';
import type { RoadNetwork } from '../roadNetwork';
import { nodeMap } from './editRules';
import { ringTangents, signedAngle, unit } from './ringCurve';
import * as ops from './roadEditOps';

const empty = (): RoadNetwork => ({ v: 1, nodes: [], edges: [] });
const CX = 500;
const CY = 500;
const R = 40;

const only = (net: RoadNetwork) => {
  const found = ops.findRoundabouts(net);
  expect(found).toHaveLength(1);
  return found[0];
};

/** A point outside the ring at a bearing from the centre. */
const atBearing = (degrees: number, distance = 2 * R): [number, number] => [
  CX + distance * Math.sin((degrees * Math.PI) / 180),
  CY - distance * Math.cos((degrees * Math.PI) / 180),
];

/** An operation's result, checked: the input left alone and a valid network. */
function step(net: RoadNetwork, change: (net: RoadNetwork) => RoadNetwork): RoadNetwork {
  const copy = structuredClone(net);
  const next = change(net);
  expect(net).toEqual(copy);
  expect(ops.checkNetwork(next, net)).toEqual([]);
  return next;
}

/** Twice the signed area of the ring's points; negative is counter-clockwise on the map (y down). */
function ringArea(net: RoadNetwork, ring: ops.Roundabout): number {
  const nodes = nodeMap(net);
  const pts = ring.ringNodes.map((id) => nodes.get(id)!);
  return pts.reduce((sum, p, i) => {
    const q = pts[(i + 1) % pts.length];
    return sum + p.x * q.y - q.x * p.y;
  }, 0);
}

/** The largest angle, in degrees, between a ring edge's end handles and the ring tangents at its ends. */
function worstTangentError(net: RoadNetwork, ring: ops.Roundabout): number {
  const nodes = nodeMap(net);
  const edges = new Map(net.edges.map((edge) => [edge.id, edge]));
  const points = ring.ringNodes.map((id): Point => [nodes.get(id)!.x, nodes.get(id)!.y]);
  const tangents = ringTangents(points);
  let worst = 0;
  ring.ringEdges.forEach((id, k) => {
    const j = (k + 1) % points.length;
    // A ring stretch without a curve is straight: it leaves and arrives along its chord.
    const chord = [points[j][0] - points[k][0], points[j][1] - points[k][1]];
    const curve = edges.get(id)!.curve ?? [chord[0], chord[1], -chord[0], -chord[1]];
    const start = unit([curve[0], curve[1]]);
    const end = unit([-curve[2], -curve[3]]);
    worst = Math.max(
      worst,
      Math.abs(signedAngle(start, tangents[k])),
      Math.abs(signedAngle(end, tangents[j])),
    );
  });
  return (worst * 180) / Math.PI;
}

function withArms(bearings: number[]): RoadNetwork {
  let net = ops.createRoundabout(empty(), CX, CY, R, 'Glorieta').net;
  for (const bearing of bearings) net = ops.addArm(net, only(net), ...atBearing(bearing)).net;
  return net;
}

describe('findRoundabouts', () => {
  it('reads the ring in travel order and pairs the arms of a hand-drawn roundabout', () => {
    const [ring] = ops.findRoundabouts(fixture);
    expect(ring).toMatchObject({ key: 10, ringNodes: [10, 11, 12, 13, 14], speed: 30, name: 'Glorieta' });
    expect(ring.r).toBeCloseTo(40, 0);
    expect(Math.hypot(ring.cx, ring.cy)).toBeLessThan(1);
    // Two-way arms enter and leave at one point; arm 2 only leaves, arm 4 only enters.
    expect(ring.arms).toEqual(
      [
        { angle: 0, in: 20, inRing: 10, out: 20, outRing: 10 },
        { angle: 216, out: 22, outRing: 12 },
        { angle: 144, in: 23, inRing: 13, out: 23, outRing: 13 },
        { angle: 288, in: 21, inRing: 11, out: 21, outRing: 11 },
        { angle: 72, in: 24, inRing: 14 },
      ].sort((p, q) => p.angle - q.angle),
    );
  });

  it('ignores ring edges that make fewer than three ring points', () => {
    const net = ops.createRoundabout(empty(), CX, CY, R).net;
    const pair = { ...net, edges: net.edges.slice(0, 1) };
    expect(ops.findRoundabouts(pair)).toEqual([]);
  });
});

describe('roundabout layout', () => {
  it('creates a rounded counter-clockwise ring of six points', () => {
    const { net, key } = ops.createRoundabout(empty(), CX, CY, 5, 'Plaza');
    const ring = only(net);
    expect(ring.key).toBe(key);
    expect(ring.ringNodes).toHaveLength(6);
    expect(ring.r).toBeCloseTo(12, 1);
    expect(ringArea(net, ring)).toBeLessThan(0);
    expect(net.edges.every((edge) => edge.dir === 1 && edge.speed === 30 && edge.name === 'Plaza')).toBe(
      true,
    );
    expect(worstTangentError(net, ring)).toBeLessThan(0.5);
  });

  it('builds, removes and refits arms, each step valid and paired as built', () => {
    let net = ops.createRoundabout(empty(), CX, CY, R, 'Glorieta').net;
    for (const bearing of [0, 120, 240]) {
      const before = only(net).arms.length;
      net = step(net, (n) => ops.addArm(n, only(n), ...atBearing(bearing)).net);
      const ring = only(net);
      expect(ring.arms).toHaveLength(before + 1);
      expect(ringArea(net, ring)).toBeLessThan(0);
      expect(worstTangentError(net, ring)).toBeLessThan(0.5);
    }
    const arms = only(net).arms;
    expect(arms.map((arm) => arm.angle)).toEqual([0, 120, 240]);
    for (const arm of arms) {
      expect(arm.in).not.toBe(arm.out);
      expect([arm.in, arm.out, arm.inRing, arm.outRing].every((id) => id !== undefined)).toBe(true);
    }
    // Arms are compared by their ports: the north arm's angle may fall either side of 0.
    const portsOf = (ring: ops.Roundabout) => ring.arms.map((arm) => [arm.in, arm.out]).sort();
    const kept = [arms[0], arms[2]].map((arm) => [arm.in, arm.out]).sort();
    net = step(net, (n) => ops.removeArm(n, only(n), 1));
    expect(portsOf(only(net))).toEqual(kept);
    expect(net.nodes.some((node) => node.id === arms[1].in || node.id === arms[1].out)).toBe(false);
    net = step(net, (n) => ops.refitArms(n, only(n)));
    const refitted = only(net);
    expect(portsOf(refitted)).toEqual(kept);
    expect(ringArea(net, refitted)).toBeLessThan(0);
  });

  it('answers taken inside an arm between its exit and its entry, and adds just outside', () => {
    const net = withArms([0]);
    const ring = only(net);
    const nodes = nodeMap(net);
    const [arm] = ring.arms;
    const exit = nodes.get(arm.outRing!)!;
    const entry = nodes.get(arm.inRing!)!;
    const inside = ops.addArm(net, ring, (exit.x + entry.x) / 2, (exit.y + entry.y) / 2 - 20);
    expect(inside).toEqual({ net, key: ring.key, taken: ops.ARM_TAKEN });
    // The stretch runs from the exit (east of north) to the entry (west of north).
    const beyondEntry = ops.addArm(net, ring, entry.x - 4, entry.y + 3);
    expect(beyondEntry.taken).toBeUndefined();
    expect(only(beyondEntry.net).arms).toHaveLength(2);
    const beforeExit = ops.addArm(net, ring, exit.x + 4, exit.y + 3);
    expect(beforeExit.taken).toBeUndefined();
    expect(only(beforeExit.net).arms).toHaveLength(2);
  });

  it('adds an arm in the largest gap between arms', () => {
    const net = withArms([0, 90]);
    const result = ops.addArmInLargestGap(net, only(net));
    const angles = only(result.net).arms.map((arm) => arm.angle);
    expect(angles).toHaveLength(3);
    expect(angles[2]).toBeGreaterThan(200);
    expect(angles[2]).toBeLessThan(250);
  });

  it('keeps the ring edges along the tangents after a move, and makes the ring circular', () => {
    let net = withArms([0, 180]);
    const ring = only(net);
    const plain = ring.ringNodes.find(
      (id) => !ring.arms.some((arm) => arm.inRing === id || arm.outRing === id),
    )!;
    const node = nodeMap(net).get(plain)!;
    net = step(net, (n) => ops.moveRingNode(n, only(n), plain, node.x + 9, node.y - 6));
    expect(nodeMap(net).get(plain)).toMatchObject({ x: node.x + 9, y: node.y - 6 });
    expect(worstTangentError(net, only(net))).toBeLessThan(0.5);
    const moved = only(net);
    net = step(net, (n) => ops.makeCircular(n, only(n)));
    const nodes = nodeMap(net);
    for (const id of moved.ringNodes) {
      const p = nodes.get(id)!;
      expect(Math.hypot(p.x - moved.cx, p.y - moved.cy)).toBeCloseTo(moved.r, 0);
    }
    expect(worstTangentError(net, only(net))).toBeLessThan(0.5);
  });

  it('scales ring points and ports about the centre and writes speed and name', () => {
    const net = withArms([0, 180]);
    const ring = only(net);
    const bigger = step(net, (n) => ops.updateRoundabout(n, only(n), { r: 80, speed: 50, name: '' }));
    const before = nodeMap(net);
    const after = nodeMap(bigger);
    const ports = ring.arms.flatMap((arm) => [arm.in!, arm.out!]);
    for (const id of [...ring.ringNodes, ...ports]) {
      const p = before.get(id)!;
      const q = after.get(id)!;
      expect(q.x - ring.cx).toBeCloseTo((p.x - ring.cx) * (80 / ring.r), 0);
      expect(q.y - ring.cy).toBeCloseTo((p.y - ring.cy) * (80 / ring.r), 0);
    }
    const touched = new Set([...ring.ringEdges, ...ring.armEdges]);
    const edges = bigger.edges.filter((edge) => touched.has(edge.id));
    expect(edges.some((edge) => 'speed' in edge || 'name' in edge)).toBe(false);
    const slower = ops.updateRoundabout(net, ring, { speed: 20, r: 1 });
    expect(slower.edges.filter((edge) => touched.has(edge.id)).every((edge) => edge.speed === 20)).toBe(true);
    expect(only(slower).r).toBeCloseTo(12, 0);
  });
});

describe('routing across a built roundabout', () => {
  // Arms by angle: 0 north, 1 east, 2 south, 3 west; the ring runs north, west, south, east.
  const bearings = [0, 90, 180, 270];
  let net = withArms(bearings);
  const ring = only(net);
  const nodes = nodeMap(net);
  const streets: { from: Point; to: Point }[] = [];
  ring.arms.forEach((arm, k) => {
    const [dx, dy] = [Math.sin((bearings[k] * Math.PI) / 180), -Math.cos((bearings[k] * Math.PI) / 180)];
    const inPort = nodes.get(arm.in!)!;
    const outPort = nodes.get(arm.out!)!;
    const far = (port: { x: number; y: number }) => ops.addNode(net, port.x + dx * 150, port.y + dy * 150);
    const farIn = far(inPort);
    net = ops.addEdge(farIn.net, farIn.id, inPort.id, { dir: 1, name: `Entrada ${k}` });
    const farOut = far(outPort);
    net = ops.addEdge(farOut.net, outPort.id, farOut.id, { dir: 1, name: `Salida ${k}` });
    const middle = (p: { x: number; y: number }): Point => [p.x + dx * 75, p.y + dy * 75];
    streets.push({ from: middle(inPort), to: middle(outPort) });
  });
  const pairs = bearings.flatMap((_, from) =>
    bearings.flatMap((__, to) => (from === to ? [] : [[from, to, (from - to + 4) % 4]])),
  );

  it.each(pairs)('from arm %d to arm %d takes exit %d', (from, to, exit) => {
    const [ox, oy] = streets[from].from;
    const [tx, ty] = streets[to].to;
    const route = findRoute(net, { x: ox, y: oy }, { x: tx, y: ty })!;
    expect(route.maneuvers.map((maneuver) => maneuver.type)).toEqual(['roundabout', 'arrive']);
    expect(route.maneuvers[0]).toMatchObject({ exit, road: `Salida ${to}` });
  });
});

describe('arm directions and deletions', () => {
  it('gives the direction of a street joined to an entry or an exit port', () => {
    const net = withArms([0]);
    const rings = ops.findRoundabouts(net);
    const [arm] = rings[0].arms;
    expect(ops.connectDirection(rings, 99, arm.in!)).toBe(1);
    expect(ops.connectDirection(rings, arm.in!, 99)).toBe(-1);
    expect(ops.connectDirection(rings, arm.out!, 99)).toBe(1);
    expect(ops.connectDirection(rings, 99, arm.out!)).toBe(-1);
    expect(ops.connectDirection(rings, 98, 99)).toBeUndefined();
  });

  it('deletes ring points down to three and no further', () => {
    let net = ops.createRoundabout(empty(), CX, CY, R).net;
    for (let left = 6; left > 3; left--) {
      net = step(net, (n) => ops.deleteRingNode(n, only(n), only(n).ringNodes[0]));
      expect(only(net).ringNodes).toHaveLength(left - 1);
    }
    expect(ops.deleteRingNode(net, only(net), only(net).ringNodes[0])).toBe(net);
  });

  it('deletes an arm side at a junction point', () => {
    const net = withArms([0]);
    const ring = only(net);
    const [arm] = ring.arms;
    const next = step(net, (n) => ops.deleteRingNode(n, ring, arm.inRing!));
    expect(only(next).arms).toEqual([expect.objectContaining({ out: arm.out, outRing: arm.outRing })]);
    expect(next.nodes.some((node) => node.id === arm.in)).toBe(false);
  });

  it('deletes a roundabout without leaving ports behind, keeping streets and their ports', () => {
    let net = withArms([0, 180]);
    const [kept] = only(net).arms;
    const far = ops.addNode(net, 500, 300);
    net = ops.addEdge(far.net, far.id, kept.in!, { dir: 1 });
    const gone = step(net, (n) => ops.deleteRoundabout(n, only(n)));
    expect(gone.nodes.map((node) => node.id).sort()).toEqual([kept.in!, far.id].sort());
    expect(gone.edges).toHaveLength(1);
  });

  it('refits the connector of a port moved away', () => {
    const net = withArms([0]);
    const [arm] = only(net).arms;
    const port = nodeMap(net).get(arm.in!)!;
    const moved = ops.moveNode(net, port.id, port.x - 15, port.y - 20);
    const refitted = step(moved, (n) => ops.refitPortCurve(n, port.id));
    const connector = refitted.edges.find((edge) => edge.a === port.id)!;
    const before = moved.edges.find((edge) => edge.a === port.id)!;
    expect(connector.curve).not.toEqual(before.curve);
    expect(ops.refitPortCurve(net, 12345)).toBe(net);
  });
});
