// The GPS view's camera: the map turned so the heading points up, tilted back by a perspective, with the
// member's point low in the view. Pure, so the drawing and the tests share one projection.

/** The width at which the view's sizes are as written; S scales everything else. */
export const GPS_BASE_WIDTH = 440;
export const TILT_DEG = 50;
/** Points whose perspective denominator falls below this lie behind the camera or too near it. */
export const MIN_DENOMINATOR = 40;
/** How far outside the view a point may lie and still be drawn. */
export const CULL_MARGIN_PX = 20;
export const PICK_START_ZOOM = 0.35;
export const PICK_ZOOM = { min: 0.03, max: 4 };

export const scaleFactor = (width: number) => width / GPS_BASE_WIDTH;

export interface GpsCameraInput {
  width: number;
  height: number;
  /** The view's zoom setting (7 by default), or in pick mode the pick zoom. */
  zoom: number;
  tilt: boolean;
  headingUp: boolean;
  pick: boolean;
  /** The map point under the camera point and the heading there, degrees clockwise from north. */
  centre: { x: number; y: number };
  heading: number;
}

export interface GpsCamera {
  cx: number;
  cy: number;
  /** Screen pixels per map unit before the perspective. */
  zoom: number;
  /** Degrees the map turns, clockwise on screen. */
  rotation: number;
  /** Degrees the map plane leans back; 0 is flat. */
  tilt: number;
  /** The screen point the camera's map point sits at. */
  anchorX: number;
  anchorY: number;
  focal: number;
}

export function gpsCamera(input: GpsCameraInput): GpsCamera {
  const s = scaleFactor(input.width);
  const tilted = input.tilt && !input.pick;
  const anchorShare = input.pick ? 0.5 : tilted ? 0.74 : 0.62;
  return {
    cx: input.centre.x,
    cy: input.centre.y,
    zoom: input.pick ? input.zoom * s : input.zoom * 0.1 * s,
    rotation: input.headingUp && !input.pick ? -input.heading : 0,
    tilt: tilted ? TILT_DEG : 0,
    anchorX: input.width / 2,
    anchorY: input.height * anchorShare,
    focal: 520 * s,
  };
}

export interface Projected {
  x: number;
  y: number;
  /** How much the perspective enlarges things drawn there (1 without tilt). */
  scale: number;
}

const RAD = Math.PI / 180;

/** The screen point of a map point, or null when the perspective cannot show it. */
export function project(camera: GpsCamera, x: number, y: number): Projected | null {
  const dx = (x - camera.cx) * camera.zoom;
  const dy = (y - camera.cy) * camera.zoom;
  const a = camera.rotation * RAD;
  const rx = dx * Math.cos(a) - dy * Math.sin(a);
  const ry = dx * Math.sin(a) + dy * Math.cos(a);
  if (camera.tilt === 0) return { x: camera.anchorX + rx, y: camera.anchorY + ry, scale: 1 };
  const tilt = camera.tilt * RAD;
  const denominator = camera.focal - ry * Math.sin(tilt);
  if (denominator < MIN_DENOMINATOR) return null;
  const scale = camera.focal / denominator;
  return { x: camera.anchorX + rx * scale, y: camera.anchorY + ry * Math.cos(tilt) * scale, scale };
}

/** The map point under a screen point, without tilt (pick mode). */
export function unproject(camera: GpsCamera, sx: number, sy: number): { x: number; y: number } {
  const a = -camera.rotation * RAD;
  const rx = sx - camera.anchorX;
  const ry = sy - camera.anchorY;
  const dx = rx * Math.cos(a) - ry * Math.sin(a);
  const dy = rx * Math.sin(a) + ry * Math.cos(a);
  return { x: camera.cx + dx / camera.zoom, y: camera.cy + dy / camera.zoom };
}

export const inView = (point: { x: number; y: number }, width: number, height: number) =>
  point.x >= -CULL_MARGIN_PX &&
  point.y >= -CULL_MARGIN_PX &&
  point.x <= width + CULL_MARGIN_PX &&
  point.y <= height + CULL_MARGIN_PX;

/**
 * A map polyline on screen as runs of drawable points: a point the perspective cannot show breaks the line,
 * and runs lying wholly outside the view are dropped.
 */
export function projectLine(
  camera: GpsCamera,
  points: readonly (readonly [number, number])[],
  width: number,
  height: number,
): Projected[][] {
  const runs: Projected[][] = [];
  let run: Projected[] = [];
  const close = () => {
    if (run.length >= 2 && run.some((p) => inView(p, width, height))) runs.push(run);
    run = [];
  };
  for (const [x, y] of points) {
    const p = project(camera, x, y);
    if (p) run.push(p);
    else close();
  }
  close();
  return runs;
}

/** The CSS transform that lays the flat map plane, centred at the anchor, as `project` shows it. */
export function planeTransform(camera: GpsCamera): string {
  const tilt = camera.tilt === 0 ? '' : `perspective(${camera.focal}px) rotateX(${camera.tilt}deg) `;
  return `${tilt}rotate(${camera.rotation}deg)`;
}

/** The camera a share `t` (0..1) of the way from `from` to `to`. */
export function blendCamera(from: GpsCamera, to: GpsCamera, t: number): GpsCamera {
  const mix = (a: number, b: number) => a + (b - a) * t;
  const turn = ((((to.rotation - from.rotation) % 360) + 540) % 360) - 180;
  return {
    cx: mix(from.cx, to.cx),
    cy: mix(from.cy, to.cy),
    zoom: mix(from.zoom, to.zoom),
    rotation: from.rotation + turn * t,
    tilt: mix(from.tilt, to.tilt),
    anchorX: mix(from.anchorX, to.anchorX),
    anchorY: mix(from.anchorY, to.anchorY),
    focal: mix(from.focal, to.focal),
  };
}
