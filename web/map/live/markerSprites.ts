// How a player marker looks and where it is hit. Every marker is drawn from a small picture made once per look
// (fill, ring, glow, size and count), so that a frame of hundreds of markers is as many copies of a few
// pictures, and the blurred glow is blurred once per look instead of once per marker and frame.
import type { MapView } from '../MapBaseLayer';

export const AMBER = '#f59e0b';
const DARK_RING = 'rgba(0,0,0,0.7)';
const SINGLE_PX = 14;
const GROUP_PX = 24;
const RING_PX = 2;
const GLOW_BLUR_PX = 8;
// Room round the disc for the glow to fade out in.
const GLOW_ROOM_PX = 12;

export interface MarkerLook {
  /** The disc's diameter in CSS pixels. */
  size: number;
  fill: string;
  ring: string;
  glow: string;
  /** The number drawn on a group, empty for a single player. */
  label: string;
}

/** A marker as drawn: its map position, its look and its key in the marker list. */
export interface DrawnMarker {
  key: string;
  x: number;
  y: number;
  look: MarkerLook;
}

/** A single player or a group of `count`, in the first member's colours; amber ring and glow while on duty. */
export function markerLook(count: number, color: string, glow: string, onDuty: boolean): MarkerLook {
  return {
    size: count === 1 ? SINGLE_PX : GROUP_PX,
    fill: color,
    ring: onDuty ? AMBER : DARK_RING,
    glow: onDuty ? AMBER : glow,
    label: count === 1 ? '' : String(count),
  };
}

/** The marker under the screen point (px, py): the last drawn, so the one on top, or null. */
export function markerAt(markers: readonly DrawnMarker[], camera: MapView, px: number, py: number) {
  for (let i = markers.length - 1; i >= 0; i--) {
    const { x, y, look } = markers[i];
    const dx = x * camera.z + camera.x - px;
    const dy = y * camera.z + camera.y - py;
    if (dx * dx + dy * dy <= (look.size / 2) ** 2) return markers[i];
  }
  return null;
}

const lookKey = (look: MarkerLook) => [look.size, look.fill, look.ring, look.glow, look.label].join('|');

/** Draws markers on a canvas context, keeping one picture per look and pixel ratio. */
export function createMarkerPainter(makeCanvas: () => HTMLCanvasElement) {
  const sprites = new Map<string, HTMLCanvasElement | null>();
  let spriteRatio = 0;

  function sprite(look: MarkerLook, ratio: number) {
    if (ratio !== spriteRatio) {
      sprites.clear();
      spriteRatio = ratio;
    }
    const key = lookKey(look);
    if (sprites.has(key)) return sprites.get(key)!;
    const side = look.size + 2 * GLOW_ROOM_PX;
    const canvas = makeCanvas();
    canvas.width = Math.ceil(side * ratio);
    canvas.height = Math.ceil(side * ratio);
    const context = canvas.getContext('2d');
    if (context) {
      context.scale(ratio, ratio);
      const centre = side / 2;
      const radius = look.size / 2;
      context.beginPath();
      context.arc(centre, centre, radius, 0, 2 * Math.PI);
      context.shadowColor = look.glow;
      context.shadowBlur = GLOW_BLUR_PX * ratio;
      context.fillStyle = look.fill;
      context.fill();
      context.shadowColor = 'transparent';
      context.shadowBlur = 0;
      context.beginPath();
      context.arc(centre, centre, radius - RING_PX / 2, 0, 2 * Math.PI);
      context.lineWidth = RING_PX;
      context.strokeStyle = look.ring;
      context.stroke();
      if (look.label) {
        context.fillStyle = '#ffffff';
        context.font = 'bold 11px sans-serif';
        context.textAlign = 'center';
        context.textBaseline = 'middle';
        context.fillText(look.label, centre, centre + 0.5);
      }
    }
    const made = context ? canvas : null;
    sprites.set(key, made);
    return made;
  }

  /** Clears the context (sized width × height CSS pixels at `ratio`) and draws the markers in view. */
  return function paint(
    context: CanvasRenderingContext2D,
    markers: readonly DrawnMarker[],
    camera: MapView,
    width: number,
    height: number,
    ratio: number,
  ) {
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.clearRect(0, 0, context.canvas.width, context.canvas.height);
    for (const marker of markers) {
      const half = marker.look.size / 2 + GLOW_ROOM_PX;
      const sx = marker.x * camera.z + camera.x;
      const sy = marker.y * camera.z + camera.y;
      if (sx < -half || sy < -half || sx > width + half || sy > height + half) continue;
      const picture = sprite(marker.look, ratio);
      if (picture)
        context.drawImage(picture, Math.round((sx - half) * ratio), Math.round((sy - half) * ratio));
    }
  };
}
