// The view of the spot picker: how far it is zoomed (screen pixels per map unit) and where the map's origin sits,
// fitted to the panel, centred on a spot, zoomed by the wheel around the pointer, and the map point under a click.
import { MAP_SIZE, type MapView } from '../../map/MapBaseLayer';
import type { MapSpot } from './feedbackReport';

const MAX_ZOOM = 8;
const SPOT_ZOOM = 0.6;
const WHEEL_RATE = 0.0018;
const WHEEL_STEP = 120;

/** The zoom that shows the whole map in the panel. */
export const fittedZoom = (width: number, height: number) => Math.min(width, height) / MAP_SIZE || 0.05;

export function fittedView(width: number, height: number): MapView {
  const z = fittedZoom(width, height);
  return { z, x: (width - MAP_SIZE * z) / 2, y: (height - MAP_SIZE * z) / 2 };
}

export function spotView(width: number, height: number, spot: MapSpot): MapView {
  const z = Math.max(fittedZoom(width, height), SPOT_ZOOM);
  return { z, x: width / 2 - spot.x * z, y: height / 2 - spot.y * z };
}

/** The view zoomed by one wheel turn of `delta` around the panel point (px, py), the map point there kept still. */
export function wheelView(view: MapView, delta: number, px: number, py: number, fitted: number): MapView {
  const step = Math.min(WHEEL_STEP, Math.max(-WHEEL_STEP, delta));
  const z = Math.min(MAX_ZOOM, Math.max(0.8 * fitted, view.z * Math.exp(-WHEEL_RATE * step)));
  return { z, x: px - ((px - view.x) / view.z) * z, y: py - ((py - view.y) / view.z) * z };
}

const tenths = (value: number) => Math.round(value * 10) / 10;

/** The map point under the panel point (px, py) to a tenth of a unit, or null outside the map's square. */
export function spotAt(view: MapView, px: number, py: number): MapSpot | null {
  const x = (px - view.x) / view.z;
  const y = (py - view.y) / view.z;
  if (x < 0 || y < 0 || x > MAP_SIZE || y > MAP_SIZE) return null;
  return { x: tenths(x), y: tenths(y) };
}
