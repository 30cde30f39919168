// Output frames of an export made on the decoded picture's own Y'CbCr planes: the crop scaled to the output size,
// then the censor boxes, written as I420 and handed to the encoder under the source's colour space. Nothing goes
// through RGB: the source's matrix and range stay as they are (a round trip through a canvas changed them, as the
// desktop engine's encoder converts canvas frames with a matrix of its own), and the copies and conversions of the
// drawing path (about 120 ms a 720p frame there) come down to one copy of the planes and the scaling.
import { censorCellSize, censorCells, type PixelBox } from './editRenderer';
import type { EditCensor, EditRect } from './editDocument';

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
  const src = from.data;
  const out = to.data;
  if (spanX === to.width && spanY === to.height && Number.isInteger(x0) && Number.isInteger(y0)) {
    for (let row = 0; row < to.height; row++) {
      const at = from.offset + (y0 + row) * from.stride + x0 * from.step;
      const target = to.offset + row * to.stride;
      if (from.step === 1) out.set(src.subarray(at, at + to.width), target);
      else for (let col = 0; col < to.width; col++) out[target + col] = src[at + col * from.step];
    }
    return;
  }
  const firstX = Math.floor(x0);
  const firstY = Math.floor(y0);
  const lastX = Math.min(from.width, Math.ceil(x0 + spanX)) - 1;
  const lastY = Math.min(from.height, Math.ceil(y0 + spanY)) - 1;
  const columns = taps(to.width, x0, spanX, firstX, lastX);
  const rows = taps(to.height, y0, spanY, firstY, lastY);
  const step = from.step;
  // Source offsets of each output column and of its right-hand neighbour, from the row's start.
  const left = new Int32Array(to.width);
  const right = new Int32Array(to.width);
  for (let col = 0; col < to.width; col++) {
    left[col] = columns.index[col] * step;
    right[col] = Math.min(columns.index[col] + 1, lastX) * step;
  }
  const xWeight = columns.weight;
  for (let row = 0; row < to.height; row++) {
    const top = from.offset + rows.index[row] * from.stride;
    const bottom = from.offset + Math.min(rows.index[row] + 1, lastY) * from.stride;
    const wy = rows.weight[row];
    const target = to.offset + row * to.stride;
    for (let col = 0; col < to.width; col++) {
      const wx = xWeight[col];
      const a = src[top + left[col]];
      const upper = (a << 8) + (src[top + right[col]] - a) * wx;
      const c = src[bottom + left[col]];
      const lower = (c << 8) + (src[bottom + right[col]] - c) * wx;
      out[target + col] = ((upper << 8) + (lower - upper) * wy + 32768) >> 16;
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

/** The means of `cells` × `rows` equal parts of the box, cell by cell, row after row. */
function cellMeans(plane: Plane, box: PixelBox, cells: number, rows: number): Float64Array {
  const sums = new Float64Array(cells * rows);
  const counts = new Float64Array(cells * rows);
  const width = box.x1 - box.x0;
  const height = box.y1 - box.y0;
  for (let y = box.y0; y < box.y1; y++) {
    const cellRow = Math.min(rows - 1, Math.floor(((y - box.y0) * rows) / height)) * cells;
    const at = plane.offset + y * plane.stride;
    for (let x = box.x0; x < box.x1; x++) {
      const cell = cellRow + Math.min(cells - 1, Math.floor(((x - box.x0) * cells) / width));
      sums[cell] += plane.data[at + x];
      counts[cell]++;
    }
  }
  for (let i = 0; i < sums.length; i++) sums[i] = counts[i] ? sums[i] / counts[i] : 0;
  return sums;
}

// Pixelation fills each cell with its mean; the blur spreads the cell means back over the box bilinearly, as
// the preview's canvas does when it scales the reduced picture up with smoothing.
function censorPlane(
  plane: Plane,
  box: PixelBox,
  kind: 'blur' | 'pixelate',
  cells: number,
  rows: number,
): void {
  const means = cellMeans(plane, box, cells, rows);
  const width = box.x1 - box.x0;
  const height = box.y1 - box.y0;
  const position = (offset: number, span: number, count: number) =>
    Math.min(count - 1, Math.max(0, ((offset + 0.5) * count) / span - 0.5));
  for (let y = box.y0; y < box.y1; y++) {
    const at = plane.offset + y * plane.stride;
    const fy = position(y - box.y0, height, rows);
    const r0 = Math.floor(fy);
    const r1 = Math.min(rows - 1, r0 + 1);
    const wy = fy - r0;
    for (let x = box.x0; x < box.x1; x++) {
      if (kind === 'pixelate') {
        const cellRow = Math.min(rows - 1, Math.floor(((y - box.y0) * rows) / height));
        const cell = Math.min(cells - 1, Math.floor(((x - box.x0) * cells) / width));
        plane.data[at + x] = Math.round(means[cellRow * cells + cell]);
        continue;
      }
      const fx = position(x - box.x0, width, cells);
      const c0 = Math.floor(fx);
      const c1 = Math.min(cells - 1, c0 + 1);
      const wx = fx - c0;
      const top = means[r0 * cells + c0] * (1 - wx) + means[r0 * cells + c1] * wx;
      const bottom = means[r1 * cells + c0] * (1 - wx) + means[r1 * cells + c1] * wx;
      plane.data[at + x] = Math.round(top * (1 - wy) + bottom * wy);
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
