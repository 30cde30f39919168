// How a picture fills a profile banner: a 5:2 frame covered by the picture at a zoom, moved by a crop whose
// x and y run from 0 (the picture's left or top edge) to 1 (its right or bottom edge). The banner sent to
// the service is this frame drawn at 1,200 × 480 pixels.

export const BANNER_WIDTH = 1200;
export const BANNER_HEIGHT = 480;
export const BANNER_ASPECT = BANNER_WIDTH / BANNER_HEIGHT;
export const MIN_ZOOM = 1;
export const MAX_ZOOM = 3;
const WHEEL_STEP = 1.1;

export interface BannerCrop {
  x: number;
  y: number;
  zoom: number;
}

export const CENTRED_CROP: BannerCrop = { x: 0.5, y: 0.5, zoom: 1 };

export interface BannerLayout {
  scale: number;
  width: number;
  height: number;
  spareX: number;
  spareY: number;
  left: number;
  top: number;
}

// Below this a side has no room to move: rounding leaves such crumbs when the picture fits exactly.
const NO_SPARE = 1e-6;

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/** Where the picture (`imageWidth` × `imageHeight`) lies in a frame `frameWidth` wide. */
export function bannerLayout(
  frameWidth: number,
  imageWidth: number,
  imageHeight: number,
  crop: BannerCrop,
): BannerLayout {
  const frameHeight = frameWidth / BANNER_ASPECT;
  const scale = Math.max(frameWidth / imageWidth, frameHeight / imageHeight) * crop.zoom;
  const width = imageWidth * scale;
  const height = imageHeight * scale;
  const spareX = Math.max(0, width - frameWidth);
  const spareY = Math.max(0, height - frameHeight);
  return { scale, width, height, spareX, spareY, left: -spareX * crop.x, top: -spareY * crop.y };
}

const dragged = (value: number, by: number, spare: number) =>
  spare <= NO_SPARE ? 0.5 : clamp(value - by / spare, 0, 1);

/** The crop after the picture was dragged by (`dx`, `dy`) screen pixels in the frame of `layout`. */
export function dragCrop(crop: BannerCrop, layout: BannerLayout, dx: number, dy: number): BannerCrop {
  return { ...crop, x: dragged(crop.x, dx, layout.spareX), y: dragged(crop.y, dy, layout.spareY) };
}

export const clampZoom = (zoom: number) => clamp(zoom, MIN_ZOOM, MAX_ZOOM);

/** One wheel notch: up zooms in by 1.1, down zooms out by as much. */
export const wheelZoom = (zoom: number, deltaY: number) =>
  clampZoom(deltaY < 0 ? zoom * WHEEL_STEP : zoom / WHEEL_STEP);
