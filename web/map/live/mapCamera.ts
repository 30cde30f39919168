// The live map's camera: how many screen pixels a map unit takes and where the map's origin sits in the view.
// Pure functions, so that the gestures, the buttons and the resize rule share one set of limits.
import { MAP_SIZE, type MapView } from '../MapBaseLayer';

export { wheelFactor } from '../wheelRule';

export const MIN_ZOOM = 0.12;
export const MAX_ZOOM = 6;
export const BUTTON_ZOOM = 1.3;
export const ANIMATION_MS = 180;

export const clampZoom = (z: number) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, z));

/** The whole map square, as large as the view allows, centred. */
export function fitCamera(width: number, height: number): MapView {
  const z = Math.max(MIN_ZOOM, Math.min(width, height) / MAP_SIZE);
  return { z, x: (width - MAP_SIZE * z) / 2, y: (height - MAP_SIZE * z) / 2 };
}

/** Zooms by `factor` about the screen point (px, py), which stays where it is unless the zoom hits a limit. */
export function zoomAbout(camera: MapView, factor: number, px: number, py: number): MapView {
  const z = clampZoom(camera.z * factor);
  return { z, x: px - ((px - camera.x) / camera.z) * z, y: py - ((py - camera.y) / camera.z) * z };
}

export const easeOutCubic = (t: number) => 1 - (1 - t) ** 3;

/** The camera a fraction `t` (0..1, already eased) of the way from `from` to `to`. */
export function blendCamera(from: MapView, to: MapView, t: number): MapView {
  const mix = (a: number, b: number) => a + (b - a) * t;
  return { x: mix(from.x, to.x), y: mix(from.y, to.y), z: mix(from.z, to.z) };
}

/** The camera that shows the map point (mx, my) in the middle of the view at zoom z. */
export function centreOn(mx: number, my: number, z: number, width: number, height: number): MapView {
  const zoom = clampZoom(z);
  return { z: zoom, x: width / 2 - mx * zoom, y: height / 2 - my * zoom };
}

/**
 * The camera after the view changed size: a view the user never moved is fitted again; a moved one keeps the
 * map point at its centre.
 */
export function resizedCamera(
  camera: MapView,
  before: { width: number; height: number },
  after: { width: number; height: number },
  userMoved: boolean,
): MapView {
  if (!userMoved) return fitCamera(after.width, after.height);
  return {
    z: camera.z,
    x: camera.x + (after.width - before.width) / 2,
    y: camera.y + (after.height - before.height) / 2,
  };
}
