// The layout editor's round trip, seen from the main window: the boxes it starts with (each slot's size and
// place as fractions of the edited area) and how the boxes it sends back become saved positions, scales and
// sizes. Fractions of the free space keep a layout meaningful on a game of another size.
import {
  gpsDirectionsHeightRatio,
  slotBaseSize,
  slotKinds,
  type OverlayEditInit,
  type OverlayEditItem,
  type PixelRect,
  type SlotKind,
} from './overlayEventBus';
import {
  MERGED_MAP_MIN_H,
  layoutSlots,
  slotSizes,
  type OverlaySizing,
  type Placement,
  type SavedFractions,
} from './overlayLayout';
import type { OverlayPreferences } from './overlaySources';

const within = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);

export interface EditSetInputs {
  area: PixelRect;
  scale: number;
  /** The placement the HUD has over the same area, so that every box starts where its slot is. */
  placement: Placement;
  sizing: OverlaySizing;
  saved: SavedFractions;
  kinds: SlotKind[];
  label: (kind: SlotKind) => string;
}

export function editSet({
  area,
  scale,
  placement,
  sizing,
  saved,
  kinds,
  label,
}: EditSetInputs): OverlayEditInit {
  const game = { x: area.x, y: area.y, width: area.w, height: area.h };
  const sizes = slotSizes(sizing, scale, game, false);
  const places = layoutSlots(area, sizes, scale, placement, saved, kinds);
  return {
    areaW: area.w / scale,
    areaH: area.h / scale,
    items: kinds.map((kind) => {
      const size = sizes[kind];
      const fraction = saved[kind];
      return {
        kind,
        xFrac: fraction?.xFrac ?? within((places[kind].x - area.x) / Math.max(1, area.w - size.w), 0, 1),
        yFrac: fraction?.yFrac ?? within((places[kind].y - area.y) / Math.max(1, area.h - size.h), 0, 1),
        hFrac: area.h ? size.h / area.h : 0.2,
        aspect: size.h ? size.w / size.h : 1,
        label: label(kind),
        ...(kind === 'map' && sizing.gpsMerged && area.h
          ? { minHFrac: (MERGED_MAP_MIN_H * scale) / area.h }
          : {}),
      };
    }),
  };
}

type PositionSetter = `set${Capitalize<SlotKind>}OverlayPos`;
const positionSetter = (kind: SlotKind) =>
  `set${kind[0].toUpperCase()}${kind.slice(1)}OverlayPos` as PositionSetter;

// The slots whose box height is kept as a scale of their base size.
const scaleSetters = {
  voice: 'setVoiceOverlayScale',
  alert: 'setAlertOverlayScale',
  street: 'setStreetOverlayScale',
  responding: 'setRespondingOverlayScale',
  bolo: 'setBoloOverlayScale',
} as const;

/** Saves the editor's boxes: each box's place, and its height as the slot's scale or size. */
export function saveEditItems(
  items: readonly OverlayEditItem[],
  area: PixelRect,
  scale: number,
  prefs: OverlayPreferences,
  inHost: boolean,
): void {
  const slotScale = (item: OverlayEditItem) => (item.hFrac * area.h) / (slotBaseSize[item.kind].h * scale);
  for (const item of items) {
    // The editor is another page: a box that names no slot or holds no numbers is passed over.
    if (!slotKinds.includes(item.kind) || ![item.xFrac, item.yFrac, item.hFrac].every(Number.isFinite))
      continue;
    prefs[positionSetter(item.kind)]({ xFrac: item.xFrac, yFrac: item.yFrac });
    if (item.kind === 'map') prefs.setMapOverlaySize(Math.round(item.hFrac * 100));
    else if (item.kind !== 'gps') prefs[scaleSetters[item.kind]](slotScale(item));
    else if (inHost) {
      // In "directions" mode the box is only the bar, a fifth of the width of the GPS it stands for.
      const share =
        prefs.gpsOverlayMode() === 'directions' ? item.hFrac / (2 * gpsDirectionsHeightRatio) : item.hFrac;
      prefs.setGpsOverlaySize(Math.round(share * 100));
    }
  }
}
