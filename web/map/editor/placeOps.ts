// Named places offered as destinations.
import { roundTenth } from '../roadGeometry';
import type { RoadNetwork, RoadPlace } from '../roadNetwork';
import { nextId, withList } from './editRules';

export function addPlace(
  net: RoadNetwork,
  x: number,
  y: number,
  name: string,
): { net: RoadNetwork; id: number } {
  const id = nextId(net.places);
  const place: RoadPlace = { id, name, x: roundTenth(x), y: roundTenth(y) };
  return { net: withList(net, 'places', [...(net.places ?? []), place]), id };
}

export function updatePlace(
  net: RoadNetwork,
  id: number,
  fields: Partial<Omit<RoadPlace, 'id'>>,
): RoadNetwork {
  if (!net.places?.some((place) => place.id === id)) return net;
  const rounded = { ...fields };
  if (rounded.x !== undefined) rounded.x = roundTenth(rounded.x);
  if (rounded.y !== undefined) rounded.y = roundTenth(rounded.y);
  return { ...net, places: net.places.map((place) => (place.id === id ? { ...place, ...rounded } : place)) };
}

export function deletePlace(net: RoadNetwork, id: number): RoadNetwork {
  if (!net.places?.some((place) => place.id === id)) return net;
  return { ...net, places: net.places.filter((place) => place.id !== id) };
}
