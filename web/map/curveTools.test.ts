// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { curveOffsets, dragCurvePoint, fitCubic, innerTangent, splitCubic } from './curveTools';
import { cubicOf, cubicPoint, type Cubic, type Point } from './roadGeometry';

const arch: Cubic = [
  [0, 0],
  [20, -60],
  [80, -60],
  [100, 0],
];

const near = (p: Point, q: Point) => {
  expect(p[0]).toBeCloseTo(q[0], 6);
  expect(p[1]).toBeCloseTo(q[1], 6);
};

describe('curve tools', () => {
  it.each([0.1, 0.3, 0.5, 0.9])('drags the point at t = %s by exactly the pull, the ends staying', (t) => {
    const dragged = dragCurvePoint(arch, t, 7, -4);
    const before = cubicPoint(arch, t);
    near(cubicPoint(dragged, t), [before[0] + 7, before[1] - 4]);
    expect([dragged[0], dragged[3]]).toEqual([arch[0], arch[3]]);
  });

  it('drags a point near an end as if it were at 0.1', () => {
    expect(dragCurvePoint(arch, 0.02, 5, 5)).toEqual(dragCurvePoint(arch, 0.1, 5, 5));
  });

  it('splits a curve into halves that trace the same path', () => {
    const [left, right] = splitCubic(arch, 0.3);
    near(left[3], cubicPoint(arch, 0.3));
    expect(right[0]).toEqual(left[3]);
    near(cubicPoint(left, 0.5), cubicPoint(arch, 0.15));
    near(cubicPoint(right, 0.5), cubicPoint(arch, 0.65));
  });

  it('stores a curve as rounded offsets that rebuild it', () => {
    const offsets = curveOffsets([
      [10, 10],
      [30.04, -49.96],
      [89.99, -50],
      [110, 10],
    ]);
    expect(offsets).toEqual([20, -60, -20, -60]);
    expect(cubicOf({ id: 1, x: 0, y: 0 }, { id: 2, x: 100, y: 0 }, offsets)).toEqual(arch);
  });

  it('takes the tangent at an inner point from its neighbours', () => {
    expect(
      innerTangent(
        [
          [0, 0],
          [5, 5],
          [10, 0],
        ],
        1,
      ),
    ).toEqual([-1, 0]);
  });

  it('fits two points with a straight curve whose handles are a third of the chord', () => {
    expect(
      fitCubic([
        [0, 0],
        [30, 0],
      ]),
    ).toEqual({
      cubic: [
        [0, 0],
        [10, 0],
        [20, 0],
        [30, 0],
      ],
      err: 0,
      at: 0,
    });
  });

  it('recovers a curve from points along it', () => {
    const points = Array.from({ length: 12 }, (_, i) => cubicPoint(arch, i / 11));
    const fit = fitCubic(points);
    expect(fit.err).toBeLessThan(0.5);
    for (let t = 0; t <= 1; t += 0.25) {
      const p = cubicPoint(fit.cubic, t);
      const q = cubicPoint(arch, t);
      expect(Math.hypot(p[0] - q[0], p[1] - q[1])).toBeLessThan(1.5);
    }
  });

  it('reports the point it follows worst', () => {
    const points: Point[] = [
      [0, 0],
      [25, -30],
      [50, 40],
      [75, -30],
      [100, 0],
    ];
    const fit = fitCubic(points);
    expect(fit.at).toBe(2);
    expect(fit.err).toBeGreaterThan(10);
  });
});
