// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { MAP_SIZE } from '../MapBaseLayer';
import { fitCamera, MAX_ZOOM, MIN_ZOOM, resizedCamera, wheelFactor, zoomAbout } from './mapCamera';

describe('the map camera', () => {
  it('fits the map square into the shorter side, centred, and never below the least zoom', () => {
    expect(fitCamera(1500, 1000)).toEqual({ z: 1000 / MAP_SIZE, x: 250, y: 0 });
    expect(fitCamera(100, 100).z).toBe(MIN_ZOOM);
  });

  it('keeps the point it zooms about where it is', () => {
    const camera = { x: -200, y: 50, z: 0.5 };
    const next = zoomAbout(camera, 1.7, 320, 240);
    const before = { x: (320 - camera.x) / camera.z, y: (240 - camera.y) / camera.z };
    expect((320 - next.x) / next.z).toBeCloseTo(before.x, 9);
    expect((240 - next.y) / next.z).toBeCloseTo(before.y, 9);
  });

  it.each([
    ['pixels', 0, 1, 1],
    ['lines', 1, 16, 1],
    ['pages', 2, 800, 0.1],
  ])('scales a wheel step in %s and caps it at 120', (_, mode, unit, delta) => {
    expect(wheelFactor(delta, mode, 800)).toBeCloseTo(Math.exp(-Math.min(120, delta * unit) * 0.0016), 12);
    expect(wheelFactor(10_000, mode, 800)).toBeCloseTo(Math.exp(-120 * 0.0016), 12);
  });

  it('never leaves 0.12..6 however far the wheel turns', () => {
    let camera = { x: 0, y: 0, z: 1 };
    for (let i = 0; i < 400; i++) camera = zoomAbout(camera, wheelFactor(-120, 0, 600), 10, 10);
    expect(camera.z).toBe(MAX_ZOOM);
    for (let i = 0; i < 800; i++) camera = zoomAbout(camera, wheelFactor(3, 1, 600), 10, 10);
    expect(camera.z).toBe(MIN_ZOOM);
  });

  it('refits on a resize until the user moved it, and then keeps the centre', () => {
    const camera = { x: 10, y: 20, z: 1 };
    const before = { width: 800, height: 600 };
    const after = { width: 1000, height: 500 };
    expect(resizedCamera(camera, before, after, false)).toEqual(fitCamera(1000, 500));
    expect(resizedCamera(camera, before, after, true)).toEqual({ x: 110, y: -30, z: 1 });
  });
});
