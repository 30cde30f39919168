// A square grid of two-way roads for measuring the router at scale: every
// fourth street is a faster avenue and every seventh crossing has a light.
import type { RoadEdge, RoadNetwork, RoadNode } from '../roadNetwork';

export function syntheticGrid(side: number, spacingPx: number): RoadNetwork {
  const nodes: RoadNode[] = [];
  const edges: RoadEdge[] = [];
  const id = (col: number, row: number) => row * side + col;
  for (let row = 0; row < side; row++) {
    for (let col = 0; col < side; col++) {
      const node: RoadNode = { id: id(col, row), x: col * spacingPx, y: row * spacingPx };
      if (id(col, row) % 7 === 0) node.light = true;
      nodes.push(node);
      if (col > 0)
        edges.push({ id: edges.length, a: id(col - 1, row), b: id(col, row), speed: row % 4 ? 50 : 80 });
      if (row > 0)
        edges.push({ id: edges.length, a: id(col, row - 1), b: id(col, row), speed: col % 4 ? 50 : 80 });
    }
  }
  return { v: 1, nodes, edges };
}
