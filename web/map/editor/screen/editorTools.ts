// What a click on the map does with each of the road editor's tools. Every
// rule takes the network and answers the next one with what the editor should
// select or remember; only the editor store applies it.
import { findRoute, type Route } from '../../findRoute';
import type { RoadNetwork } from '../../roadNetwork';
import { isJoined } from '../editRules';
import {
  addArm,
  addEdge,
  addNode,
  addPlace,
  connectDirection,
  createIntersection,
  createRoundabout,
  deleteEdges,
  deleteIntersection,
  deleteNode,
  deletePlace,
  deleteRingNode,
  deleteRoundabout,
  findChain,
  findRoundabouts,
  refitPortCurve,
  removeArm,
  splitEdge,
  toggleLight,
  toggleStop,
  type Roundabout,
} from '../roadEditOps';
import { PICK_PX, pickEdge, pickNode, pickPlace, type MapPoint } from './editorPick';

export const TOOLS = [
  ['select', 'V'],
  ['road', 'R'],
  ['curve', 'C'],
  ['intersection', 'X'],
  ['roundabout', 'O'],
  ['light', 'L'],
  ['stop', 'S'],
  ['place', 'P'],
  ['erase', 'E'],
  ['test', 'T'],
] as const;
export type EditorTool = (typeof TOOLS)[number][0];

export type Selection =
  | { kind: 'edges'; ids: number[] }
  | { kind: 'node'; id: number }
  | { kind: 'place'; id: number }
  | { kind: 'intersection'; id: number }
  | { kind: 'roundabout'; key: number }
  | null;

/** What a tool keeps between clicks. */
export interface ToolMemory {
  /** The last node of the road being drawn. */
  drawing: number | null;
  corners: MapPoint[];
  roundaboutCentre: MapPoint | null;
  chainStart: number | null;
  testStart: MapPoint | null;
  testRoute: Route | null;
}

export const emptyMemory = (): ToolMemory => ({
  drawing: null,
  corners: [],
  roundaboutCentre: null,
  chainStart: null,
  testStart: null,
  testRoute: null,
});

export interface ClickInput {
  tool: EditorTool;
  net: RoadNetwork;
  point: MapPoint;
  zoom: number;
  shift: boolean;
  alt: boolean;
  selection: Selection;
  memory: ToolMemory;
  hiddenSpeeds: readonly number[];
  newRoad: { speed?: number; oneWay: boolean };
  /** The name a new place gets, from its number. */
  placeName: (n: number) => string;
}

export interface ClickResult {
  net: RoadNetwork;
  selection: Selection;
  memory: ToolMemory;
  tool?: EditorTool;
  /** A text key to show, with its parameters. */
  toast?: { key: string; params?: Record<string, number> };
}

const inQuad = (quad: readonly [number, number][], p: MapPoint) => {
  let inside = false;
  for (let i = 0, j = quad.length - 1; i < quad.length; j = i++) {
    const [xi, yi] = quad[i];
    const [xj, yj] = quad[j];
    if (yi > p.y !== yj > p.y && p.x < ((xj - xi) * (p.y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
};

const ringDistance = (roundabout: Roundabout, p: MapPoint) =>
  Math.abs(Math.hypot(p.x - roundabout.cx, p.y - roundabout.cy) - roundabout.r);

/** The roundabout clicked inside its ring, on its ring, or through one of its ring or arm roads and nodes. */
function roundaboutUnder(
  net: RoadNetwork,
  p: MapPoint,
  zoom: number,
  hidden: readonly number[],
  arms = true,
) {
  const roundabouts = findRoundabouts(net);
  const node = pickNode(net, p, zoom);
  const edge = pickEdge(net, p, zoom, hidden);
  return roundabouts.find(
    (roundabout) =>
      Math.hypot(p.x - roundabout.cx, p.y - roundabout.cy) <= roundabout.r ||
      (node && roundabout.ringNodes.includes(node.id)) ||
      (edge && [...roundabout.ringEdges, ...(arms ? roundabout.armEdges : [])].includes(edge.id)),
  );
}

function intersectionUnder(net: RoadNetwork, p: MapPoint, zoom: number) {
  const node = pickNode(net, p, zoom);
  return (net.intersections ?? []).find(
    (box) => inQuad(box.quad, p) || (node && (box.inputs.includes(node.id) || box.outputs.includes(node.id))),
  );
}

export function clickTool(input: ClickInput): ClickResult {
  const { net, point, zoom, memory, selection } = input;
  const same = { net, selection, memory };
  const placeHit = ['select', 'place', 'erase'].includes(input.tool) ? pickPlace(net, point, zoom) : null;
  const nodeHit = input.tool === 'stop' ? null : pickNode(net, point, zoom);
  const edgeHit = pickEdge(net, point, zoom, input.hiddenSpeeds);
  switch (input.tool) {
    case 'select': {
      if (placeHit) return { ...same, selection: { kind: 'place', id: placeHit.id } };
      const roundabout = roundaboutUnder(net, point, zoom, input.hiddenSpeeds);
      if (roundabout) return { ...same, selection: { kind: 'roundabout', key: roundabout.key } };
      const box = intersectionUnder(net, point, zoom);
      if (box) return { ...same, selection: { kind: 'intersection', id: box.id } };
      if (nodeHit) return { ...same, selection: { kind: 'node', id: nodeHit.id } };
      if (edgeHit) {
        const held = selection?.kind === 'edges' ? selection.ids : [];
        if (!input.shift) return { ...same, selection: { kind: 'edges', ids: [edgeHit.id] } };
        const ids = held.includes(edgeHit.id)
          ? held.filter((id) => id !== edgeHit.id)
          : [...held, edgeHit.id];
        return { ...same, selection: ids.length ? { kind: 'edges', ids } : null };
      }
      return { ...same, selection: null };
    }
    case 'road':
      return drawRoad(input, nodeHit?.id, edgeHit?.id);
    case 'curve': {
      if (nodeHit) {
        if (memory.chainStart === null || memory.chainStart === nodeHit.id)
          return { ...same, memory: { ...memory, chainStart: nodeHit.id } };
        const chain = findChain(net, memory.chainStart, nodeHit.id);
        const next = { ...same, memory: { ...memory, chainStart: null } };
        return chain
          ? { ...next, selection: { kind: 'edges', ids: chain } }
          : { ...next, toast: { key: 'settings.gps.noChain' } };
      }
      if (edgeHit) return { ...same, selection: { kind: 'edges', ids: [edgeHit.id] } };
      return same;
    }
    case 'intersection': {
      const corners = [...memory.corners, point];
      if (corners.length < 4) return { ...same, memory: { ...memory, corners } };
      const made = createIntersection(
        net,
        corners.map((corner) => [corner.x, corner.y]),
      );
      return {
        net: made.net,
        selection: { kind: 'intersection', id: made.intersection.id },
        memory: { ...memory, corners: [] },
        tool: 'select',
        toast: { key: 'settings.gps.intersectionCreated' },
      };
    }
    case 'roundabout':
      return roundaboutClick(input);
    case 'light':
      return nodeHit ? { ...same, net: toggleLight(net, nodeHit.id) } : same;
    case 'stop': {
      if (!edgeHit) return same;
      const nodes = new Map(net.nodes.map((node) => [node.id, node]));
      const [a, b] = [nodes.get(edgeHit.a)!, nodes.get(edgeHit.b)!];
      const end =
        Math.hypot(point.x - a.x, point.y - a.y) <= Math.hypot(point.x - b.x, point.y - b.y) ? 'a' : 'b';
      return { ...same, net: toggleStop(net, edgeHit.id, end) };
    }
    case 'place': {
      if (placeHit) return { ...same, selection: { kind: 'place', id: placeHit.id } };
      const added = addPlace(net, point.x, point.y, input.placeName((net.places?.length ?? 0) + 1));
      return { ...same, net: added.net, selection: { kind: 'place', id: added.id } };
    }
    case 'erase':
      return { ...same, net: erase(input, placeHit?.id, nodeHit?.id, edgeHit?.id), selection: null };
    case 'test': {
      if (memory.testStart === null || memory.testRoute !== null)
        return { ...same, memory: { ...memory, testStart: point, testRoute: null } };
      const route = findRoute(net, memory.testStart, point);
      return route
        ? { ...same, memory: { ...memory, testRoute: route } }
        : { ...same, memory: { ...memory, testStart: null }, toast: { key: 'settings.gps.testNoRoute' } };
    }
  }
}

function drawRoad(input: ClickInput, nodeId: number | undefined, edgeId: number | undefined): ClickResult {
  let net = input.net;
  let id = nodeId;
  if (id === undefined && edgeId !== undefined && !input.alt) {
    const split = splitEdge(net, edgeId, input.point.x, input.point.y);
    if (split.id >= 0) [net, id] = [split.net, split.id];
  }
  if (id === undefined) ({ net, id } = addNode(net, input.point.x, input.point.y));
  const last = input.memory.drawing;
  if (last !== null && last !== id && !isJoined(net, last, id)) {
    const armDirection = connectDirection(findRoundabouts(net), last, id);
    const dir = armDirection ?? (input.newRoad.oneWay ? 1 : 0);
    net = addEdge(net, last, id, { speed: input.newRoad.speed, dir });
    if (armDirection !== undefined) net = refitPortCurve(refitPortCurve(net, last), id);
  }
  return { net, selection: input.selection, memory: { ...input.memory, drawing: id } };
}

function roundaboutClick(input: ClickInput): ClickResult {
  const { net, point, zoom, memory, selection } = input;
  const same = { net, selection, memory };
  const roundabouts = findRoundabouts(net);
  const chosen =
    selection?.kind === 'roundabout'
      ? roundabouts.find((candidate) => candidate.key === selection.key)
      : undefined;
  if (chosen && ringDistance(chosen, point) <= Math.max((1.5 * PICK_PX.road) / zoom, 0.3 * chosen.r)) {
    const added = addArm(net, chosen, point.x, point.y);
    if (added.taken) return { ...same, toast: { key: added.taken } };
    return { ...same, net: added.net, selection: { kind: 'roundabout', key: added.key } };
  }
  const other = roundaboutUnder(net, point, zoom, input.hiddenSpeeds);
  if (other && other.key !== chosen?.key)
    return { ...same, selection: { kind: 'roundabout', key: other.key } };
  const centre = memory.roundaboutCentre;
  if (!centre) return { ...same, memory: { ...memory, roundaboutCentre: point } };
  const made = createRoundabout(net, centre.x, centre.y, Math.hypot(point.x - centre.x, point.y - centre.y));
  return {
    net: made.net,
    selection: { kind: 'roundabout', key: made.key },
    memory: { ...memory, roundaboutCentre: null },
    toast: { key: 'settings.gps.roundaboutCreated' },
  };
}

function erase(input: ClickInput, placeId?: number, nodeId?: number, edgeId?: number): RoadNetwork {
  const { net, point, zoom } = input;
  const roundabouts = findRoundabouts(net);
  if (nodeId !== undefined) {
    for (const roundabout of roundabouts) {
      if (roundabout.ringNodes.includes(nodeId)) return deleteRingNode(net, roundabout, nodeId);
      const arm = roundabout.arms.findIndex(
        (candidate) => candidate.in === nodeId || candidate.out === nodeId,
      );
      if (arm >= 0) return removeArm(net, roundabout, arm);
    }
  }
  const roundabout = roundaboutUnder(net, point, zoom, input.hiddenSpeeds, false);
  if (roundabout) return deleteRoundabout(net, roundabout);
  const box = intersectionUnder(net, point, zoom);
  if (box) return deleteIntersection(net, box.id);
  if (placeId !== undefined) return deletePlace(net, placeId);
  if (nodeId !== undefined) return deleteNode(net, nodeId);
  if (edgeId !== undefined) return deleteEdges(net, [edgeId]);
  return net;
}
