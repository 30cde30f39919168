// The one way a road network from outside (the service's answer, the local cache, an imported file) becomes
// one the graph, the router and the views may read: every record is checked field by field, the ones that do
// not fit are dropped with one logged line per network, and a value that holds no network at all is refused.
import { isMapPoint, MAP_SIZE, onMap } from './mapBounds';
import type {
  Intersection,
  RoadEdge,
  RoadNetwork,
  RoadNetworkRecord,
  RoadNode,
  RoadPlace,
} from './roadNetwork';

export interface AdmittedNetwork {
  network: RoadNetwork;
  /** How many records (or whole optional lists) were left out. */
  dropped: number;
}

type Fields = Record<string, unknown>;

const isFields = (value: unknown): value is Fields =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
const absentOr = (value: unknown, test: (value: unknown) => boolean) => value === undefined || test(value);
const isText = (value: unknown) => typeof value === 'string';
const isFlag = (value: unknown) => typeof value === 'boolean';
const isSpeed = (value: unknown) => typeof value === 'number' && Number.isFinite(value) && value > 0;
const isCurveValue = (value: unknown) =>
  typeof value === 'number' && Number.isFinite(value) && Math.abs(value) <= MAP_SIZE;

/** Keeps the records that pass `fits` and whose integer id is not taken yet. */
function keep<T>(list: unknown[], fits: (record: Fields) => boolean): T[] {
  const ids = new Set<number>();
  const kept: T[] = [];
  for (const record of list) {
    if (!isFields(record) || !Number.isInteger(record.id) || ids.has(record.id as number)) continue;
    if (!fits(record)) continue;
    ids.add(record.id as number);
    kept.push(record as T);
  }
  return kept;
}

const nodeFits = (node: Fields) =>
  onMap(node.x) &&
  onMap(node.y) &&
  absentOr(node.light, isFlag) &&
  absentOr(node.guide, (guide) => guide === 'quiet' || guide === 'fork');

function edgeFits(nodes: Set<number>) {
  return (edge: Fields) =>
    nodes.has(edge.a as number) &&
    nodes.has(edge.b as number) &&
    edge.a !== edge.b &&
    absentOr(edge.dir, (dir) => dir === 1 || dir === -1 || dir === 0) &&
    absentOr(edge.speed, isSpeed) &&
    absentOr(edge.name, isText) &&
    absentOr(edge.roundabout, isFlag) &&
    absentOr(edge.stop, (stop) => Number.isInteger(stop) && (stop as number) >= 0 && (stop as number) <= 3) &&
    absentOr(edge.curve, (curve) => Array.isArray(curve) && curve.length === 4 && curve.every(isCurveValue));
}

const placeFits = (place: Fields) => isText(place.name) && onMap(place.x) && onMap(place.y);

function boxFits(nodes: Set<number>) {
  const ports = (list: unknown) =>
    Array.isArray(list) && list.every((id) => Number.isInteger(id) && nodes.has(id as number));
  return (box: Fields) =>
    Array.isArray(box.quad) &&
    box.quad.length === 4 &&
    box.quad.every(isMapPoint) &&
    ports(box.inputs) &&
    ports(box.outputs) &&
    absentOr(
      box.blocked,
      (blocked) =>
        Array.isArray(blocked) &&
        blocked.every((pair) => isFields(pair) && ports([pair.from]) && ports([pair.to])),
    ) &&
    absentOr(box.speed, isSpeed) &&
    absentOr(box.name, isText) &&
    absentOr(box.light, isFlag);
}

/**
 * The network in `value` with every record that does not fit left out, or null when `value` holds no network
 * (not an object, or its nodes or edges are no lists). `source` names where it came from in the logged line.
 */
export function admitRoadNetwork(value: unknown, source: string): AdmittedNetwork | null {
  if (!isFields(value) || !Array.isArray(value.nodes) || !Array.isArray(value.edges)) {
    console.warn(`[roads] ${source}: refused, not a road network`);
    return null;
  }
  const nodes = keep<RoadNode>(value.nodes, nodeFits);
  const nodeIds = new Set(nodes.map((node) => node.id));
  const edges = keep<RoadEdge>(value.edges, edgeFits(nodeIds));
  const optional = <T>(list: unknown, fits: (record: Fields) => boolean) =>
    Array.isArray(list) ? keep<T>(list, fits) : undefined;
  const places = optional<RoadPlace>(value.places, placeFits);
  const intersections = optional<Intersection>(value.intersections, boxFits(nodeIds));
  const lostList = (list: unknown) => (list !== undefined && !Array.isArray(list) ? 1 : 0);
  const counts = {
    nodes: value.nodes.length - nodes.length,
    edges: value.edges.length - edges.length,
    places: (Array.isArray(value.places) ? value.places.length - places!.length : 0) + lostList(value.places),
    intersections:
      (Array.isArray(value.intersections) ? value.intersections.length - intersections!.length : 0) +
      lostList(value.intersections),
  };
  const dropped = counts.nodes + counts.edges + counts.places + counts.intersections;
  // A network with nothing to leave out stays the very object, so what was derived from it stays cached.
  if (dropped === 0) return { network: value as unknown as RoadNetwork, dropped };
  const parts = Object.entries(counts).filter(([, count]) => count > 0);
  console.warn(`[roads] ${source}: dropped ${parts.map(([list, count]) => `${count} ${list}`).join(', ')}`);
  return {
    network: {
      v: 1,
      nodes,
      edges,
      ...(places && { places }),
      ...(intersections && { intersections }),
    },
    dropped,
  };
}

/** A record read back from storage, or null when it is not one we can trust. */
export function readRoadNetworkRecord(text: string | null): RoadNetworkRecord | null {
  if (text === null) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof parsed !== 'object' || parsed === null) return null;
  const record = parsed as Partial<RoadNetworkRecord>;
  if (typeof record.version !== 'number') return null;
  const admitted = admitRoadNetwork(record.network, 'cached copy');
  if (!admitted) return null;
  const updatedAt = typeof record.updatedAt === 'number' ? record.updatedAt : 0;
  return { version: record.version, updatedAt, network: admitted.network };
}
