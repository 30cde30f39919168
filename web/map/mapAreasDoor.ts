// The one way map areas from outside (the service's answer, the local copy) reach the map, the zone alerts and
// the owner's editor: regions and zones whose fields do not fit, or with a corner that is no point on the map,
// are dropped with one logged line per answer, and a value without the two lists is refused. What passes can be
// drawn and tested by every reader.
import { isMapPoint } from './mapBounds';
import type { MapAreas, MapArea, MapRegion } from './mapAreas';

type Fields = Record<string, unknown>;

const isFields = (value: unknown): value is Fields =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
const ZONE_TEXTS = ['label', 'team', 'color', 'text', 'exitText', 'audioEntrance', 'audioExit'] as const;

const regionFits = (region: unknown): region is MapRegion =>
  isFields(region) &&
  (typeof region.id === 'string' || Number.isFinite(region.id)) &&
  typeof region.name === 'string' &&
  Array.isArray(region.corners) &&
  region.corners.every(isMapPoint);

const zoneFits = (zone: unknown): zone is MapArea =>
  regionFits(zone) && ZONE_TEXTS.every((key) => typeof (zone as unknown as Fields)[key] === 'string');

/** The areas in `value` with every region and zone that does not fit left out, or null when it holds none. */
export function admitMapAreas(value: unknown, source: string): MapAreas | null {
  if (!isFields(value) || !Array.isArray(value.regions) || !Array.isArray(value.zones)) {
    console.warn(`[areas] ${source}: refused, not a list of regions and zones`);
    return null;
  }
  const regions = value.regions.filter(regionFits);
  const zones = value.zones.filter(zoneFits);
  const dropped = { regions: value.regions.length - regions.length, zones: value.zones.length - zones.length };
  if (dropped.regions + dropped.zones > 0)
    console.warn(`[areas] ${source}: dropped ${dropped.regions} regions, ${dropped.zones} zones`);
  return {
    regions,
    zones,
    ...(typeof value.updatedAt === 'number' && { updatedAt: value.updatedAt }),
  };
}
