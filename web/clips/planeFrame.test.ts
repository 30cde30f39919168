// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { censorPlanes, framePlanes, i420Picture, scalePlane, type Plane } from './planeFrame';

const whole = { x: 0, y: 0, w: 1, h: 1 };

/** A plane of `width` × `height` whose sample at (x, y) is `value(x, y)`, in rows of `stride` bytes. */
function plane(
  width: number,
  height: number,
  value: (x: number, y: number) => number,
  stride = width,
): Plane {
  const data = new Uint8Array(stride * height);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) data[y * stride + x] = value(x, y);
  return { data, offset: 0, stride, step: 1, width, height };
}

const empty = (width: number, height: number) => plane(width, height, () => 0);

const rows = (p: Plane) =>
  Array.from({ length: p.height }, (_, y) =>
    Array.from({ length: p.width }, (_, x) => p.data[p.offset + y * p.stride + x * p.step]),
  );

describe('framePlanes', () => {
  it('reads I420 planes by their own layout, and the interleaved chroma of NV12 as two planes', () => {
    const data = new Uint8Array(64);
    const i420 = framePlanes(
      data,
      [
        { offset: 0, stride: 8 },
        { offset: 40, stride: 4 },
        { offset: 52, stride: 4 },
      ],
      'I420',
      6,
      4,
    );
    expect(
      i420.map(({ offset, stride, step, width, height }) => [offset, stride, step, width, height]),
    ).toEqual([
      [0, 8, 1, 6, 4],
      [40, 4, 1, 3, 2],
      [52, 4, 1, 3, 2],
    ]);
    const nv12 = framePlanes(
      data,
      [
        { offset: 0, stride: 8 },
        { offset: 32, stride: 8 },
      ],
      'NV12',
      7,
      3,
    );
    expect(
      nv12.map(({ offset, stride, step, width, height }) => [offset, stride, step, width, height]),
    ).toEqual([
      [0, 8, 1, 7, 3],
      [32, 8, 2, 4, 2],
      [33, 8, 2, 4, 2],
    ]);
  });
});

describe('scalePlane', () => {
  it('copies a picture of the output size sample for sample, whatever its stride and step', () => {
    const source = plane(5, 3, (x, y) => 10 * y + x, 8);
    const out = empty(5, 3);
    scalePlane(source, whole, out);
    expect(rows(out)).toEqual(rows(source));
    // Every second byte of a row, as NV12 chroma is read.
    const interleaved = { ...plane(6, 2, (x, y) => (x % 2 ? 0 : 10 * y + x / 2)), step: 2, width: 3 };
    const three = empty(3, 2);
    scalePlane(interleaved, whole, three);
    expect(rows(three)).toEqual([
      [0, 1, 2],
      [10, 11, 12],
    ]);
  });

  it('shows only the cropped part, copied when it has the output size', () => {
    const source = plane(8, 4, (x, y) => (x < 4 ? 0 : 100 + y));
    const out = empty(4, 2);
    scalePlane(source, { x: 0.5, y: 0.5, w: 0.5, h: 0.5 }, out);
    expect(rows(out)).toEqual([
      [102, 102, 102, 102],
      [103, 103, 103, 103],
    ]);
  });

  it('scales up bilinearly between sample centres, holding the edges', () => {
    const source = plane(2, 1, (x) => (x ? 200 : 0));
    const out = empty(4, 1);
    scalePlane(source, whole, out);
    expect(rows(out)).toEqual([[0, 50, 150, 200]]);
  });

  // Each output sample read straight from the source: the two samples around its centre each way, mixed by
  // distance, the centre held inside the crop's samples.
  function bilinear(from: Plane, crop: typeof whole, width: number, height: number) {
    const axis = (start: number, span: number, count: number, size: number) => {
      const first = Math.floor(start);
      const last = Math.min(size, Math.ceil(start + span)) - 1;
      return (i: number) => Math.min(last, Math.max(first, start + ((i + 0.5) * span) / count - 0.5));
    };
    const across = axis(crop.x * from.width, crop.w * from.width, width, from.width);
    const down = axis(crop.y * from.height, crop.h * from.height, height, from.height);
    const at = (x: number, y: number) => from.data[from.offset + y * from.stride + x * from.step];
    return Array.from({ length: height }, (_, j) =>
      Array.from({ length: width }, (_, i) => {
        const [x, y] = [across(i), down(j)];
        const [x1, y1] = [
          Math.min(Math.floor(x) + 1, from.width - 1),
          Math.min(Math.floor(y) + 1, from.height - 1),
        ];
        const [fx, fy] = [x - Math.floor(x), y - Math.floor(y)];
        const row = (r: number) => at(Math.floor(x), r) * (1 - fx) + at(x1, r) * fx;
        return row(Math.floor(y)) * (1 - fy) + row(y1) * fy;
      }),
    );
  }

  it.each([
    ['doubles a quarter', { x: 0.25, y: 0.25, w: 0.5, h: 0.5 }, 24, 16, 1],
    ['enlarges by an uneven factor', { x: 0.1, y: 0.3, w: 0.55, h: 0.45 }, 29, 23, 1],
    ['shrinks the whole', whole, 17, 9, 1],
    ['reaches the right and bottom edges', { x: 0.5, y: 0.625, w: 0.5, h: 0.375 }, 14, 11, 1],
    ['reads interleaved chroma', { x: 0.2, y: 0.1, w: 0.6, h: 0.8 }, 21, 13, 2],
  ])('%s as each sample read from the source would give it', (_, crop, width, height, step) => {
    const source = plane(
      24 * step,
      16,
      (x, y) => (x * 37 + y * 71 + ((x * y) % 13) * 9) % 256,
      24 * step + 3,
    );
    const from = { ...source, step, width: 24 };
    const out = empty(width, height);
    scalePlane(from, crop, out);
    const expected = bilinear(from, crop, width, height);
    rows(out).forEach((row, y) =>
      row.forEach((v, x) => expect(Math.abs(v - expected[y][x]), `(${x}, ${y})`).toBeLessThanOrEqual(1)),
    );
  });

  it('keeps the mean level of a picture it scales down', () => {
    const source = plane(64, 32, (x, y) => (x * 3 + y * 5) % 256);
    const out = empty(40, 20);
    scalePlane(source, whole, out);
    const mean = (p: Plane) =>
      rows(p)
        .flat()
        .reduce((sum, v) => sum + v, 0) /
      (p.width * p.height);
    expect(Math.abs(mean(out) - mean(source))).toBeLessThan(2);
  });
});

describe('censorPlanes', () => {
  const picture = () => {
    const made = i420Picture(40, 20);
    // A ramp across the luma, a pattern in the chroma.
    made.planes[0].data.forEach((_, i) => (made.planes[0].data[i] = 50 + (i % 40) * 4));
    for (const p of [made.planes[1], made.planes[2]])
      for (let i = 0; i < p.width * p.height; i++) p.data[p.offset + i] = 100 + (i % 7) * 5;
    return made;
  };
  const box = { x0: 11, y0: 3, x1: 33, y1: 15 };
  const inside = (x: number, y: number, b = box) => x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
  const chromaBox = { x0: 5, y0: 1, x1: 17, y1: 8 };

  it.each([
    [false, 16],
    [true, 0],
  ])('blacks out a box, full range %s, with neutral chroma, and nothing outside it', (fullRange, black) => {
    const before = picture();
    const after = picture();
    censorPlanes(after.planes, { id: 'c', kind: 'box', start: 0, end: 1, keys: [] }, box, fullRange);
    rows(after.planes[0]).forEach((row, y) =>
      row.forEach((v, x) => expect(v).toBe(inside(x, y) ? black : rows(before.planes[0])[y][x])),
    );
    for (const i of [1, 2])
      rows(after.planes[i]).forEach((row, y) =>
        row.forEach((v, x) => expect(v).toBe(inside(x, y, chromaBox) ? 128 : rows(before.planes[i])[y][x])),
      );
  });

  it('pixelates a box into cells of one level each, the mean of the cell', () => {
    const after = picture();
    // 22 × 12 pixels in cells of about 22: one cell.
    censorPlanes(after.planes, { id: 'c', kind: 'pixelate', start: 0, end: 1, keys: [] }, box, false);
    const luma = rows(after.planes[0]);
    const levels = new Set(luma.flatMap((row, y) => row.filter((_, x) => inside(x, y))));
    expect([...levels]).toEqual([Math.round(50 + ((11 + 32) / 2) * 4)]);
    expect(luma[0][0]).toBe(50);
  });

  it('blurs a box within the levels it held, keeping its mean, and leaves the rest', () => {
    const before = picture();
    const after = picture();
    const wide = { x0: 0, y0: 0, x1: 40, y1: 20 };
    censorPlanes(after.planes, { id: 'c', kind: 'blur', start: 0, end: 1, keys: [] }, wide, false);
    const luma = rows(after.planes[0]).flat();
    const original = rows(before.planes[0]).flat();
    const mean = (values: number[]) => values.reduce((sum, v) => sum + v, 0) / values.length;
    expect(Math.abs(mean(luma) - mean(original))).toBeLessThan(2);
    expect(Math.min(...luma)).toBeGreaterThanOrEqual(Math.min(...original));
    expect(Math.max(...luma)).toBeLessThanOrEqual(Math.max(...original));
    // 40 × 20 in cells of 14: 3 × 1 cells, so the ramp becomes a gentler one.
    expect(new Set(luma).size).toBeGreaterThan(3);
    expect(luma).not.toEqual(original);
  });
});
