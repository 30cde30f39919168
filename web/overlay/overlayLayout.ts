// Where each HUD slot goes and how large it is, for the overlay controller and the settings preview. Pure
// functions over screen physical pixels: sizes follow the base sizes times the monitor's scale factor times
// the member's per-slot scale, the mini map and the GPS follow a share of the game's height, and positions
// the member saved in the layout editor replace the defaults as fractions of the free space.
import { arrangeCards } from './cardArrangement';
import { gpsDirectionsHeightRatio, slotBaseSize, slotKinds, type SlotKind } from './overlayEventBus';

export interface OverlaySizing {
  mapSizePct: number;
  gpsSizePct: number;
  gpsMode: 'full' | 'directions' | 'map';
  voiceScale: number;
  alertScale: number;
  streetScale?: number;
  respondingScale?: number;
  boloScale?: number;
  /** The GPS is drawn inside the mini map, which then never gets smaller than the GPS can be read in. */
  gpsMerged?: boolean;
}

/** The smallest mini map, in pixels at scale 1, in which the merged GPS's guidance and search can be read. */
export const MERGED_MAP_MIN_H = 260;

export interface Size {
  w: number;
  h: number;
}
export interface Position {
  x: number;
  y: number;
}
export interface GameRect {
  x: number;
  y: number;
  width: number;
  height: number;
}
export interface Area {
  x: number;
  y: number;
  w: number;
  h: number;
}
export interface SavedFraction {
  xFrac: number;
  yFrac: number;
}

export type SlotSizes = Record<SlotKind, Size>;
export type SlotPositions = Record<SlotKind, Position>;
export type SavedFractions = Partial<Record<SlotKind, SavedFraction | null>>;

export interface PreviewBox {
  x: number;
  y: number;
  w: number;
  h: number;
  custom: boolean;
}

const scaled = (kind: SlotKind, factor: number): Size => ({
  w: Math.round(slotBaseSize[kind].w * factor),
  h: Math.round(slotBaseSize[kind].h * factor),
});

const within = (value: number, min: number, max: number) => Math.min(Math.max(value, min), max);

export function slotSizes(
  sizing: OverlaySizing,
  s: number,
  game: GameRect | null,
  expanded: boolean,
): SlotSizes {
  let map = scaled('map', s);
  let gps = scaled('gps', s);
  if (game) {
    const { width: W, height: H } = game;
    const mapH = expanded
      ? Math.round(Math.min(H * 0.8, (W * 0.9 * slotBaseSize.map.h) / slotBaseSize.map.w))
      : Math.round(
          within((H * sizing.mapSizePct) / 100, (sizing.gpsMerged ? MERGED_MAP_MIN_H : 120) * s, 520 * s),
        );
    map = { w: Math.round((mapH * slotBaseSize.map.w) / slotBaseSize.map.h), h: mapH };
    const gpsH = Math.round(within((H * sizing.gpsSizePct) / 100, 110 * s, 600 * s));
    gps = { w: Math.round((gpsH * slotBaseSize.gps.w) / slotBaseSize.gps.h), h: gpsH };
  }
  if (sizing.gpsMode === 'directions') gps = { w: gps.w, h: Math.round(gps.w * gpsDirectionsHeightRatio) };
  return {
    voice: scaled('voice', s * sizing.voiceScale),
    map,
    alert: scaled('alert', s * sizing.alertScale),
    gps,
    street: scaled('street', s * (sizing.streetScale ?? 1)),
    responding: scaled('responding', s * (sizing.respondingScale ?? 1)),
    bolo: scaled('bolo', s * (sizing.boloScale ?? 1)),
  };
}

// The three default placements differ only in these distances, in pixels at scale 1.
interface Margins {
  /** Distance from every edge, also used to attach the BOLO card. */
  edge: number;
  /** How far below the top margin the voice overlay starts. */
  voiceDrop: number;
  /** Extra lift of the bottom slots above a window's lower border. */
  bottomLift: number;
  alertTop: number;
}

const windowedMargins: Margins = { edge: 30, voiceDrop: 350, bottomLift: 8, alertTop: 40 };
const fullscreenMargins: Margins = { edge: 25, voiceDrop: 350, bottomLift: 0, alertTop: 25 };
const monitorMargins: Margins = { edge: 30, voiceDrop: 0, bottomLift: 0, alertTop: 30 };

function place(g: Area, sizes: SlotSizes, s: number, margins: Margins): SlotPositions {
  const m = margins.edge * s;
  const bottom = g.y + g.h - m - margins.bottomLift * s;
  const gap = 10 * s;
  const map = { x: g.x + m, y: bottom - sizes.map.h };
  const gps = { x: g.x + g.w - sizes.gps.w - m, y: bottom - sizes.gps.h };
  return {
    voice: { x: g.x + m, y: g.y + m + margins.voiceDrop * s },
    map,
    alert: { x: g.x + (g.w - sizes.alert.w) / 2, y: g.y + margins.alertTop * s },
    gps,
    // The street card sits right of the mini map and the responding card left of the GPS, bottom-aligned.
    street: { x: map.x + sizes.map.w + gap, y: map.y + sizes.map.h - sizes.street.h },
    responding: { x: gps.x - sizes.responding.w - gap, y: gps.y + sizes.gps.h - sizes.responding.h },
    bolo: { x: g.x + g.w - sizes.bolo.w - m, y: g.y + m + 40 * s },
  };
}

const gameArea = (game: GameRect): Area => ({ x: game.x, y: game.y, w: game.width, h: game.height });

export const placeWindowed = (game: GameRect, sizes: SlotSizes, s: number) =>
  place(gameArea(game), sizes, s, windowedMargins);
export const placeFullscreen = (game: GameRect, sizes: SlotSizes, s: number) =>
  place(gameArea(game), sizes, s, fullscreenMargins);
export const placeOnMonitor = (monitor: Area, sizes: SlotSizes, s: number) =>
  place(monitor, sizes, s, monitorMargins);

export function applySavedPositions(
  positions: SlotPositions,
  area: Area,
  sizes: SlotSizes,
  saved: SavedFractions,
): SlotPositions {
  const result = { ...positions };
  for (const kind of slotKinds) {
    const fraction = saved[kind];
    if (!fraction) continue;
    result[kind] = {
      x: area.x + within(fraction.xFrac, 0, 1) * Math.max(0, area.w - sizes[kind].w),
      y: area.y + within(fraction.yFrac, 0, 1) * Math.max(0, area.h - sizes[kind].h),
    };
  }
  return result;
}

/** The three default placements: over a game in a window, over a game filling its monitor, over a monitor. */
export type Placement = 'windowed' | 'fullscreen' | 'monitor';

const placementMargins: Record<Placement, Margins> = {
  windowed: windowedMargins,
  fullscreen: fullscreenMargins,
  monitor: monitorMargins,
};

/**
 * Where every slot goes over an area, as the HUD and its layout editor both place them: the placement's
 * defaults, the saved places over them, and the cards kept clear of the slots that are `present`.
 */
export function layoutSlots(
  area: Area,
  sizes: SlotSizes,
  s: number,
  placement: Placement,
  saved: SavedFractions,
  present?: readonly SlotKind[],
): SlotPositions {
  const positions = applySavedPositions(
    place(area, sizes, s, placementMargins[placement]),
    area,
    sizes,
    saved,
  );
  return arrangeCards(positions, sizes, area, saved, s, present);
}

export function previewLayout(
  sizing: OverlaySizing,
  saved: SavedFractions,
  reference: Size = { w: 1920, h: 1080 },
): Record<SlotKind, PreviewBox> {
  const game: GameRect = { x: 0, y: 0, width: reference.w, height: reference.h };
  const sizes = slotSizes(sizing, 1, game, false);
  const positions = layoutSlots(gameArea(game), sizes, 1, 'windowed', saved);
  const boxes = {} as Record<SlotKind, PreviewBox>;
  for (const kind of slotKinds) {
    boxes[kind] = {
      x: positions[kind].x / reference.w,
      y: positions[kind].y / reference.h,
      w: sizes[kind].w / reference.w,
      h: sizes[kind].h / reference.h,
      custom: !!saved[kind],
    };
  }
  return boxes;
}
