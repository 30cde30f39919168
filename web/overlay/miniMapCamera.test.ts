// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { MAP_SIZE } from '../map/MapBaseLayer';
import { mapPointAt, miniMapCamera, navigateCommand, wheelCamera } from './miniMapCamera';

const base = {
  width: 320,
  height: 280,
  follow: true,
  expanded: false,
  followZoom: 4,
  own: { x: 1000, y: 2000 },
};

describe('the mini map camera', () => {
  it('follows the own position at the follow zoom, else shows the whole map centred', () => {
    const z = 280 / MAP_SIZE;
    const following = miniMapCamera({ ...base, manual: null });
    expect(following.z).toBeCloseTo(z * 4, 12);
    expect(mapPointAt(following, 160, 140).x).toBeCloseTo(1000, 9);
    expect(mapPointAt(following, 160, 140).y).toBeCloseTo(2000, 9);
    for (const change of [{ expanded: true }, { follow: false }, { own: null }]) {
      const whole = miniMapCamera({ ...base, ...change, manual: null });
      expect(whole.z).toBeCloseTo(z, 12);
      expect(mapPointAt(whole, 160, 140).x).toBeCloseTo(MAP_SIZE / 2, 9);
    }
    const manual = { x: 5, y: 6, z: 0.5 };
    expect(miniMapCamera({ ...base, manual })).toBe(manual);
  });

  it('zooms about the pointer within 0.02..4', () => {
    const camera = { x: -40, y: 10, z: 0.1 };
    const zoomed = wheelCamera(camera, { deltaY: -3, deltaMode: 1 }, 100, 50, 280);
    expect(zoomed.z).toBeCloseTo(0.1 * Math.exp(48 * 0.0016), 12);
    expect(mapPointAt(zoomed, 100, 50).x).toBeCloseTo(mapPointAt(camera, 100, 50).x, 9);
    expect(mapPointAt(zoomed, 100, 50).y).toBeCloseTo(mapPointAt(camera, 100, 50).y, 9);
    let far = camera;
    for (let i = 0; i < 100; i++) far = wheelCamera(far, { deltaY: 1, deltaMode: 2 }, 0, 0, 280);
    expect(far.z).toBe(0.02);
  });
});

describe('a double click on the mini map', () => {
  it.each([
    ['inside the map', { x: 1234.56, y: 0.04 }, { type: 'navigate', x: 1234.6, y: 0, label: 'here' }],
    [
      'on the far edge',
      { x: MAP_SIZE, y: MAP_SIZE },
      { type: 'navigate', x: MAP_SIZE, y: MAP_SIZE, label: 'here' },
    ],
    ['left of the map', { x: -0.5, y: 100 }, null],
    ['below the map', { x: 100, y: MAP_SIZE + 1 }, null],
  ])('%s', (_, point, command) => {
    expect(navigateCommand(point, 'here')).toEqual(command);
  });
});
