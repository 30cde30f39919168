// A validity check of a network as the editor leaves it. It answers the faults
// it finds, empty when there are none.
import type { RoadEdge, RoadNetwork } from '../roadNetwork';
import { normalEdge } from './editRules';

function duplicates(kind: string, items: readonly { id: number }[] | undefined): string[] {
  const seen = new Set<number>();
  const faults: string[] = [];
  for (const { id } of items ?? []) {
    if (seen.has(id)) faults.push(`${kind} ${id} is not unique`);
    seen.add(id);
  }
  return faults;
}

function sameEdge(edge: RoadEdge, other: RoadEdge): boolean {
  const keys = Object.keys(edge) as (keyof RoadEdge)[];
  if (keys.length !== Object.keys(other).length) return false;
  return keys.every((key) => JSON.stringify(edge[key]) === JSON.stringify(other[key]));
}

/**
 * Faults of the network. Edges taken unchanged from `base` (the network an
 * operation started from) need not be in normal form: imported data may not be.
 */
export function checkNetwork(net: RoadNetwork, base?: RoadNetwork): string[] {
  const faults = [
    ...duplicates('node', net.nodes),
    ...duplicates('edge', net.edges),
    ...duplicates('place', net.places),
    ...duplicates('intersection', net.intersections),
  ];
  const nodes = new Set(net.nodes.map((node) => node.id));
  for (const node of net.nodes) {
    if (!Number.isFinite(node.x) || !Number.isFinite(node.y))
      faults.push(`node ${node.id} has no finite position`);
  }
  for (const place of net.places ?? []) {
    if (!Number.isFinite(place.x) || !Number.isFinite(place.y))
      faults.push(`place ${place.id} has no finite position`);
  }
  const untouched = new Set(base?.edges ?? []);
  for (const edge of net.edges) {
    if (!nodes.has(edge.a) || !nodes.has(edge.b)) faults.push(`edge ${edge.id} ends at a missing node`);
    if (edge.a === edge.b) faults.push(`edge ${edge.id} is a loop`);
    if (!untouched.has(edge) && !sameEdge(edge, normalEdge(edge)))
      faults.push(`edge ${edge.id} is not in normal form`);
  }
  for (const box of net.intersections ?? []) {
    const named = [
      ...box.inputs,
      ...box.outputs,
      ...(box.blocked ?? []).flatMap((pair) => [pair.from, pair.to]),
    ];
    if (named.some((id) => !nodes.has(id))) faults.push(`intersection ${box.id} names a missing node`);
    if (box.quad.flat().some((value) => !Number.isFinite(value)))
      faults.push(`intersection ${box.id} has no finite quad`);
  }
  return faults;
}
