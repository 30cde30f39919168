// What lies under a map point, within the editor's pick radii. Radii are
// screen pixels, so they are divided by the zoom; roads of a hidden speed
// class cannot be picked.
import { edgeShape, pointAtDistance, projectOntoShape } from '../../roadGeometry';
import {
  edgeSpeedKmh,
  type RoadEdge,
  type RoadNetwork,
  type RoadNode,
  type RoadPlace,
} from '../../roadNetwork';
import { nodeMap } from '../editRules';
import { speedClassOf } from './editorLayers';

export const PICK_PX = { node: 9, road: 7, place: 12, handle: 9 } as const;

export interface MapPoint {
  x: number;
  y: number;
}

const distance = (a: MapPoint, b: MapPoint) => Math.hypot(a.x - b.x, a.y - b.y);

export function visibleEdges(net: RoadNetwork, hiddenSpeeds: readonly number[]): RoadEdge[] {
  if (hiddenSpeeds.length === 0) return net.edges;
  return net.edges.filter((edge) => !hiddenSpeeds.includes(speedClassOf(edgeSpeedKmh(edge))));
}

function nearest<T>(items: readonly T[], at: (item: T) => number, limit: number): T | null {
  let best: T | null = null;
  let bestDistance = limit;
  for (const item of items) {
    const d = at(item);
    if (d <= bestDistance) [best, bestDistance] = [item, d];
  }
  return best;
}

export const pickNode = (net: RoadNetwork, p: MapPoint, zoom: number): RoadNode | null =>
  nearest(net.nodes, (node) => distance(node, p), PICK_PX.node / zoom);

export const pickPlace = (net: RoadNetwork, p: MapPoint, zoom: number): RoadPlace | null =>
  nearest(net.places ?? [], (place) => distance(place, p), PICK_PX.place / zoom);

export function pickEdge(
  net: RoadNetwork,
  p: MapPoint,
  zoom: number,
  hiddenSpeeds: readonly number[],
): RoadEdge | null {
  const nodes = nodeMap(net);
  return nearest(
    visibleEdges(net, hiddenSpeeds),
    (edge) => {
      const a = nodes.get(edge.a);
      const b = nodes.get(edge.b);
      return a && b ? projectOntoShape(edgeShape(a, b, edge), p.x, p.y).dist : Infinity;
    },
    PICK_PX.road / zoom,
  );
}

/** The road's two inner control points, where a curved road shows its handles. */
export function curveHandles(net: RoadNetwork, edge: RoadEdge): [MapPoint, MapPoint] | null {
  const nodes = nodeMap(net);
  const a = nodes.get(edge.a);
  const b = nodes.get(edge.b);
  if (!a || !b || !edge.curve) return null;
  const [dx1, dy1, dx2, dy2] = edge.curve;
  return [
    { x: a.x + dx1, y: a.y + dy1 },
    { x: b.x + dx2, y: b.y + dy2 },
  ];
}

/** The handle of one of the roads under the point: the road and which of its two control points. */
export function pickHandle(
  net: RoadNetwork,
  edgeIds: readonly number[],
  p: MapPoint,
  zoom: number,
): { edge: number; handle: 0 | 1 } | null {
  const limit = PICK_PX.handle / zoom;
  for (const id of edgeIds) {
    const edge = net.edges.find((candidate) => candidate.id === id);
    const handles = edge && curveHandles(net, edge);
    if (!handles) continue;
    for (const handle of [0, 1] as const)
      if (distance(handles[handle], p) <= limit) return { edge: id, handle };
  }
  return null;
}

/** The middle of the road's shape, for box selection. */
export function edgeMiddle(net: RoadNetwork, edge: RoadEdge): MapPoint | null {
  const nodes = nodeMap(net);
  const a = nodes.get(edge.a);
  const b = nodes.get(edge.b);
  if (!a || !b) return null;
  const shape = edgeShape(a, b, edge);
  const { x, y } = pointAtDistance(shape, shape.len / 2);
  return { x, y };
}
