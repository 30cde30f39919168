// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  applySavedPositions,
  placeFullscreen,
  placeOnMonitor,
  placeWindowed,
  previewLayout,
  slotSizes,
  type OverlaySizing,
  type SlotPositions,
  type SlotSizes,
} from './overlayLayout';

const sizing: OverlaySizing = {
  mapSizePct: 14,
  gpsSizePct: 26,
  gpsMode: 'full',
  voiceScale: 1,
  alertScale: 1,
};
const game = { x: 100, y: 50, width: 1600, height: 900 };
const rectOfHeight = (height: number, width = 1920) => ({ x: 0, y: 0, width, height });

describe('slotSizes', () => {
  it.each([
    ['14 % of a 1000 px game', { mapSizePct: 14 }, 1, 1000, { w: 144, h: 140 }],
    ['8 % stops at the minimum', { mapSizePct: 8 }, 1, 1000, { w: 123, h: 120 }],
    ['35 % of 4000 px stops at the maximum', { mapSizePct: 35 }, 1, 4000, { w: 533, h: 520 }],
    ['the minimum grows with the scale', { mapSizePct: 8 }, 1.5, 1000, { w: 185, h: 180 }],
    [
      'with the GPS merged, never below where it reads',
      { mapSizePct: 14, gpsMerged: true },
      1,
      1080,
      { w: 267, h: 260 },
    ],
    ['with the GPS merged, at scale 2', { mapSizePct: 14, gpsMerged: true }, 2, 2160, { w: 533, h: 520 }],
    [
      'with the GPS merged, larger as asked',
      { mapSizePct: 30, gpsMerged: true },
      1,
      1080,
      { w: 332, h: 324 },
    ],
  ])('sizes the mini map: %s', (_, change, scale, height, expected) => {
    expect(slotSizes({ ...sizing, ...change }, scale, rectOfHeight(height), false).map).toEqual(expected);
  });

  it('keeps the GPS between 110·s and 600·s of height, twice as wide', () => {
    expect(slotSizes({ ...sizing, gpsSizePct: 12 }, 1, rectOfHeight(500), false).gps).toEqual({
      w: 220,
      h: 110,
    });
    expect(slotSizes({ ...sizing, gpsSizePct: 45 }, 1, rectOfHeight(2000), false).gps).toEqual({
      w: 1200,
      h: 600,
    });
  });

  it('gives the expanded mini map 80 % of the height, or 90 % of the width when that is narrower', () => {
    expect(slotSizes(sizing, 1, rectOfHeight(1000, 1920), true).map).toEqual({ w: 820, h: 800 });
    expect(slotSizes(sizing, 1, rectOfHeight(1000, 800), true).map).toEqual({ w: 720, h: 702 });
  });

  it('makes the GPS a strip a fifth of its width high in directions mode', () => {
    // 20 % of a 1000 px game is a GPS 200 px high and 400 wide before it becomes a strip.
    const fromHeight = (gpsSizePct: number) =>
      slotSizes({ ...sizing, gpsMode: 'directions', gpsSizePct }, 1, rectOfHeight(1000), false).gps;
    expect(fromHeight(20)).toEqual({ w: 400, h: 80 });
    expect(slotSizes({ ...sizing, gpsMode: 'directions' }, 1, null, false).gps).toEqual({ w: 440, h: 88 });
  });

  it('uses the base sizes times scale and per-slot scale without a game', () => {
    const sizes = slotSizes(
      { ...sizing, voiceScale: 1.2, alertScale: 0.6, streetScale: 1.8, boloScale: 0.6 },
      1.5,
      null,
      false,
    );
    expect(sizes).toEqual({
      voice: { w: 504, h: 684 },
      map: { w: 308, h: 300 },
      alert: { w: 558, h: 180 },
      gps: { w: 660, h: 330 },
      street: { w: 756, h: 124 },
      responding: { w: 495, h: 177 },
      bolo: { w: 306, h: 151 },
    });
  });
});

const at = (entries: [number, number][]): SlotPositions => {
  const kinds = ['voice', 'map', 'alert', 'gps', 'street', 'responding', 'bolo'] as const;
  return Object.fromEntries(
    kinds.map((kind, i) => [kind, { x: entries[i][0], y: entries[i][1] }]),
  ) as SlotPositions;
};

describe('default placements', () => {
  const monitor = { x: 0, y: 0, w: 1920, h: 1080 };
  it.each([
    [
      'windowed at 1',
      () => placeWindowed(game, slotSizes(sizing, 1, game, false), 1),
      at([
        [130, 430],
        [130, 786],
        [590, 90],
        [1202, 678],
        [269, 866],
        [862, 794],
        [1330, 120],
      ]),
    ],
    [
      'windowed at 1.5',
      () => placeWindowed(game, slotSizes(sizing, 1.5, game, false), 1.5),
      at([
        [145, 620],
        [145, 713],
        [435, 110],
        [1187, 659],
        [345, 824],
        [677, 716],
        [1145, 155],
      ]),
    ],
    [
      'filling the monitor at 1',
      () => placeFullscreen(game, slotSizes(sizing, 1, game, false), 1),
      at([
        [125, 425],
        [125, 799],
        [590, 75],
        [1207, 691],
        [264, 879],
        [867, 807],
        [1335, 115],
      ]),
    ],
    [
      'filling the monitor at 1.5',
      () => placeFullscreen(game, slotSizes(sizing, 1.5, game, false), 1.5),
      at([
        [137.5, 612.5],
        [137.5, 732.5],
        [435, 87.5],
        [1194.5, 678.5],
        [337.5, 843.5],
        [684.5, 735.5],
        [1152.5, 147.5],
      ]),
    ],
    [
      'on the monitor at 1',
      () => placeOnMonitor(monitor, slotSizes(sizing, 1, null, false), 1),
      at([
        [30, 30],
        [30, 850],
        [650, 30],
        [1450, 830],
        [245, 1004],
        [1110, 932],
        [1550, 70],
      ]),
    ],
    [
      'on the monitor at 1.5',
      () => placeOnMonitor(monitor, slotSizes(sizing, 1.5, null, false), 1.5),
      at([
        [45, 45],
        [45, 735],
        [495, 45],
        [1215, 705],
        [368, 966],
        [705, 858],
        [1365, 105],
      ]),
    ],
  ])('places every slot %s', (_, placement, expected) => {
    expect(placement()).toEqual(expected);
  });
});

describe('applySavedPositions', () => {
  const sizes = slotSizes(sizing, 1, null, false) as SlotSizes;
  const defaults = placeOnMonitor({ x: 0, y: 0, w: 1920, h: 1080 }, sizes, 1);
  const area = { x: 100, y: 50, w: 1000, h: 600 };

  it('places saved fractions within the free space and leaves the others', () => {
    const placed = applySavedPositions(defaults, area, sizes, {
      voice: { xFrac: 1, yFrac: 1 },
      map: { xFrac: 0.5, yFrac: 0 },
      street: null,
    });
    expect(placed.voice).toEqual({ x: 100 + 1000 - 280, y: 50 + 600 - 380 });
    expect(placed.map).toEqual({ x: 100 + (1000 - 205) / 2, y: 50 });
    expect(placed.street).toEqual(defaults.street);
    expect(placed.gps).toEqual(defaults.gps);
  });

  it('clamps fractions outside 0..1 and puts a slot larger than the area at its origin', () => {
    const placed = applySavedPositions(defaults, { x: 10, y: 20, w: 300, h: 300 }, sizes, {
      map: { xFrac: -2, yFrac: 7 },
      alert: { xFrac: 0.7, yFrac: 0.3 },
    });
    expect(placed.map).toEqual({ x: 10, y: 20 + 100 });
    expect(placed.alert).toEqual({ x: 10, y: 20 + 0.3 * 100 });
  });
});

describe('previewLayout', () => {
  it('reports the windowed layout of a 1920 × 1080 game as fractions, saved slots as custom', () => {
    const boxes = previewLayout(sizing, { gps: { xFrac: 0, yFrac: 0 } });
    // A 1080 px game at 14 % gives a mini map 151 px high and 155 wide, 30 + 8 px above the bottom.
    expect(boxes.map).toEqual({
      x: 30 / 1920,
      y: (1080 - 151 - 38) / 1080,
      w: 155 / 1920,
      h: 151 / 1080,
      custom: false,
    });
    expect(boxes.gps).toMatchObject({ x: 0, y: 0, custom: true });
    expect(boxes.alert).toMatchObject({ x: (1920 - 620) / 2 / 1920, y: 40 / 1080, custom: false });
  });

  it('takes another reference size', () => {
    expect(previewLayout(sizing, { voice: { xFrac: 1, yFrac: 1 } }, { w: 1000, h: 500 }).voice).toEqual({
      x: 720 / 1000,
      y: 120 / 500,
      w: 280 / 1000,
      h: 380 / 500,
      custom: true,
    });
  });
});
