// Small networks the editor operation tests start from.
import type { RoadEdge, RoadNetwork, RoadNode } from '../roadNetwork';

export function network(nodes: [number, number, number][], edges: RoadEdge[]): RoadNetwork {
  return { v: 1, nodes: nodes.map(([id, x, y]): RoadNode => ({ id, x, y })), edges };
}

/** 0 ── 1 ── 2 along y = 0, 100 px apart, with the given edge fields. */
export function twoRoads(first: Partial<RoadEdge> = {}, second: Partial<RoadEdge> = {}): RoadNetwork {
  return network(
    [
      [0, 0, 0],
      [1, 100, 0],
      [2, 200, 0],
    ],
    [
      { id: 0, a: 0, b: 1, ...first },
      { id: 1, a: 1, b: 2, ...second },
    ],
  );
}
