// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { fittedView, spotAt, spotView, wheelView } from './spotPickerView';

describe('the spot picker view', () => {
  it('fits the square into the panel, centred, and falls back to a small zoom without a size', () => {
    const fitted = fittedView(1071, 224);
    expect(fitted.z).toBe(224 / 5355);
    expect(fitted.x).toBeCloseTo((1071 - 224) / 2, 9);
    expect(fitted.y).toBeCloseTo(0, 9);
    expect(fittedView(0, 224).z).toBe(0.05);
  });

  it('opens on a spot at least at zoom 0.6, centred on it', () => {
    expect(spotView(400, 224, { x: 1000, y: 500 })).toEqual({ z: 0.6, x: 200 - 600, y: 112 - 300 });
  });

  it.each([
    { delta: -120, z: 0.1 * Math.exp(0.216) },
    { delta: -1000, z: 0.1 * Math.exp(0.216) },
    { delta: 120, z: 0.1 * Math.exp(-0.216) },
    { delta: 5000, z: 0.1 * Math.exp(-0.216) },
  ])(
    'zooms by a wheel delta of $delta clamped to one step, the point under the pointer kept',
    ({ delta, z }) => {
      const view = { z: 0.1, x: 10, y: 20 };
      const zoomed = wheelView(view, delta, 110, 70, 0.05);
      expect(zoomed.z).toBeCloseTo(z, 10);
      expect((110 - zoomed.x) / zoomed.z).toBeCloseTo(1000, 6);
      expect((70 - zoomed.y) / zoomed.z).toBeCloseTo(500, 6);
    },
  );

  it.each([
    { from: 0.041, delta: 120, z: 0.8 * 0.05 },
    { from: 7.9, delta: -120, z: 8 },
  ])('keeps the zoom within 0.8 of the fitted one and 8', ({ from, delta, z }) => {
    expect(wheelView({ z: from, x: 0, y: 0 }, delta, 0, 0, 0.05).z).toBeCloseTo(z, 10);
  });

  it('reads the clicked point to a tenth and nothing outside the square', () => {
    const view = { z: 0.3, x: -100, y: 50 };
    expect(spotAt(view, 200.01, 80.04)).toEqual({ x: 1000, y: 100.1 });
    expect(spotAt(view, 10, 40)).toBeNull();
  });
});
