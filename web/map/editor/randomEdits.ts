// Random networks and random editor operations on them, for the tests that
// check properties over many editing sequences.
import type { RoadNetwork } from '../roadNetwork';
import type { Random } from '../fixtures/seededRandom';
import * as ops from './roadEditOps';

export const pick = <T>(random: Random, items: readonly T[]): T => items[Math.floor(random() * items.length)];
export const coord = (random: Random) => Math.round(random() * 4000) / 10;

export function randomNetwork(random: Random): RoadNetwork {
  let net: RoadNetwork = { v: 1, nodes: [], edges: [] };
  const count = 3 + Math.floor(random() * 6);
  for (let i = 0; i < count; i++) net = ops.addNode(net, coord(random), coord(random)).net;
  for (let i = 0; i < count + 2; i++) {
    net = ops.addEdge(net, pick(random, net.nodes).id, pick(random, net.nodes).id, {
      dir: pick(random, [0, 1, -1] as const),
      speed: pick(random, [30, 50, 80]),
      stop: pick(random, [0, 0, 1, 2, 3]),
      curve:
        random() < 0.3
          ? [coord(random) / 10, coord(random) / 10, -coord(random) / 10, coord(random) / 10]
          : undefined,
    });
  }
  return net;
}

/** One random operation with arguments drawn from the network's own ids (and a few that do not exist). */
export function randomStep(net: RoadNetwork, random: Random): RoadNetwork {
  const node = () => (net.nodes.length && random() < 0.95 ? pick(random, net.nodes).id : 999);
  const edge = () => (net.edges.length && random() < 0.95 ? pick(random, net.edges).id : 999);
  const box = () => (net.intersections?.length ? pick(random, net.intersections) : undefined);
  const steps: (() => RoadNetwork)[] = [
    () => ops.addNode(net, coord(random), coord(random)).net,
    () => ops.moveNode(net, node(), coord(random), coord(random)),
    () => ops.addEdge(net, node(), node(), { dir: 1, speed: 50 }),
    () => ops.splitEdge(net, edge(), coord(random), coord(random)).net,
    () => ops.deleteNode(net, node()),
    () => ops.deleteEdges(net, [edge(), edge()]),
    () => ops.mergeNodes(net, node(), node()),
    () =>
      ops.setEdgeFields(net, [edge()], { speed: pick(random, [30, 50]), name: pick(random, ['', 'Main']) }),
    () => ops.flipOneWay(net, [edge()]),
    () => ops.setCurve(net, [edge()], random() < 0.5 ? undefined : [12.34, -8, 0.01, 5]),
    () => ops.toggleLight(net, node()),
    () => ops.setGuide(net, node(), pick(random, ['quiet', 'fork', undefined] as const)),
    () => ops.toggleStop(net, edge(), pick(random, ['a', 'b'] as const)),
    () => {
      const found = ops.findChain(net, node(), node());
      const result = found ? ops.chainToCurves(net, found) : undefined;
      return result && !result.problem ? result.net : net;
    },
    () => ops.addPlace(net, coord(random), coord(random), 'Depot').net,
    () => (net.places?.length ? ops.deletePlace(net, pick(random, net.places).id) : net),
    () =>
      ops.createIntersection(
        net,
        [0, 1, 2, 3].map(() => [coord(random), coord(random)] as [number, number]),
      ).net,
    () => {
      const b = box();
      return b && b.inputs.length && b.outputs.length
        ? ops.toggleTurn(net, b.id, pick(random, b.inputs), pick(random, b.outputs))
        : net;
    },
    () => (box() ? ops.addPort(net, box()!.id, pick(random, ['input', 'output'] as const)).net : net),
    () => {
      const b = box();
      return b && b.inputs.length
        ? ops.removePort(net, b.id, pick(random, [...b.inputs, ...b.outputs]))
        : net;
    },
    () =>
      box()
        ? ops.updateIntersection(net, box()!.id, { speed: pick(random, [25, 50]), light: random() < 0.5 })
        : net,
    () => (box() ? ops.deleteIntersection(net, box()!.id) : net),
    () => {
      const clip = ops.copySelection(net, { edges: [edge()], intersection: box()?.id });
      return clip
        ? ops.pasteClip(net, clip, coord(random), coord(random), pick(random, [0, 45, 90]), 3).net
        : net;
    },
  ];
  return pick(random, steps)();
}
