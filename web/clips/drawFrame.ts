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

/**
 * The conversion for every byte value: red and blue each depend on luma and one chroma sample, so they are
 * looked up whole; green sums three terms.
 */
interface ConversionTables {
  /** Red by luma × 256 + Cr, and blue by luma × 256 + Cb, rounded and held to 0-255. */
  red: Uint8ClampedArray;
  blue: Uint8ClampedArray;
  luma: Float64Array;
  greenFromCb: Float64Array;
  greenFromCr: Float64Array;
}

const tableCache = new Map<string, ConversionTables>();

function conversionTables(matrix: YuvPlanes['matrix'], fullRange: boolean): ConversionTables {
  const key = `${matrix} ${fullRange}`;
  let tables = tableCache.get(key);
  if (tables) return tables;
  const m = matrices[matrix];
  const yScale = fullRange ? 1 : 255 / 219;
  const cScale = fullRange ? 1 : 255 / 224;
  const yBase = fullRange ? 0 : 16;
  const bytes = (term: (value: number) => number) =>
    Float64Array.from({ length: 256 }, (_, value) => term(value));
  const luma = bytes((y) => (y - yBase) * yScale);
  const chroma = (weight: number) => bytes((c) => weight * ((c - 128) * cScale));
  const pairs = (term: Float64Array) =>
    Uint8ClampedArray.from({ length: 65536 }, (_, at) => luma[at >> 8] + term[at & 255]);
  tables = {
    red: pairs(chroma(m.rv)),
    blue: pairs(chroma(m.bu)),
    luma,
    greenFromCb: chroma(m.gu),
    greenFromCr: chroma(m.gv),
  };
  tableCache.set(key, tables);
  return tables;
}

/** `value` as a canvas byte: rounded half to even and held to 0-255, as a clamped byte array stores it. */
function clampedByte(value: number): number {
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  const rounded = Math.round(value);
  return rounded - value === 0.5 && rounded & 1 ? rounded - 1 : rounded;
}

/**
 * Converts 4:2:0 planes to RGBA pixels, row by row, each chroma sample once for the two pixels it covers. The
 * pixels are written whole, four bytes at a time in the machine's (little-endian) order.
 */
export function yuvToRgba(planes: YuvPlanes, rgba: Uint8ClampedArray): void {
  const { width, height, data, layout } = planes;
  const { red, blue, luma, greenFromCb, greenFromCr } = conversionTables(planes.matrix, planes.fullRange);
  const pixels = new Uint32Array(rgba.buffer, rgba.byteOffset, width * height);
  const [y, u, v] = layout;
  // I420 keeps Cb and Cr in planes of their own; NV12 interleaves them in one.
  const interleaved = planes.format === 'NV12';
  const step = interleaved ? 2 : 1;
  const crPlane = interleaved ? { offset: u.offset + 1, stride: u.stride } : v;
  for (let row = 0; row < height; row++) {
    const yRow = y.offset + row * y.stride;
    let cb = u.offset + (row >> 1) * u.stride;
    let cr = crPlane.offset + (row >> 1) * crPlane.stride;
    let out = row * width;
    for (let col = 0; col < width; col += 2) {
      const cbValue = data[cb];
      const crValue = data[cr];
      const greenB = greenFromCb[cbValue];
      const greenR = greenFromCr[crValue];
      cb += step;
      cr += step;
      const pairEnd = col + 2 < width ? col + 2 : width;
      for (let pixel = col; pixel < pairEnd; pixel++) {
        const lumaValue = data[yRow + pixel];
        const at = lumaValue << 8;
        pixels[out++] =
          (0xff000000 |
            (blue[at | cbValue] << 16) |
            (clampedByte(luma[lumaValue] + greenB + greenR) << 8) |
            red[at | crValue]) >>>
          0;
      }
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
