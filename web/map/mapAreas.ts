// The community's named areas of the map: regions describe where something is,
// zones raise alerts when a member enters or leaves them. Pure geometry here.

export type Corner = [number, number];

export interface MapRegion {
  id: number | string;
  name: string;
  corners: Corner[];
}

/** A zone; an empty team means every team. */
export interface MapArea {
  id: number | string;
  name: string;
  label: string;
  team: string;
  color: string;
  text: string;
  exitText: string;
  audioEntrance: string;
  audioExit: string;
  corners: Corner[];
}

export interface MapAreas {
  regions: MapRegion[];
  zones: MapArea[];
  /** When this client last changed the lists itself (milliseconds), as a removal does before the next refresh. */
  updatedAt?: number;
}

export const MAP_AREAS_STORAGE_KEY = 'tolvo.mapAreas.v1';

/** Even-odd rule: a point on the inside crosses the outline an odd number of times. */
export function pointInPolygon(x: number, y: number, corners: Corner[]): boolean {
  let inside = false;
  for (let i = 0, j = corners.length - 1; i < corners.length; j = i++) {
    const [xi, yi] = corners[i];
    const [xj, yj] = corners[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

function centroid(corners: Corner[]): Corner {
  if (corners.length === 0) return [0, 0];
  const sum = corners.reduce<Corner>((acc, [x, y]) => [acc[0] + x, acc[1] + y], [0, 0]);
  return [sum[0] / corners.length, sum[1] / corners.length];
}

/** The first region holding the point, else the one whose centroid is closest. */
export function nearestRegion(regions: MapRegion[], x: number, y: number): MapRegion | null {
  const holding = regions.find((region) => pointInPolygon(x, y, region.corners));
  if (holding) return holding;
  let best: MapRegion | null = null;
  let bestDist = Infinity;
  for (const region of regions) {
    const [cx, cy] = centroid(region.corners);
    const dist = Math.hypot(cx - x, cy - y);
    if (dist < bestDist) {
      best = region;
      bestDist = dist;
    }
  }
  return best;
}

/** "Cerca de" and the region's name, as calls and positions are described to members. */
export function nearAreaText(regions: MapRegion[], x: number, y: number): string | null {
  const region = nearestRegion(regions, x, y);
  return region ? `Cerca de ${region.name}` : null;
}
