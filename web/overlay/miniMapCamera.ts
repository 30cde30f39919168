// The mini map's camera and the points a double click picks. Map units are game map pixels; the camera gives
// where the map's origin sits in the container and how many screen pixels a map unit takes.
import { MAP_SIZE, type MapView } from '../map/MapBaseLayer';
import { wheelZoomed, type ZoomLimits } from '../map/wheelRule';
import type { OverlayGpsCommand } from './overlayEventBus';
import type { MapPoint } from './overlayPayloads';

export const MINI_MAP_ZOOM: ZoomLimits = { min: 0.02, max: 4 };
export const MAP_CENTRE: MapPoint = { x: MAP_SIZE / 2, y: MAP_SIZE / 2 };
/** How long a follow-mode camera move takes, linear. */
export const FOLLOW_MOVE_MS = 250;

export interface MiniMapCameraInput {
  width: number;
  height: number;
  /** Following the own position, unless the map is expanded. */
  follow: boolean;
  expanded: boolean;
  followZoom: number;
  own: MapPoint | null;
  /** The camera the member moved to with the wheel or a drag, or null while it is automatic. */
  manual: MapView | null;
}

export const baseScale = (width: number, height: number) => Math.min(width, height) / MAP_SIZE;

const centredOn = (x: number, y: number, z: number, width: number, height: number): MapView => ({
  z,
  x: width / 2 - x * z,
  y: height / 2 - y * z,
});

/** Whether the automatic camera follows the own position. */
export const isFollowing = (input: MiniMapCameraInput) =>
  input.follow && !input.expanded && input.own !== null && input.manual === null;

export function miniMapCamera(input: MiniMapCameraInput): MapView {
  if (input.manual) return input.manual;
  const base = baseScale(input.width, input.height);
  if (isFollowing(input))
    return centredOn(input.own!.x, input.own!.y, base * input.followZoom, input.width, input.height);
  return centredOn(MAP_CENTRE.x, MAP_CENTRE.y, base, input.width, input.height);
}

/** The camera after one wheel event at the container point (px, py), which stays over the same map point. */
export function wheelCamera(
  camera: MapView,
  wheel: { deltaY: number; deltaMode: number },
  px: number,
  py: number,
  viewHeight: number,
  limits: ZoomLimits = MINI_MAP_ZOOM,
): MapView {
  const z = wheelZoomed(camera.z, wheel.deltaY, wheel.deltaMode, viewHeight, limits);
  return { z, x: px - ((px - camera.x) / camera.z) * z, y: py - ((py - camera.y) / camera.z) * z };
}

/** The map point under the container point (px, py). */
export const mapPointAt = (camera: MapView, px: number, py: number): MapPoint => ({
  x: (px - camera.x) / camera.z,
  y: (py - camera.y) / camera.z,
});

const tenth = (value: number) => Math.round(value * 10) / 10;

/** The GPS command a double click at a map point sends: a route to it, or nothing outside the map square. */
export function navigateCommand(point: MapPoint, label: string): OverlayGpsCommand | null {
  const inside = (value: number) => Number.isFinite(value) && value >= 0 && value <= MAP_SIZE;
  if (!inside(point.x) || !inside(point.y)) return null;
  return { type: 'navigate', x: tenth(point.x), y: tenth(point.y), label };
}

/** Where the call card goes: below a call in the container's upper half, else above it. */
export const cardBelow = (callY: number, height: number) => callY < height / 2;
