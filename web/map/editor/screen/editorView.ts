// The road editor's view of the map: where the map sits on the canvas and at
// what zoom, and how pointer positions become map points.
import { MAP_SIZE, type MapView } from '../../MapBaseLayer';
import { zoomFactor } from '../../wheelRule';

export { wheelDelta } from '../../wheelRule';

export const MAX_ZOOM = 40;
/** Focusing a point zooms in at least this far. */
export const FOCUS_ZOOM = 2;

export const fitZoom = (width: number, height: number) => Math.min(width, height) / MAP_SIZE;

export function clampZoom(z: number, width: number, height: number): number {
  return Math.min(MAX_ZOOM, Math.max(fitZoom(width, height) / 2, z));
}

/** The whole map, centred. */
export function fitView(width: number, height: number): MapView {
  const z = fitZoom(width, height);
  return { z, x: (width - MAP_SIZE * z) / 2, y: (height - MAP_SIZE * z) / 2 };
}

/** The view with the point at `z` kept under the canvas point (px, py). */
export function zoomAbout(view: MapView, z: number, px: number, py: number): MapView {
  const mx = (px - view.x) / view.z;
  const my = (py - view.y) / view.z;
  return { z, x: px - mx * z, y: py - my * z };
}

export function wheelZoom(
  view: MapView,
  delta: number,
  px: number,
  py: number,
  width: number,
  height: number,
): MapView {
  return zoomAbout(view, clampZoom(view.z * zoomFactor(delta), width, height), px, py);
}

/** The point centred, zoomed in to at least the focus zoom. */
export function focusView(view: MapView, x: number, y: number, width: number, height: number): MapView {
  const z = clampZoom(Math.max(view.z, FOCUS_ZOOM), width, height);
  return { z, x: width / 2 - x * z, y: height / 2 - y * z };
}

/** How much larger the canvas shows than its layout size (a CSS transform around it); 1 without layout. */
export function cssScale(boxWidth: number, layoutWidth: number): number {
  return layoutWidth === 0 ? 1 : boxWidth / layoutWidth;
}

export interface CanvasBox {
  left: number;
  top: number;
  width: number;
}

/** A client point in the canvas's own (layout) pixels. */
export function clientToCanvas(clientX: number, clientY: number, box: CanvasBox, layoutWidth: number) {
  const scale = cssScale(box.width, layoutWidth);
  return { x: (clientX - box.left) / scale, y: (clientY - box.top) / scale };
}

export const toMap = (view: MapView, cx: number, cy: number) => ({
  x: (cx - view.x) / view.z,
  y: (cy - view.y) / view.z,
});
