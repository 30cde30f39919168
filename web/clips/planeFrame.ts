// Output frames of an export made on the decoded picture's own Y'CbCr planes: the crop scaled to the output size,
// then the censor boxes, written as I420 and handed to the encoder under the source's colour space. Nothing goes
// through RGB: the source's matrix and range stay as they are (a round trip through a canvas changed them, as the
// desktop engine's encoder converts canvas frames with a matrix of its own), and the copies and conversions of the
// drawing path (about 120 ms a 720p frame there) come down to one copy of the planes and the scaling.
import { censorCellSize, censorCells, type PixelBox } from './editRenderer';
import type { EditCensor } from './editDocument';
import type { EditRect } from './editRect';

/** One plane of 8-bit samples: `step` bytes from one sample to the next in a row (2 for NV12's chroma). */
export interface Plane {
  data: Uint8Array;
  offset: number;
  stride: number;
  step: number;
  width: number;
  height: number;
}

/** A 4:2:0 picture as three planes: luma, then Cb and Cr at half the size each way. */
export type Planes = [y: Plane, cb: Plane, cr: Plane];

/** The planes of a decoded I420 or NV12 picture of `width` × `height` copied into `data` with `layout`. */
export function framePlanes(
  data: Uint8Array,
  layout: readonly PlaneLayout[],
  format: 'I420' | 'NV12',
  width: number,
  height: number,
): Planes {
  const chroma = { width: (width + 1) >> 1, height: (height + 1) >> 1 };
  const y = { data, ...layout[0], step: 1, width, height };
  if (format === 'NV12') {
    const uv = layout[1];
    return [
      y,
      { data, ...uv, step: 2, ...chroma },
      { data, offset: uv.offset + 1, stride: uv.stride, step: 2, ...chroma },
    ];
  }
  return [y, { data, ...layout[1], step: 1, ...chroma }, { data, ...layout[2], step: 1, ...chroma }];
}

/** A tightly packed I420 picture of `width` × `height` (both even) and its planes. */
export function i420Picture(width: number, height: number): { data: Uint8Array; planes: Planes } {
  const data = new Uint8Array((width * height * 3) / 2);
  const cw = width / 2;
  const ch = height / 2;
  return {
    data,
    planes: [
      { data, offset: 0, stride: width, step: 1, width, height },
      { data, offset: width * height, stride: cw, step: 1, width: cw, height: ch },
      { data, offset: width * height + cw * ch, stride: cw, step: 1, width: cw, height: ch },
    ],
  };
}

/** Sample positions of one axis: for each output sample, the first source sample and the next one's weight /256. */
interface Taps {
  index: Int32Array;
  weight: Int32Array;
}

const tapCache = new Map<string, Taps>();

// Output sample i covers the source span [start + i·scale, start + (i+1)·scale); bilinear filtering reads the two
// source samples around its centre, held inside [first, last].
function taps(count: number, start: number, span: number, first: number, last: number): Taps {
  const key = `${count} ${start} ${span} ${first} ${last}`;
  const cached = tapCache.get(key);
  if (cached) return cached;
  const index = new Int32Array(count);
  const weight = new Int32Array(count);
  const scale = span / count;
  for (let i = 0; i < count; i++) {
    const centre = Math.min(last, Math.max(first, start + (i + 0.5) * scale - 0.5));
    const below = Math.min(Math.floor(centre), Math.max(first, last - 1));
    index[i] = below;
    weight[i] = Math.round((centre - below) * 256);
  }
  const made = { index, weight };
  if (tapCache.size > 64) tapCache.clear();
  tapCache.set(key, made);
  return made;
}

/**
 * Scales the part of `from` that `crop` (fractions of the picture) shows over the whole of `to`, bilinearly. A
 * crop whose size and place are whole samples of the output's size is copied row by row.
 */
export function scalePlane(from: Plane, crop: EditRect, to: Plane): void {
  const x0 = crop.x * from.width;
  const y0 = crop.y * from.height;
  const spanX = crop.w * from.width;
  const spanY = crop.h * from.height;
  if (spanX === to.width && spanY === to.height && Number.isInteger(x0) && Number.isInteger(y0))
    copyPlane(from, x0, y0, to);
  else mixPlane(from, x0, y0, spanX, spanY, to);
}

function copyPlane(from: Plane, x0: number, y0: number, to: Plane): void {
  const { data: src, step } = from;
  const { data: out, width, height, stride } = to;
  for (let row = 0; row < height; row++) {
    const at = from.offset + (y0 + row) * from.stride + x0 * step;
    const target = to.offset + row * stride;
    if (step === 1) out.set(src.subarray(at, at + width), target);
    else for (let col = 0; col < width; col++) out[target + col] = src[at + col * step];
  }
}

// Each source row is scaled across once, into one of two rows kept while the output rows below it read it (twice
// each when the picture is doubled); then the two around each output row are mixed. The loops stay in this one
// function, which the engine compiles while it runs: on a machine whose cores the encoder keeps busy, code split
// into small functions was left unoptimised for whole exports and ran at a third of the speed.
function mixPlane(from: Plane, x0: number, y0: number, spanX: number, spanY: number, to: Plane): void {
  const { data: src, step } = from;
  const { data: out, width, height, stride } = to;
  const firstX = Math.floor(x0);
  const lastX = Math.min(from.width, Math.ceil(x0 + spanX)) - 1;
  const lastY = Math.min(from.height, Math.ceil(y0 + spanY)) - 1;
  const columns = taps(width, x0, spanX, firstX, lastX);
  const rows = taps(height, y0, spanY, Math.floor(y0), lastY);
  // Each column's source sample as a byte offset from its row's start, and the bytes to the next one: taps stop
  // a sample short of the last, so the next is always inside the crop (but for a crop one sample wide).
  const offsets = columns.index.map((index) => index * step);
  const weights = columns.weight;
  const next = lastX > firstX ? step : 0;
  // The rows above and below the output row scaled across (each value × 256), and the source rows they hold.
  let upper = new Uint16Array(width);
  let lower = new Uint16Array(width);
  let upperRow = -1;
  let lowerRow = -1;
  for (let row = 0; row < height; row++) {
    const top = rows.index[row];
    const bottom = Math.min(top + 1, lastY);
    const wy = rows.weight[row];
    if (top !== upperRow && top === lowerRow) {
      const held = upper;
      upper = lower;
      lower = held;
      upperRow = top;
      lowerRow = -1;
    }
    // The row above if no row holds it, then the one below unless it has no weight.
    for (let side = 0; side < 2; side++) {
      const wanted = side === 0 ? top : bottom;
      if (wanted === (side === 0 ? upperRow : lowerRow) || (side === 1 && wy === 0)) continue;
      const into = side === 0 ? upper : lower;
      const rowStart = from.offset + wanted * from.stride;
      for (let col = 0; col < width; col++) {
        const at = rowStart + offsets[col];
        const a = src[at];
        into[col] = (a << 8) + (src[at + next] - a) * weights[col];
      }
      if (side === 0) upperRow = top;
      else lowerRow = bottom;
    }
    const target = to.offset + row * stride;
    for (let col = 0; col < width; col++) {
      const a = upper[col];
      out[target + col] = ((a << 8) + (lower[col] - a) * wy + 32768) >> 16;
    }
  }
}

/** The box on a plane `shift` times halved (0 for luma, 1 for 4:2:0 chroma), rounded outward. */
function planeBox(box: PixelBox, shift: number): PixelBox {
  const round = (1 << shift) - 1;
  return {
    x0: box.x0 >> shift,
    y0: box.y0 >> shift,
    x1: (box.x1 + round) >> shift,
    y1: (box.y1 + round) >> shift,
  };
}

function fill(plane: Plane, box: PixelBox, value: number): void {
  for (let row = box.y0; row < box.y1; row++) {
    const at = plane.offset + row * plane.stride;
    plane.data.fill(value, at + box.x0, at + box.x1);
  }
}

/** The part (0 to `parts` - 1) each of `span` samples falls in when the span is cut into `parts` equal parts. */
function partOf(span: number, parts: number): Int32Array {
  return Int32Array.from({ length: span }, (_, i) => Math.min(parts - 1, Math.floor((i * parts) / span)));
}

/** The means of `cells` × `rows` equal parts of the box, cell by cell, row after row. */
function cellMeans(
  plane: Plane,
  box: PixelBox,
  columnCell: Int32Array,
  rowCell: Int32Array,
  cells: number,
  rows: number,
): Float64Array {
  const sums = new Float64Array(cells * rows);
  const counts = new Float64Array(sums.length);
  const src = plane.data;
  for (let y = box.y0; y < box.y1; y++) {
    const cellRow = rowCell[y - box.y0] * cells;
    const at = plane.offset + y * plane.stride + box.x0;
    for (let x = 0; x < columnCell.length; x++) {
      const cell = cellRow + columnCell[x];
      sums[cell] += src[at + x];
      counts[cell]++;
    }
  }
  for (let i = 0; i < sums.length; i++) sums[i] = counts[i] ? sums[i] / counts[i] : 0;
  return sums;
}

/** Where each of `span` samples falls between the centres of `count` cells: the cell before it, the next's weight. */
function between(
  span: number,
  count: number,
): { first: Int32Array; second: Int32Array; weight: Float64Array } {
  const first = new Int32Array(span);
  const second = new Int32Array(span);
  const weight = new Float64Array(span);
  for (let i = 0; i < span; i++) {
    const at = Math.min(count - 1, Math.max(0, ((i + 0.5) * count) / span - 0.5));
    first[i] = Math.floor(at);
    second[i] = Math.min(count - 1, first[i] + 1);
    weight[i] = at - first[i];
  }
  return { first, second, weight };
}

// Pixelation fills each cell with its mean; the blur spreads the cell means back over the box bilinearly, as
// the preview's canvas does when it scales the reduced picture up with smoothing: the means are mixed down the
// box once for each row, then across it for each sample.
function censorPlane(
  plane: Plane,
  box: PixelBox,
  kind: 'blur' | 'pixelate',
  cells: number,
  rows: number,
): void {
  const width = box.x1 - box.x0;
  const height = box.y1 - box.y0;
  if (width <= 0 || height <= 0) return;
  const columnCell = partOf(width, cells);
  const rowCell = partOf(height, rows);
  const means = cellMeans(plane, box, columnCell, rowCell, cells, rows);
  const out = plane.data;
  if (kind === 'pixelate') {
    const levels = Uint8Array.from(means, (mean) => Math.round(mean));
    for (let y = 0; y < height; y++) {
      const at = plane.offset + (box.y0 + y) * plane.stride + box.x0;
      const cellRow = rowCell[y] * cells;
      for (let x = 0; x < width; x++) out[at + x] = levels[cellRow + columnCell[x]];
    }
    return;
  }
  const across = between(width, cells);
  const down = between(height, rows);
  const rowMeans = new Float64Array(cells);
  for (let y = 0; y < height; y++) {
    const above = down.first[y] * cells;
    const below = down.second[y] * cells;
    const wy = down.weight[y];
    for (let c = 0; c < cells; c++) rowMeans[c] = means[above + c] * (1 - wy) + means[below + c] * wy;
    const at = plane.offset + (box.y0 + y) * plane.stride + box.x0;
    for (let x = 0; x < width; x++) {
      const wx = across.weight[x];
      out[at + x] = Math.round(rowMeans[across.first[x]] * (1 - wx) + rowMeans[across.second[x]] * wx);
    }
  }
}

/**
 * Draws one censor on a tightly packed I420 picture, in output pixels: a black box, or the box blurred or
 * pixelated over cells of about `censorCellSize` pixels. Black is the range's own: luma 16, or 0 at full range.
 */
export function censorPlanes(planes: Planes, censor: EditCensor, box: PixelBox, fullRange: boolean): void {
  const kind = censor.kind === 'blur' || censor.kind === 'pixelate' ? censor.kind : undefined;
  // A kind this build does not know hides its area the surest way.
  if (!kind) {
    fill(planes[0], box, fullRange ? 0 : 16);
    fill(planes[1], planeBox(box, 1), 128);
    fill(planes[2], planeBox(box, 1), 128);
    return;
  }
  const { a, b } = censorCells(box, censorCellSize[kind]);
  censorPlane(planes[0], box, kind, a, b);
  const chroma = planeBox(box, 1);
  for (const plane of [planes[1], planes[2]]) censorPlane(plane, chroma, kind, a, b);
}
