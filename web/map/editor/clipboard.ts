// Copying a part of the network and pasting it elsewhere, turned by an angle.
import { roundTenth, type Point } from '../roadGeometry';
import type { Intersection, RoadEdge, RoadNetwork, RoadNode, RoadPlace } from '../roadNetwork';
import { isJoined, nextId, normalEdge } from './editRules';
import { orderedQuad } from './intersectionOps';

export interface RoadClip {
  nodes: RoadNode[];
  edges: RoadEdge[];
  intersections: Intersection[];
  places: RoadPlace[];
  /** The middle of the bounding box of everything copied: pasting turns about it. */
  cx: number;
  cy: number;
}

export interface RoadSelection {
  edges?: readonly number[];
  intersection?: number;
  place?: number;
}

export function copySelection(net: RoadNetwork, selection: RoadSelection): RoadClip | null {
  const wanted = new Set(selection.edges ?? []);
  const box = net.intersections?.find((candidate) => candidate.id === selection.intersection);
  const boxPorts = new Set(box ? [...box.inputs, ...box.outputs] : []);
  const edges = net.edges.filter(
    (edge) => wanted.has(edge.id) || (boxPorts.has(edge.a) && boxPorts.has(edge.b)),
  );
  const nodeIds = new Set([...edges.flatMap((edge) => [edge.a, edge.b]), ...boxPorts]);
  const nodes = net.nodes.filter((node) => nodeIds.has(node.id));
  const intersections = (net.intersections ?? []).filter((candidate) =>
    [...candidate.inputs, ...candidate.outputs].every((port) => nodeIds.has(port)),
  );
  const places = (net.places ?? []).filter((place) => place.id === selection.place);
  const points: Point[] = [
    ...nodes.map((node): Point => [node.x, node.y]),
    ...places.map((place): Point => [place.x, place.y]),
    ...intersections.flatMap((candidate) => candidate.quad),
  ];
  if (points.length === 0) return null;
  const xs = points.map((p) => p[0]);
  const ys = points.map((p) => p[1]);
  const cx = (Math.min(...xs) + Math.max(...xs)) / 2;
  const cy = (Math.min(...ys) + Math.max(...ys)) / 2;
  return structuredClone({ nodes, edges, intersections, places, cx, cy });
}

export interface PasteResult {
  net: RoadNetwork;
  edges: number[];
  intersections: number[];
  places: number[];
}

/**
 * The clip placed with its centre at (x, y), turned clockwise on the map by
 * `degrees`; pasted points within `snap` px of an existing point become that point.
 */
export function pasteClip(
  net: RoadNetwork,
  clip: RoadClip,
  x: number,
  y: number,
  degrees: number,
  snap: number,
): PasteResult {
  const angle = (degrees * Math.PI) / 180;
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  // With y growing downward, this turn is clockwise on screen.
  const turn = (dx: number, dy: number): Point => [dx * cos - dy * sin, dx * sin + dy * cos];
  const place = (px: number, py: number): Point => {
    const [dx, dy] = turn(px - clip.cx, py - clip.cy);
    return [roundTenth(x + dx), roundTenth(y + dy)];
  };
  const existing = net.nodes;
  const nodes = [...net.nodes];
  const idOf = new Map<number, number>();
  let nodeId = nextId(net.nodes);
  for (const node of clip.nodes) {
    const [px, py] = place(node.x, node.y);
    let nearest: RoadNode | undefined;
    let best = snap;
    for (const other of existing) {
      const dist = Math.hypot(other.x - px, other.y - py);
      if (dist <= best) {
        best = dist;
        nearest = other;
      }
    }
    if (nearest) {
      idOf.set(node.id, nearest.id);
      continue;
    }
    nodes.push({ ...node, id: nodeId, x: px, y: py });
    idOf.set(node.id, nodeId++);
  }
  let result: RoadNetwork = { ...net, nodes, edges: [...net.edges] };
  const edgeIds: number[] = [];
  for (const edge of clip.edges) {
    const a = idOf.get(edge.a)!;
    const b = idOf.get(edge.b)!;
    if (a === b || isJoined(result, a, b)) continue;
    const id = nextId(result.edges);
    const curve =
      edge.curve &&
      ([...turn(edge.curve[0], edge.curve[1]), ...turn(edge.curve[2], edge.curve[3])] as RoadEdge['curve']);
    result.edges.push(normalEdge({ ...edge, id, a, b, curve }));
    edgeIds.push(id);
  }
  const boxes = [...(net.intersections ?? [])];
  const boxIds: number[] = [];
  const remap = (id: number) => idOf.get(id)!;
  for (const box of clip.intersections) {
    const id = nextId(boxes);
    const pasted: Intersection = {
      ...box,
      id,
      quad: orderedQuad(box.quad.map((corner) => place(corner[0], corner[1]))),
      inputs: box.inputs.map(remap),
      outputs: box.outputs.map(remap),
    };
    if (box.blocked)
      pasted.blocked = box.blocked.map((pair) => ({ from: remap(pair.from), to: remap(pair.to) }));
    boxes.push(pasted);
    boxIds.push(id);
  }
  const places = [...(net.places ?? [])];
  const placeIds: number[] = [];
  for (const copied of clip.places) {
    const id = nextId(places);
    const [px, py] = place(copied.x, copied.y);
    places.push({ ...copied, id, x: px, y: py });
    placeIds.push(id);
  }
  if (boxIds.length > 0) result = { ...result, intersections: boxes };
  if (placeIds.length > 0) result = { ...result, places };
  return { net: result, edges: edgeIds, intersections: boxIds, places: placeIds };
}
