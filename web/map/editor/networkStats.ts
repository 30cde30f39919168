// The figures the editor shows about the network being drawn.
import { edgeShape } from '../roadGeometry';
import { METRES_PER_PX, type RoadNetwork } from '../roadNetwork';
import { nodeMap } from './editRules';

export interface NetworkStats {
  nodes: number;
  edges: number;
  lights: number;
  stops: number;
  oneWay: number;
  deadEnds: number;
  islands: number;
  km: number;
  places: number;
  intersections: number;
}

function countIslands(net: RoadNetwork): number {
  const parent = new Map<number, number>(net.nodes.map((node) => [node.id, node.id]));
  const root = (id: number): number => {
    let r = id;
    while (parent.get(r) !== r) r = parent.get(r)!;
    parent.set(id, r);
    return r;
  };
  for (const edge of net.edges) {
    if (parent.has(edge.a) && parent.has(edge.b)) parent.set(root(edge.a), root(edge.b));
  }
  return new Set(net.nodes.map((node) => root(node.id))).size;
}

export function networkStats(net: RoadNetwork): NetworkStats {
  const nodes = nodeMap(net);
  const degree = new Map<number, number>();
  let lengthPx = 0;
  let stops = 0;
  for (const edge of net.edges) {
    for (const end of [edge.a, edge.b]) degree.set(end, (degree.get(end) ?? 0) + 1);
    stops += ((edge.stop ?? 0) & 1) + (((edge.stop ?? 0) >> 1) & 1);
    const a = nodes.get(edge.a);
    const b = nodes.get(edge.b);
    if (a && b) lengthPx += edgeShape(a, b, edge).len;
  }
  return {
    nodes: net.nodes.length,
    edges: net.edges.length,
    lights: net.nodes.filter((node) => node.light).length,
    stops,
    oneWay: net.edges.filter((edge) => edge.dir).length,
    deadEnds: net.nodes.filter((node) => degree.get(node.id) === 1).length,
    islands: countIslands(net),
    km: (lengthPx * METRES_PER_PX) / 1000,
    places: net.places?.length ?? 0,
    intersections: net.intersections?.length ?? 0,
  };
}
