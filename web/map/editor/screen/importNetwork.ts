// Reading a road network file the member chose: the network itself or an
// object holding one, checked before any editor operation sees it.
import type { RoadEdge, RoadNetwork } from '../../roadNetwork';
import { isRoadNetwork } from '../../roadNetwork';
import { checkNetwork } from '../checkNetwork';
import { writtenSpeed } from '../editRules';

export const MIN_SPEED_KMH = 5;
export const MAX_SPEED_KMH = 250;

/** A typed or imported speed as it is stored: rounded, bounded, and the default left out. */
export function fieldSpeed(value: number): number | undefined {
  return writtenSpeed(Math.min(MAX_SPEED_KMH, Math.max(MIN_SPEED_KMH, Math.round(value))));
}

function withStoredSpeed(edge: RoadEdge): RoadEdge {
  if (typeof edge.speed !== 'number') return edge;
  const { speed, ...rest } = edge;
  const stored = fieldSpeed(speed);
  return stored === undefined ? rest : { ...rest, speed: stored };
}

/** The network in the file's text, or null when it holds none the editor can take. */
export function importNetwork(text: string): RoadNetwork | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  const holder = parsed as { network?: unknown } | null;
  const found = isVersionedNetwork(parsed)
    ? parsed
    : isVersionedNetwork(holder?.network)
      ? holder.network
      : null;
  if (!found) return null;
  const network: RoadNetwork = {
    v: found.v,
    nodes: found.nodes,
    edges: found.edges.map(withStoredSpeed),
    ...(Array.isArray(found.places) && { places: found.places }),
    ...(Array.isArray(found.intersections) && { intersections: found.intersections }),
  };
  // A file need not be in the editor's normal form: every edge counts as taken over unchanged.
  return checkNetwork(network, network).length === 0 ? network : null;
}

function isVersionedNetwork(value: unknown): value is RoadNetwork {
  if (!isRoadNetwork(value) || value.v !== 1) return false;
  const records = [...value.nodes, ...value.edges, ...(value.places ?? [])] as unknown[];
  const boxes = (value.intersections ?? []) as unknown as Record<string, unknown>[];
  return (
    records.every((record) => typeof record === 'object' && record !== null) &&
    boxes.every(
      (box) =>
        typeof box === 'object' &&
        box !== null &&
        ['quad', 'inputs', 'outputs'].every((list) => Array.isArray(box[list])),
    )
  );
}
