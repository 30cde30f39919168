// Keeping intersection records consistent when points leave the network.
import type { Intersection, RoadNetwork } from '../roadNetwork';

function unique(ids: number[]): number[] {
  return [...new Set(ids)];
}

/**
 * The network with the given points gone from every intersection's ports and
 * blocked pairs (or renamed to `into` when they were merged into it); boxes
 * left without inputs and outputs are removed.
 */
export function withoutPorts(net: RoadNetwork, removed: ReadonlySet<number>, into?: number): RoadNetwork {
  if (!net.intersections) return net;
  const rename = (id: number): number[] => (!removed.has(id) ? [id] : into === undefined ? [] : [into]);
  const intersections = net.intersections.flatMap((box): Intersection[] => {
    const touches = [...box.inputs, ...box.outputs].some((id) => removed.has(id));
    if (!touches) return [box];
    const inputs = unique(box.inputs.flatMap(rename));
    const outputs = unique(box.outputs.flatMap(rename));
    if (inputs.length === 0 && outputs.length === 0) return [];
    const next: Intersection = { ...box, inputs, outputs };
    if (box.blocked) {
      const blocked = box.blocked.flatMap(({ from, to }) =>
        rename(from).flatMap((f) => rename(to).map((t) => ({ from: f, to: t }))),
      );
      next.blocked = blocked.filter(
        (pair, i) => blocked.findIndex((o) => o.from === pair.from && o.to === pair.to) === i,
      );
    }
    return [next];
  });
  return { ...net, intersections };
}
