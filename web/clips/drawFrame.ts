// Draws a decoded video frame on a 2D canvas. In the desktop web view drawImage of a 720p VideoFrame costs about
// 45 ms, while copying its planes out costs about 1 ms and converting them in the page about 7 ms: there, frames
// in I420 or NV12 are converted here and only canvas-to-canvas drawing is left to the engine.
import { isLegacyWebCodecs } from './mediaCompat';

type Context2D = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

// Luma and chroma weights of the two matrices clips come in; anything else is treated as BT.601.
const matrices = {
  bt709: { rv: 1.5748, gu: -0.1873, gv: -0.4681, bu: 1.8556 },
  bt601: { rv: 1.402, gu: -0.3441, gv: -0.7141, bu: 1.772 },
};

export interface YuvPlanes {
  width: number;
  height: number;
  data: Uint8Array;
  /** Offset and stride of the Y plane, then either U and V (I420) or the interleaved UV plane (NV12). */
  layout: { offset: number; stride: number }[];
  format: 'I420' | 'NV12';
  matrix: 'bt709' | 'bt601';
  fullRange: boolean;
}

/** Converts 4:2:0 planes to RGBA pixels, row by row. */
export function yuvToRgba(planes: YuvPlanes, rgba: Uint8ClampedArray): void {
  const { width, height, data, layout, format } = planes;
  const m = matrices[planes.matrix];
  const yScale = planes.fullRange ? 1 : 255 / 219;
  const cScale = planes.fullRange ? 1 : 255 / 224;
  const yBase = planes.fullRange ? 0 : 16;
  const [y, u, v] = layout;
  for (let row = 0; row < height; row++) {
    const yRow = y.offset + row * y.stride;
    const cRow = row >> 1;
    let out = row * width * 4;
    for (let col = 0; col < width; col++) {
      const c = col >> 1;
      let cb: number;
      let cr: number;
      if (format === 'I420') {
        cb = data[u.offset + cRow * u.stride + c];
        cr = data[v.offset + cRow * v.stride + c];
      } else {
        const at = u.offset + cRow * u.stride + c * 2;
        cb = data[at];
        cr = data[at + 1];
      }
      const luma = (data[yRow + col] - yBase) * yScale;
      const pb = (cb - 128) * cScale;
      const pr = (cr - 128) * cScale;
      rgba[out] = luma + m.rv * pr;
      rgba[out + 1] = luma + m.gu * pb + m.gv * pr;
      rgba[out + 2] = luma + m.bu * pb;
      rgba[out + 3] = 255;
      out += 4;
    }
  }
}

let scratch:
  { canvas: OffscreenCanvas; context: OffscreenCanvasRenderingContext2D; pixels: ImageData } | undefined;

function scratchFor(width: number, height: number) {
  if (!scratch || scratch.canvas.width !== width || scratch.canvas.height !== height) {
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d');
    if (!context) throw new Error('no 2D canvas');
    scratch = { canvas, context, pixels: context.createImageData(width, height) };
  }
  return scratch;
}

/** Draws `frame` scaled into the rectangle (dx, dy, dw, dh) of `context`. */
export async function drawVideoFrame(
  context: Context2D,
  frame: VideoFrame,
  dx: number,
  dy: number,
  dw: number,
  dh: number,
): Promise<void> {
  const format = frame.format;
  if (!isLegacyWebCodecs() || (format !== 'I420' && format !== 'NV12')) {
    context.drawImage(frame, dx, dy, dw, dh);
    return;
  }
  const { width, height } = frame.visibleRect ?? { width: frame.displayWidth, height: frame.displayHeight };
  const data = new Uint8Array(frame.allocationSize());
  const layout = await frame.copyTo(data);
  const target = scratchFor(width, height);
  yuvToRgba(
    {
      width,
      height,
      data,
      layout,
      format,
      matrix: frame.colorSpace?.matrix === 'bt709' ? 'bt709' : 'bt601',
      fullRange: frame.colorSpace?.fullRange === true,
    },
    target.pixels.data,
  );
  target.context.putImageData(target.pixels, 0, 0);
  context.drawImage(target.canvas, dx, dy, dw, dh);
}
