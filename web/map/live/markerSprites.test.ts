import { afterEach, describe, expect, it, vi } from 'vitest';
import { recordCanvases } from '../fixtures/canvasRecorder';
import { AMBER, createMarkerPainter, markerAt, markerLook, type DrawnMarker } from './markerSprites';

const BLUE = '#3b82f6';
const BLUE_GLOW = 'rgba(59,130,246,0.65)';
const single = markerLook(1, BLUE, BLUE_GLOW, false);
const marker = (key: string, x: number, y: number, look = single): DrawnMarker => ({ key, x, y, look });

afterEach(() => vi.restoreAllMocks());

describe('markerLook', () => {
  it.each([
    ['a single player', 1, false, { size: 14, ring: 'rgba(0,0,0,0.7)', glow: BLUE_GLOW, label: '' }],
    ['a group of three', 3, false, { size: 24, ring: 'rgba(0,0,0,0.7)', glow: BLUE_GLOW, label: '3' }],
    ['a player on duty', 1, true, { size: 14, ring: AMBER, glow: AMBER, label: '' }],
  ])('draws %s in the team colour', (_, count, onDuty, expected) => {
    expect(markerLook(count, BLUE, BLUE_GLOW, onDuty)).toEqual({ fill: BLUE, ...expected });
  });
});

describe('markerAt', () => {
  const camera = { x: 10, y: 20, z: 2 };
  const group = markerLook(2, BLUE, BLUE_GLOW, false);
  const markers = [marker('p:a', 100, 100), marker('c:b', 104, 100, group)];

  // Screen centres: a at (210, 220) with radius 7, the group at (218, 220) with radius 12.
  it.each([
    ['a at the edge of its disc', 203, 220, 'p:a'],
    ['a 6.4 px off its centre, left of the group', 205, 224, 'p:a'],
    ['the group 11 px right of its centre', 229, 220, 'c:b'],
    ['nothing 13 px right of the group', 231, 220, null],
    ['nothing 7.2 px off a', 204, 216, null],
  ])('finds %s', (_, px, py, key) => {
    expect(markerAt(markers, camera, px, py)?.key ?? null).toBe(key);
  });

  it('answers the marker drawn last where two overlap', () => {
    expect(markerAt(markers, camera, 212, 220)?.key).toBe('c:b');
    expect(markerAt([...markers].reverse(), camera, 212, 220)?.key).toBe('p:a');
  });
});

describe('createMarkerPainter', () => {
  function paintOnce(markers: DrawnMarker[], ratio = 1) {
    const canvases = recordCanvases();
    const made: HTMLCanvasElement[] = [];
    const paint = createMarkerPainter(() => {
      const canvas = document.createElement('canvas');
      made.push(canvas);
      return canvas;
    });
    const view = document.createElement('canvas');
    paint(view.getContext('2d')!, markers, { x: 0, y: 0, z: 1 }, 300, 200, ratio);
    return { canvases, made, view, paint };
  }

  it('makes one picture per look and copies it once per marker in view', () => {
    const duty = markerLook(1, BLUE, BLUE_GLOW, true);
    const { canvases, made, view } = paintOnce([
      marker('p:a', 50, 50),
      marker('p:b', 100, 60),
      marker('p:c', 150, 70, duty),
      // Far outside the 300 × 200 view, glow and all.
      marker('p:d', 340, 50),
      marker('p:e', 50, -30),
    ]);
    expect(made).toHaveLength(2);
    expect(canvases.drawnOn(view)).toEqual([made[0], made[0], made[1]]);
    // Each copy's centre lands on its marker: the picture is 14 px plus 12 px of glow room on each side.
    const places = canvases
      .log(view)
      .filter(([name]) => name === 'drawImage')
      .map(([, , x, y]) => [x, y]);
    expect(places).toEqual([
      [31, 31],
      [81, 41],
      [131, 51],
    ]);
  });

  it('blurs the glow in the glow colour under the disc and draws the ring without it', () => {
    const { canvases, made } = paintOnce([marker('p:a', 50, 50, markerLook(1, BLUE, BLUE_GLOW, true))], 2);
    const log = canvases.log(made[0]);
    const at = (name: string, value?: unknown) =>
      log.findIndex(([called, given]) => called === name && (value === undefined || given === value));
    expect([made[0].width, made[0].height]).toEqual([76, 76]);
    const glow = at('shadowColor=', AMBER);
    expect(glow).toBeGreaterThan(-1);
    expect(log[at('shadowBlur=')][1]).toBeGreaterThan(0);
    expect(at('fill')).toBeGreaterThan(glow);
    expect(at('shadowColor=', 'transparent')).toBeGreaterThan(at('fill'));
    expect(at('stroke')).toBeGreaterThan(at('shadowColor=', 'transparent'));
    expect(at('strokeStyle=', AMBER)).toBeGreaterThan(-1);
  });

  it('makes the pictures again for another pixel ratio', () => {
    const { made, view, paint } = paintOnce([marker('p:a', 50, 50)]);
    paint(view.getContext('2d')!, [marker('p:a', 50, 50)], { x: 0, y: 0, z: 1 }, 300, 200, 1);
    expect(made).toHaveLength(1);
    paint(view.getContext('2d')!, [marker('p:a', 50, 50)], { x: 0, y: 0, z: 1 }, 300, 200, 2);
    expect(made).toHaveLength(2);
    expect(made[1].width).toBe(76);
  });
});
