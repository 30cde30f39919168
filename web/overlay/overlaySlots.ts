// The HUD's slots over the game, laid out again on every pass (each "overlay:tick"): nothing shows until the game
// has been in the foreground once; then each wanted slot exists, sized and placed over the game (saved places
// before the defaults), hidden while another program is in front, and all gone after the game has been away for
// two minutes. An unwanted card hides, and keeps its slot for a minute.
import { untrack } from 'solid-js';
import { cardKinds, type CardKind } from './overlayCards';
import { mapCornerSide, slotKinds, type PixelRect, type SlotKind } from './overlayEventBus';
import { layoutSlots, slotSizes, type Placement, type SlotPositions, type SlotSizes } from './overlayLayout';
import type { OverlayWindowManager } from './overlayWindowManager';
import type { OverlayWishes } from './overlayWishes';
import {
  isGameWindow,
  isOverlayWindow,
  type ForegroundWindow,
  type GameFinder,
  type GameMemory,
} from './gameWindow';

/** How long the controller keeps the slots while the game is away, before it removes them and waits. */
export const gameAwayMs = 120_000;
/** How long an unwanted card keeps its slot. */
export const cardIdleMs = 60_000;

/** What the controller remembers of one slot: NaN position or size means it must be set again. */
interface SlotRecord {
  registered: boolean;
  shown: boolean;
  x: number;
  y: number;
  w: number;
  h: number;
  interactive: boolean | null;
  corner: number | null | undefined;
  /** Since when a card has not been wanted. */
  idleSince: number | null;
}
const freshRecord = (): SlotRecord => ({
  registered: false,
  shown: false,
  x: NaN,
  y: NaN,
  w: NaN,
  h: NaN,
  interactive: null,
  corner: undefined,
  idleSince: null,
});

export interface OverlaySlotParts {
  manager: OverlayWindowManager;
  now: () => number;
  inHost: boolean;
  wishes: OverlayWishes;
  finder: GameFinder;
  /** Sends a card's payload to its slot. */
  sendCard(kind: CardKind, force: boolean): void;
  /** While the layout editor is open or the controller has stopped, no pass runs. */
  paused(): boolean;
}

export function createOverlaySlots({
  manager,
  now,
  inHost,
  wishes,
  finder,
  sendCard,
  paused,
}: OverlaySlotParts) {
  const { wished, toShow, expanded } = wishes;
  const records = Object.fromEntries(slotKinds.map((kind) => [kind, freshRecord()])) as Record<
    SlotKind,
    SlotRecord
  >;
  let waitingForGame = true;
  let game: GameMemory | null = null;
  let gameSeenAt = now();

  async function register(kind: SlotKind) {
    const record = records[kind];
    Object.assign(record, freshRecord(), { registered: true });
    await manager.registerSlot(kind);
  }
  async function remove(kind: SlotKind) {
    Object.assign(records[kind], freshRecord());
    await manager.removeSlot(kind);
  }
  async function hide(kind: SlotKind) {
    records[kind].shown = false;
    await manager.hideSlot(kind);
  }
  async function hideAll() {
    for (const kind of slotKinds) if (records[kind].shown) await hide(kind);
  }
  async function setInteractive(kind: SlotKind, interactive: boolean) {
    if (records[kind].interactive === interactive) return;
    records[kind].interactive = interactive;
    await manager.setSlotInteractive(kind, interactive);
  }
  async function setCorner(kind: SlotKind, corner: number | null) {
    if (records[kind].corner === corner) return;
    records[kind].corner = corner;
    await manager.setSlotCorner(kind, corner);
  }
  async function tearDown() {
    for (const kind of slotKinds) if (records[kind].registered) await remove(kind);
    waitingForGame = true;
  }

  // A pass asked for while one runs is skipped: the caller gets the running one to wait on.
  let running: Promise<void> | null = null;
  function syncSlots(): Promise<void> {
    if (running) return running;
    if (!inHost || paused()) return Promise.resolve();
    running = untrack(pass).finally(() => {
      running = null;
    });
    return running;
  }

  async function pass(): Promise<void> {
    // 1. Nothing shows until the game has been in the foreground once.
    let foreground: ForegroundWindow | null | undefined;
    if (waitingForGame) {
      if (!slotKinds.some(wished)) return;
      foreground = await finder.lookForeground();
      if (!finder.foregroundUnavailable() && !isGameWindow(foreground)) return;
      waitingForGame = false;
      gameSeenAt = now();
    }

    // 2. The four fixed slots follow their wishes.
    for (const kind of ['voice', 'map', 'alert', 'gps'] as const) {
      if (wished(kind) && !records[kind].registered) await register(kind);
      else if (!wished(kind) && records[kind].registered) await remove(kind);
    }
    if (records.map.registered) {
      await setInteractive('map', wishes.mapInteractive());
      await setCorner('map', wishes.merged() ? Math.round(mapCornerSide * (game?.scale ?? 1)) : null);
    }
    if (records.gps.registered) {
      await setInteractive('gps', true);
      if (!wishes.gpsShown() && records.gps.shown) await hide('gps');
    }

    // 3. A wanted card gets its slot and its payload; an unwanted one hides, and after a minute goes.
    for (const kind of cardKinds) {
      const record = records[kind];
      if (wished(kind)) {
        record.idleSince = null;
        if (!record.registered) {
          await register(kind);
          sendCard(kind, true);
        }
      } else if (record.registered) {
        if (record.shown) await hide(kind);
        record.idleSince ??= now();
        if (now() - record.idleSince >= cardIdleMs) await remove(kind);
      }
    }

    // 4. Where the slots go: over the game, or nowhere while another program is in front.
    const showing = slotKinds.filter(toShow);
    if (showing.length === 0) return;
    if (foreground === undefined) foreground = await finder.lookForeground();
    const main = await finder.primary();
    let scale = main?.scale ?? 1;
    let placed: { placement: Placement; area: PixelRect } | null = null;
    let sizes: SlotSizes;
    const overGame = isGameWindow(foreground)
      ? await finder.gameOf(foreground)
      : isOverlayWindow(foreground)
        ? game
        : null;
    if (!finder.foregroundUnavailable() && overGame) {
      game = overGame;
      gameSeenAt = now();
      scale = overGame.scale;
      sizes = slotSizes(wishes.sizing(), scale, overGame.rect, expanded());
      const { x, y, width, height } = overGame.rect;
      placed = {
        placement: overGame.fullscreen ? 'fullscreen' : 'windowed',
        area: { x, y, w: width, h: height },
      };
    } else {
      sizes = slotSizes(wishes.sizing(), scale, null, expanded());
      if (finder.foregroundUnavailable() && main) placed = { placement: 'monitor', area: main };
    }

    // 5. Saved places replace the defaults; the mini map may sit in the GPS's place or fill the middle.
    let positions: SlotPositions | null = null;
    if (placed) {
      const { area } = placed;
      positions = layoutSlots(area, sizes, scale, placed.placement, wishes.saved(), showing);
      if (wishes.gpsFrame() && !expanded()) {
        sizes = { ...sizes, map: sizes.gps };
        positions = { ...positions, map: positions.gps };
      } else if (expanded()) {
        positions = {
          ...positions,
          map: { x: area.x + (area.w - sizes.map.w) / 2, y: area.y + (area.h - sizes.map.h) / 2 },
        };
      }
      await manager.setHudBounds({ x: area.x, y: area.y, w: area.w, h: area.h });
    }

    // 6. A slot whose size changed is sized again, and so placed again.
    for (const kind of slotKinds) {
      const record = records[kind];
      if (!record.registered || !wished(kind)) continue;
      const size = sizes[kind];
      if (record.w === size.w && record.h === size.h) continue;
      record.w = size.w;
      record.h = size.h;
      record.x = record.y = NaN;
      await manager.resizeSlot(kind, size.w, size.h);
    }

    // 7. Without a place: hide, and give up on a game gone for two minutes.
    if (!positions) {
      if (now() - gameSeenAt >= gameAwayMs) await tearDown();
      else await hideAll();
      return;
    }

    // 8. Every slot to show goes to its place.
    for (const kind of showing) {
      const record = records[kind];
      const x = Math.round(positions[kind].x);
      const y = Math.round(positions[kind].y);
      if (record.shown && record.x === x && record.y === y) continue;
      Object.assign(record, { x, y, shown: true });
      await manager.placeSlot(kind, x, y);
    }
  }

  return {
    syncSlots,
    hideAll,
    isRegistered: (kind: SlotKind) => records[kind].registered,
    isShown: (kind: SlotKind) => records[kind].shown,
    /** The game as last seen in the foreground, if it has been. */
    lastGame: () => game,
    /** Every slot is placed anew and shown again by the next pass, as after the layout editor. */
    forgetPlaces: () => {
      for (const kind of slotKinds) {
        const record = records[kind];
        record.x = record.y = record.w = record.h = NaN;
        record.shown = false;
      }
    },
    /** The slots the host still has, removed as the controller stops. */
    removeAll: () => {
      for (const kind of slotKinds) if (records[kind].registered) void manager.removeSlot(kind);
    },
  };
}
