// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { sharedArea } from './cardArrangement';
import { editSet } from './overlayEditSet';
import type { SlotKind } from './overlayEventBus';
import { layoutSlots, slotSizes, type Area, type OverlaySizing, type Placement } from './overlayLayout';

const CARDS: SlotKind[] = ['alert', 'bolo', 'street', 'responding'];
const SHOWN: SlotKind[] = ['voice', 'map', 'alert', 'gps', 'street', 'responding', 'bolo'];
const sizing: OverlaySizing = {
  mapSizePct: 14,
  gpsSizePct: 26,
  gpsMode: 'full',
  voiceScale: 1,
  alertScale: 1,
};

const overlap = sharedArea;
type Box = Area;

/** Each pair of a card and another card, the mini map or the GPS that share pixels, with the shared area. */
function overlapsOf(area: Area, s: number, placement: Placement, change: Partial<OverlaySizing>) {
  const game = { x: area.x, y: area.y, width: area.w, height: area.h };
  const sizes = slotSizes({ ...sizing, ...change }, s, game, false);
  const places = layoutSlots(area, sizes, s, placement, {}, SHOWN);
  const box = (kind: SlotKind): Box => ({ ...places[kind], ...sizes[kind] });
  const found: string[] = [];
  for (const card of CARDS)
    for (const other of [...CARDS, 'map', 'gps'] as SlotKind[]) {
      if (other === card || (CARDS.includes(other) && CARDS.indexOf(other) < CARDS.indexOf(card))) continue;
      const shared = overlap(box(card), box(other));
      if (shared > 0) found.push(`${card} over ${other}: ${Math.round(shared)} px²`);
    }
  return found;
}

// Every screen at the monitor scales it comes with, and every slot scale and size the editor and the settings
// allow, at their ends and in the middle.
// At scale 2 a 2560 × 1440 screen holds what 1280 × 720 holds at scale 1: there every card scale is tried with
// the default mini map and GPS, since the largest of them all leave no room for one another.
const ALL_SIZES = { map: [8, 14, 35], gps: [12, 26, 45] };
const DEFAULT_SIZES = { map: [14], gps: [26] };
const SCREENS: [string, Area, number, typeof ALL_SIZES][] = [
  ['1920 × 1080 at scale 1', { x: 0, y: 0, w: 1920, h: 1080 }, 1, ALL_SIZES],
  ['2560 × 1440 at scale 1', { x: 0, y: 0, w: 2560, h: 1440 }, 1, ALL_SIZES],
  ['2560 × 1440 at scale 1.5', { x: 0, y: 0, w: 2560, h: 1440 }, 1.5, ALL_SIZES],
  ['2560 × 1440 at scale 2', { x: 0, y: 0, w: 2560, h: 1440 }, 2, DEFAULT_SIZES],
  ['3840 × 2160 at scale 2', { x: 0, y: 0, w: 3840, h: 2160 }, 2, ALL_SIZES],
];
const CARD_SCALES = [0.6, 1, 1.4, 1.8];
const SCALE_OF: Record<SlotKind, keyof OverlaySizing | null> = {
  alert: 'alertScale',
  bolo: 'boloScale',
  street: 'streetScale',
  responding: 'respondingScale',
  voice: null,
  map: null,
  gps: null,
};

/** Every card at every scale the editor allows (the others at 1), with every mini-map and GPS size. */
function* settings(sizes: typeof ALL_SIZES): Generator<[string, Partial<OverlaySizing>]> {
  for (const card of CARDS)
    for (const cardScale of CARD_SCALES)
      for (const mapSizePct of sizes.map)
        for (const gpsSizePct of sizes.gps)
          yield [
            `${card} at ${cardScale}, map ${mapSizePct} %, GPS ${gpsSizePct} %`,
            { mapSizePct, gpsSizePct, [SCALE_OF[card]!]: cardScale },
          ];
}

describe('the HUD cards', () => {
  it.each(SCREENS)('never overlap another card, the mini map or the GPS on %s', (_name, area, s, sizes) => {
    const found: string[] = [];
    for (const placement of ['fullscreen', 'windowed'] as const)
      for (const [name, change] of settings(sizes))
        for (const overlap of overlapsOf(area, s, placement, change))
          found.push(`${placement}, ${name}: ${overlap}`);
    expect(found).toEqual([]);
  });

  it('puts the BOLO card clear of the alert card at scale 2 on 2560 × 1440', () => {
    expect(overlapsOf({ x: 0, y: 0, w: 2560, h: 1440 }, 2, 'fullscreen', {})).toEqual([]);
  });

  it('keeps the street card beside a mini map the member enlarged and moved', () => {
    const area = { x: 0, y: 0, w: 1920, h: 1080 };
    const game = { x: 0, y: 0, width: 1920, height: 1080 };
    const sizes = slotSizes({ ...sizing, mapSizePct: 35 }, 1, game, false);
    const places = layoutSlots(area, sizes, 1, 'fullscreen', { map: { xFrac: 0.3, yFrac: 1 } }, SHOWN);
    expect(overlap({ ...places.street, ...sizes.street }, { ...places.map, ...sizes.map })).toBe(0);
    expect(places.street.x).toBe(places.map.x + sizes.map.w + 10);
  });

  it('leaves a card the member placed where he put it', () => {
    const area = { x: 0, y: 0, w: 2560, h: 1440 };
    const sizes = slotSizes(sizing, 2, { x: 0, y: 0, width: 2560, height: 1440 }, false);
    const places = layoutSlots(area, sizes, 2, 'fullscreen', { bolo: { xFrac: 1, yFrac: 0 } }, SHOWN);
    expect(places.bolo).toEqual({ x: 2560 - sizes.bolo.w, y: 0 });
  });
});

describe('the layout editor', () => {
  it('lets the mini map with the merged GPS be made no smaller than the GPS reads in', () => {
    const area = { x: 0, y: 0, w: 1920, h: 1080 };
    const merged = { ...sizing, gpsMerged: true };
    const set = editSet({
      area,
      scale: 1,
      placement: 'fullscreen',
      sizing: merged,
      saved: {},
      kinds: SHOWN,
      label: String,
    });
    const map = set.items.find((item) => item.kind === 'map')!;
    expect(map.minHFrac! * 1080).toBeCloseTo(260, 6);
    expect(map.hFrac).toBeGreaterThanOrEqual(map.minHFrac!);
    const plain = editSet({
      area,
      scale: 1,
      placement: 'fullscreen',
      sizing,
      saved: {},
      kinds: SHOWN,
      label: String,
    });
    expect(plain.items.find((item) => item.kind === 'map')!.minHFrac).toBeUndefined();
  });

  it.each(['fullscreen', 'windowed'] as const)(
    'starts every box where the HUD puts its slot over a %s game',
    (placement) => {
      const area = { x: 0, y: 0, w: 1920, h: 1080 };
      const game = { x: 0, y: 0, width: 1920, height: 1080 };
      const sizes = slotSizes(sizing, 1, game, false);
      const hud = layoutSlots(area, sizes, 1, placement, {}, SHOWN);
      const set = editSet({
        area,
        scale: 1,
        placement,
        sizing,
        saved: {},
        kinds: SHOWN,
        label: (kind) => kind,
      });
      for (const item of set.items) {
        const size = sizes[item.kind];
        expect(item.xFrac * (area.w - size.w), item.kind).toBeCloseTo(hud[item.kind].x, 6);
        expect(item.yFrac * (area.h - size.h), item.kind).toBeCloseTo(hud[item.kind].y, 6);
      }
    },
  );
});
