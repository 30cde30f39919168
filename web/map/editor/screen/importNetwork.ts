// Reading a road network file the member chose: the network itself or an
// object holding one, checked before any editor operation sees it.
import type { RoadEdge, RoadNetwork } from '../../roadNetwork';
import { admitRoadNetwork } from '../../roadNetworkDoor';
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
  const found = isVersioned(parsed) ? parsed : isVersioned(holder?.network) ? holder.network : null;
  // A file the door had to leave records out of is refused whole: saving it would lose them unseen.
  const admitted = found === null ? null : admitRoadNetwork(found, 'imported file');
  if (!admitted || admitted.dropped > 0) return null;
  const { v, nodes, edges, places, intersections } = admitted.network;
  const network: RoadNetwork = {
    v,
    nodes,
    edges: edges.map(withStoredSpeed),
    ...(places && { places }),
    ...(intersections && { intersections }),
  };
  // A file need not be in the editor's normal form: every edge counts as taken over unchanged.
  return checkNetwork(network, network).length === 0 ? network : null;
}

function isVersioned(value: unknown): value is { v: 1 } {
  return typeof value === 'object' && value !== null && (value as { v?: unknown }).v === 1;
}
