// @vitest-environment node
// Random sequences of editor operations: none may change the network it was
// given, every result must be a valid network, undo must give back each
// earlier network, and the statistics must match a plain recount.
import { describe, expect, it } from 'vitest';
import { roadFixture } from '../fixtures/roadFixture';
import type { RoadNetwork } from '../roadNetwork';
import { seededRandom, type Random } from '../fixtures/seededRandom';
import { coord, pick, randomNetwork, randomStep } from './randomEdits';
import * as ops from './roadEditOps';

/** The statistics counted the plain way, without the code under test. */
function recount(net: RoadNetwork): Omit<ops.NetworkStats, 'km'> {
  const touching = (id: number) => net.edges.filter((edge) => edge.a === id || edge.b === id).length;
  const seen = new Set<number>();
  let islands = 0;
  for (const start of net.nodes) {
    if (seen.has(start.id)) continue;
    islands++;
    const queue = [start.id];
    seen.add(start.id);
    while (queue.length) {
      const id = queue.pop()!;
      for (const edge of net.edges) {
        const other = edge.a === id ? edge.b : edge.b === id ? edge.a : undefined;
        if (other !== undefined && !seen.has(other)) {
          seen.add(other);
          queue.push(other);
        }
      }
    }
  }
  return {
    nodes: net.nodes.length,
    edges: net.edges.length,
    lights: net.nodes.filter((node) => node.light === true).length,
    stops: net.edges.reduce((sum, edge) => sum + (edge.stop === 3 ? 2 : edge.stop ? 1 : 0), 0),
    oneWay: net.edges.filter((edge) => edge.dir === 1 || edge.dir === -1).length,
    deadEnds: net.nodes.filter((node) => touching(node.id) === 1).length,
    islands,
    places: net.places?.length ?? 0,
    intersections: net.intersections?.length ?? 0,
  };
}

describe('random editing sequences', () => {
  const starts: [string, (random: Random) => RoadNetwork][] = [
    ['random small networks', randomNetwork],
    ['the hand-drawn fixture', () => roadFixture],
  ];
  it.each(starts)('on %s', (_, start) => {
    const random = seededRandom(2026);
    for (let run = 0; run < 40; run++) {
      const history = new ops.EditHistory();
      let net = start(random);
      const seen = [net];
      for (let step = 0; step < 30; step++) {
        const copy = structuredClone(net);
        const next = randomStep(net, random);
        expect(net).toEqual(copy);
        expect(ops.checkNetwork(next, net)).toEqual([]);
        const { km, ...counts } = ops.networkStats(next);
        expect(counts).toEqual(recount(next));
        expect(Number.isFinite(km)).toBe(true);
        if (next !== net) {
          history.push(net);
          seen.push(next);
          net = next;
        }
      }
      for (let i = seen.length - 2; i >= 0; i--) {
        net = history.undo(net)!;
        expect(net).toBe(seen[i]);
      }
      expect(history.canUndo()).toBe(false);
      expect(history.redo(net)).toBe(seen[1] ?? null);
    }
  });
});

describe('history and statistics', () => {
  it('keeps 100 steps and a new step clears redo', () => {
    const history = new ops.EditHistory();
    const nets = Array.from({ length: 102 }, (_, i) => ops.addNode({ v: 1, nodes: [], edges: [] }, i, 0).net);
    for (let i = 0; i < 101; i++) history.push(nets[i]);
    let current = nets[101];
    for (let i = 100; i >= 1; i--) current = history.undo(current)!;
    expect(current).toBe(nets[1]);
    expect(history.undo(current)).toBeNull();
    expect(history.canRedo()).toBe(true);
    history.push(current);
    expect(history.canRedo()).toBe(false);
    history.clear();
    expect(history.canUndo()).toBe(false);
  });

  it('measures road length in kilometres', () => {
    let net = ops.addNode(
      ops.addNode(ops.addNode({ v: 1, nodes: [], edges: [] }, 0, 0).net, 300, 0).net,
      300,
      400,
    ).net;
    net = ops.addEdge(ops.addEdge(net, 0, 1), 1, 2, { stop: 3 });
    expect(ops.networkStats(net)).toMatchObject({
      km: (700 * 0.628) / 1000,
      stops: 2,
      deadEnds: 2,
      islands: 1,
    });
  });
});

/** Twice the signed area of a ring's points: negative when it runs counter-clockwise on the map. */
function ringArea(net: RoadNetwork, ring: ops.Roundabout): number {
  const points = ring.ringNodes.map((id) => net.nodes.find((node) => node.id === id)!);
  return points.reduce((sum, p, i) => {
    const q = points[(i + 1) % points.length];
    return sum + p.x * q.y - q.x * p.y;
  }, 0);
}

/**
 * One random roundabout operation on the network's last roundabout (a new
 * one when there is none). Rings stay at 30 px or more: on the smallest rings
 * the arms' offsets leave no room for several arms.
 */
function randomRoundaboutStep(net: RoadNetwork, random: Random): RoadNetwork {
  const ring = ops.findRoundabouts(net).at(-1);
  if (!ring || random() < 0.03) {
    return ops.createRoundabout(net, 600 + coord(random), 600 + coord(random), 30 + random() * 50, 'Glorieta')
      .net;
  }
  const arm = Math.floor(random() * (ring.arms.length + 1));
  const node = pick(random, ring.ringNodes);
  const at = ring.ringNodes.indexOf(node);
  const p = net.nodes.find((candidate) => candidate.id === node)!;
  const ports = ring.arms
    .flatMap((candidate) => [candidate.in, candidate.out])
    .filter((id) => id !== undefined);
  const around = random() * 2 * Math.PI;
  const steps: (() => RoadNetwork)[] = [
    () =>
      ops.addArm(net, ring, ring.cx + 2 * ring.r * Math.sin(around), ring.cy - 2 * ring.r * Math.cos(around))
        .net,
    () => ops.addArmInLargestGap(net, ring).net,
    () => ops.removeArm(net, ring, arm),
    () => ops.refitArm(net, ring, arm, { in: random() < 0.8, out: random() < 0.8 }),
    () => ops.refitArms(net, ring),
    () => {
      // A small pull towards the neighbours' side keeps the ring a simple loop.
      const shift = (random() - 0.5) * 0.3 * ring.r;
      const next = net.nodes.find(
        (candidate) => candidate.id === ring.ringNodes[(at + 1) % ring.ringNodes.length],
      )!;
      const d = Math.hypot(next.x - p.x, next.y - p.y) || 1;
      return ops.moveRingNode(
        net,
        ring,
        node,
        p.x + ((next.x - p.x) / d) * shift,
        p.y + ((next.y - p.y) / d) * shift,
      );
    },
    () => ops.makeCircular(net, ring),
    () =>
      ops.updateRoundabout(net, ring, {
        speed: pick(random, [20, 30, 50]),
        r: ring.r * (0.8 + random() * 0.5),
      }),
    () => ops.deleteRingNode(net, ring, node),
    () => (ports.length ? ops.refitPortCurve(net, pick(random, ports)) : net),
    () => (random() < 0.2 ? ops.deleteRoundabout(net, ring) : net),
  ];
  return pick(random, steps)();
}

describe('random roundabout sequences', () => {
  const starts: [string, () => RoadNetwork][] = [
    ['an empty network', () => ({ v: 1, nodes: [], edges: [] })],
    ['the hand-drawn fixture', () => roadFixture],
  ];
  it.each(starts)('on %s', (_, start) => {
    const random = seededRandom(78);
    for (let run = 0; run < 20; run++) {
      let net = start();
      for (let step = 0; step < 25; step++) {
        const copy = structuredClone(net);
        const next = randomRoundaboutStep(net, random);
        expect(net).toEqual(copy);
        expect(ops.checkNetwork(next, net)).toEqual([]);
        for (const ring of ops.findRoundabouts(next)) {
          expect(ringArea(next, ring)).toBeLessThan(0);
          // Every arm edge stands in exactly one arm, as its entry, its exit or (two-way) both.
          const sides = new Set(
            ring.arms.flatMap((arm) => [`${arm.in}:${arm.inRing}`, `${arm.out}:${arm.outRing}`]),
          );
          sides.delete('undefined:undefined');
          expect(sides.size).toBe(ring.armEdges.length);
        }
        net = next;
      }
    }
  });
});
