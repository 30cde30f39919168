// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { gpsCamera, inView, project, projectLine, unproject, type GpsCameraInput } from './gpsCamera';

const driving: GpsCameraInput = {
  width: 440,
  height: 220,
  zoom: 7,
  tilt: true,
  headingUp: true,
  pick: false,
  centre: { x: 1000, y: 1000 },
  heading: 90,
};

describe('the GPS camera', () => {
  it.each([
    ['tilted', {}, { anchorY: 220 * 0.74, zoom: 0.7, rotation: -90, tilt: 50 }],
    ['flat', { tilt: false }, { anchorY: 220 * 0.62, zoom: 0.7, rotation: -90, tilt: 0 }],
    ['north up', { headingUp: false }, { rotation: 0 }],
    ['picking', { pick: true, zoom: 0.35 }, { anchorY: 110, zoom: 0.35, rotation: 0, tilt: 0 }],
    ['twice as wide', { width: 880 }, { zoom: 1.4, focal: 1040, anchorX: 440 }],
  ])('%s', (_, change, expected) => {
    const camera = gpsCamera({ ...driving, ...change });
    for (const [key, value] of Object.entries(expected))
      expect(camera[key as keyof typeof camera]).toBeCloseTo(value as number, 9);
  });

  it('turns the heading up and shrinks what lies ahead', () => {
    const camera = gpsCamera(driving);
    const here = project(camera, 1000, 1000)!;
    expect([here.x, here.y, here.scale]).toEqual([220, 220 * 0.74, 1]);
    // Heading east: a point east of the member lies straight ahead, above the camera point.
    const ahead = project(camera, 1100, 1000)!;
    expect(ahead.x).toBeCloseTo(220, 9);
    expect(ahead.y).toBeLessThan(here.y);
    expect(ahead.scale).toBeLessThan(1);
    const flat = project(gpsCamera({ ...driving, tilt: false }), 1100, 1000)!;
    expect(flat).toEqual({ x: expect.closeTo(220, 9), y: expect.closeTo(220 * 0.62 - 70, 9), scale: 1 });
  });

  it('leaves out points whose denominator falls under 40, and breaks the line there', () => {
    const camera = gpsCamera(driving);
    // Behind the member (west of it), the denominator is 520 − 0.7 · d · sin 50°.
    const limit = (520 - 40) / (0.7 * Math.sin((50 * Math.PI) / 180));
    expect(project(camera, 1000 - (limit - 1), 1000)).not.toBeNull();
    expect(project(camera, 1000 - (limit + 1), 1000)).toBeNull();
    const runs = projectLine(
      camera,
      [
        [1000, 1000],
        [1010, 1000],
        [1000 - limit - 50, 1000],
        [1000, 1005],
        [1000, 1010],
      ],
      440,
      220,
    );
    expect(runs.map((run) => run.length)).toEqual([2, 2]);
  });

  it('culls what lies more than 20 px outside the view', () => {
    expect([-20, 460].map((x) => inView({ x, y: 0 }, 440, 220))).toEqual([true, true]);
    expect([-21, 461].map((x) => inView({ x, y: 0 }, 440, 220))).toEqual([false, false]);
    expect(inView({ x: 0, y: 241 }, 440, 220)).toBe(false);
    const camera = gpsCamera({ ...driving, tilt: false, headingUp: false });
    expect(
      projectLine(
        camera,
        [
          [5000, 5000],
          [5001, 5000],
        ],
        440,
        220,
      ),
    ).toEqual([]);
  });

  it('reads the map point back under a screen point when flat', () => {
    const camera = gpsCamera({ ...driving, tilt: false, heading: 30 });
    const p = project(camera, 1234, 987)!;
    const back = unproject(camera, p.x, p.y);
    expect(back.x).toBeCloseTo(1234, 9);
    expect(back.y).toBeCloseTo(987, 9);
  });
});
