// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  clientToCanvas,
  clampZoom,
  fitView,
  focusView,
  MAX_ZOOM,
  toMap,
  wheelDelta,
  wheelZoom,
} from './editorView';

describe('editor view', () => {
  it.each([
    // box width, layout width, client point, canvas point
    [800, 800, [110, 60], [100, 50]],
    [1200, 800, [160, 85], [100, 50]],
    [400, 800, [60, 35], [100, 50]],
    [500, 0, [110, 60], [100, 50]],
  ])(
    'maps a client point through a canvas %d px wide laid out at %d',
    (boxWidth, layoutWidth, client, canvas) => {
      const at = clientToCanvas(client[0], client[1], { left: 10, top: 10, width: boxWidth }, layoutWidth);
      expect([at.x, at.y]).toEqual(canvas);
    },
  );

  it('bounds the zoom between half the fit zoom and 40', () => {
    const fit = fitView(1071, 600).z;
    expect(clampZoom(0.001, 1071, 600)).toBeCloseTo(fit / 2);
    expect(clampZoom(100, 1071, 600)).toBe(MAX_ZOOM);
  });

  it('zooms about the pointer, one wheel notch of lines or pages bounded like 120 px', () => {
    const view = { x: 0, y: 0, z: 1 };
    const before = toMap(view, 300, 200);
    const zoomed = wheelZoom(view, wheelDelta(-10, 1, 600), 300, 200, 800, 600);
    expect(zoomed.z).toBeCloseTo(Math.exp(120 * 0.0016));
    const after = toMap(zoomed, 300, 200);
    expect([after.x, after.y]).toEqual([expect.closeTo(before.x), expect.closeTo(before.y)]);
    expect([wheelDelta(1, 2, 600), wheelDelta(-50, 0, 600)]).toEqual([120, -50]);
  });

  it('centres a focused point at zoom 2 or more', () => {
    const focused = focusView({ x: 0, y: 0, z: 0.1 }, 1000, 500, 800, 600);
    expect(focused.z).toBe(2);
    expect(toMap(focused, 400, 300)).toEqual({ x: 1000, y: 500 });
    expect(focusView({ x: 0, y: 0, z: 5 }, 0, 0, 800, 600).z).toBe(5);
  });
});
