// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { connectorCurve, sampleConnector } from './connectorCurve';

const quad: [number, number][] = [
  [80, 330],
  [120, 330],
  [120, 370],
  [80, 370],
];

describe('connectorCurve', () => {
  it('leaves along the road it comes from and arrives along the road it goes to', () => {
    // From the west arm, turning north: in heading east, out heading north.
    const curve = connectorCurve([80, 355], [105, 330], [0, 355], [105, 200], quad);
    expect(curve.b1).toEqual([80 + 0.45 * Math.hypot(25, 25), 355].map((v) => Math.round(v * 10) / 10));
    expect(curve.b2[0]).toBe(105);
    expect(curve.b2[1]).toBeCloseTo(330 + 0.45 * Math.hypot(25, 25), 1);
  });

  it('aims at the box centre when the neighbouring points are too close to give a direction', () => {
    const curve = connectorCurve([80, 350], [120, 350], [80.2, 350], undefined, quad);
    // Both directions point through the centre (100, 350): nearly straight, short handles.
    expect(curve.b1).toEqual([94, 350]);
    expect(curve.b2).toEqual([106, 350]);
  });

  it('samples points after the start, ending at the end', () => {
    const curve = connectorCurve([0, 0], [100, 0]);
    const points = sampleConnector(curve, 4);
    expect(points).toHaveLength(4);
    expect(points[3]).toEqual([100, 0]);
    expect(points[1]).toEqual([50, 0]);
  });
});
