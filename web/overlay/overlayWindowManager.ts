// Owns the two overlay windows of the main window: the click-through HUD "overlay-hud" laid over the game,
// with one slot record per overlay element, and the layout editor "overlay-edit". One coalesced pass turns
// the slot records into window moves, the HUD page's layout, the host's hit rectangles and show or hide
// calls, each sent only when it changed. Outside the desktop host every operation resolves at once.
import { isDesktopHost } from '../platform/desktopHost';
import { isMacOS } from '../platform/platform';
import { getShell } from '../shell/shell';
import { openWebviewWindow, type WebviewWindowOptions } from '../shell/webviewWindow';
import { allWindows, windowOf } from '../shell/window';
import {
  overlayEvents,
  overlayTitleMark,
  type HudLayout,
  type HudSlot,
  type OverlayReady,
  type PixelRect,
  type SlotKind,
} from './overlayEventBus';

export const hudLabel = 'overlay-hud';
export const editorLabel = 'overlay-edit';

const hiddenSlot = { x: 0, y: 0, w: 0, h: 0, visible: false };
const placed = (slot: HudSlot) => Number.isFinite(slot.x) && Number.isFinite(slot.w);
const rounded = (area: PixelRect): PixelRect => ({
  x: Math.round(area.x),
  y: Math.round(area.y),
  w: Math.round(area.w),
  h: Math.round(area.h),
});

// Window calls and commands of this module lose only their own effect when they fail.
const quietly = async (call: () => Promise<unknown>) => {
  try {
    await call();
  } catch {
    // The pass goes on; a window that went missing is found out at the next lookup.
  }
};

async function windowExists(label: string): Promise<boolean> {
  try {
    return (await allWindows()).includes(label);
  } catch {
    return false;
  }
}

// Moves and sizes a window in the screen's own pixels, which is what slot and game areas are measured in.
async function placeWindow(label: string, area: PixelRect): Promise<void> {
  const window = windowOf(label);
  await quietly(() => window.setPosition({ x: area.x, y: area.y }, 'physical'));
  await quietly(() => window.setSize({ width: area.w, height: area.h }, 'physical'));
}

const overlayWindowOptions = (url: string, title: string, area: PixelRect): WebviewWindowOptions => ({
  url,
  title,
  x: area.x,
  y: area.y,
  width: area.w,
  height: area.h,
  transparent: true,
  decorations: false,
  alwaysOnTop: true,
  skipTaskbar: true,
  resizable: false,
  shadow: false,
});

export interface OverlayWindowManager {
  registerSlot(kind: SlotKind): Promise<void>;
  removeSlot(kind: SlotKind): Promise<void>;
  placeSlot(kind: SlotKind, x: number, y: number): Promise<void>;
  resizeSlot(kind: SlotKind, w: number, h: number): Promise<void>;
  hideSlot(kind: SlotKind): Promise<void>;
  setSlotInteractive(kind: SlotKind, interactive: boolean): Promise<void>;
  setSlotCorner(kind: SlotKind, corner: number | null): Promise<void>;
  setHudBounds(bounds: PixelRect): Promise<void>;
  /** Runs a synchronisation pass, or joins the one running. */
  syncHud(): Promise<void>;
  /**
   * Deals with the overlay windows an earlier page of the main window left (the page reloaded): the layout
   * editor closes, and the HUD closes unless this page has slots for it, which then take it over.
   */
  settleLeftWindows(): Promise<void>;
  openOverlayEditor(area: PixelRect): Promise<void>;
  closeOverlayEditor(): Promise<void>;
}

export function createOverlayWindowManager(): OverlayWindowManager {
  const slots = new Map<SlotKind, HudSlot>();
  let bounds: PixelRect | null = null;
  // What the manager knows of the HUD window and last sent to it.
  let exists = false;
  // Null for a window whose state is not known: one that an earlier page of the main window left.
  let shown: boolean | null = false;
  let sentBounds: string | null = null;
  let sentLayout: string | null = null;
  let sentRects: string | null = null;
  let readyListener = false;

  let dirty = false;
  let running: Promise<void> | null = null;

  const forgetSent = () => {
    sentBounds = sentLayout = sentRects = null;
  };

  function syncHud(): Promise<void> {
    if (!isDesktopHost()) return Promise.resolve();
    dirty = true;
    running ??= (async () => {
      try {
        while (dirty) {
          dirty = false;
          await pass().catch(() => undefined);
        }
      } finally {
        running = null;
      }
    })();
    return running;
  }

  function layout(): HudLayout {
    const layoutSlots: HudLayout['slots'] = {};
    for (const [kind, slot] of slots) {
      layoutSlots[kind] =
        bounds && placed(slot)
          ? { x: slot.x - bounds.x, y: slot.y - bounds.y, w: slot.w, h: slot.h, visible: slot.visible }
          : hiddenSlot;
    }
    return { slots: layoutSlots };
  }

  function hitRects(): PixelRect[] {
    if (!bounds) return [];
    const rects: PixelRect[] = [];
    for (const slot of slots.values()) {
      if (!slot.visible || !placed(slot)) continue;
      if (slot.interactive) rects.push({ x: slot.x, y: slot.y, w: slot.w, h: slot.h });
      else if (slot.corner !== undefined) {
        rects.push({ x: slot.x + slot.w - slot.corner, y: slot.y, w: slot.corner, h: slot.corner });
      }
    }
    return rects;
  }

  async function listenForReadyHud(): Promise<void> {
    const shell = getShell();
    if (readyListener || !shell) return;
    readyListener = true;
    // A HUD page that loads again has lost its layout.
    await quietly(() =>
      shell.listen<OverlayReady>(overlayEvents.ready, (event) => {
        if (event.payload?.kind !== 'hud') return;
        sentLayout = null;
        void syncHud();
      }),
    );
  }

  // Answers whether a HUD window was already there: one an earlier page of the main window left (the page
  // reloaded). It is taken over as it is; its page may load again later, so the listener comes first.
  async function createHud(): Promise<boolean> {
    await listenForReadyHud();
    if (await windowExists(hudLabel)) return true;
    const area = bounds ? rounded(bounds) : { x: 0, y: 0, w: 800, h: 600 };
    await openWebviewWindow(hudLabel, {
      ...overlayWindowOptions('overlay.html?overlay=hud', overlayTitleMark + ' — HUD', area),
      focus: false,
      visible: false,
    });
    await quietly(() => windowOf(hudLabel).setIgnoreCursorEvents(true));
    await quietly(() => invokeHost('configure_overlay_window', { label: hudLabel, interactive: false }));
    return false;
  }

  async function pass(): Promise<void> {
    if (slots.size === 0) {
      if (await windowExists(hudLabel)) await quietly(() => windowOf(hudLabel).close());
      exists = shown = false;
      forgetSent();
      return;
    }
    if (!exists) {
      shown = (await createHud()) ? null : false;
      exists = true;
      forgetSent();
    }
    if (!(await windowExists(hudLabel))) {
      exists = false;
      return;
    }
    const hud = windowOf(hudLabel);
    if (bounds) {
      const area = rounded(bounds);
      const json = JSON.stringify(area);
      if (json !== sentBounds) {
        await placeWindow(hudLabel, area);
        sentBounds = json;
      }
    }
    const hudLayout = layout();
    const layoutJson = JSON.stringify(hudLayout);
    if (layoutJson !== sentLayout) {
      await quietly(() => emitToHud(overlayEvents.hudLayout, hudLayout));
      sentLayout = layoutJson;
    }
    const rects = hitRects();
    const rectsJson = JSON.stringify(rects);
    if (rectsJson !== sentRects) {
      // Remembered only once the host has them: a lost call is made again by the next pass.
      try {
        await invokeHost('set_overlay_hit_regions', { label: hudLabel, rects });
        sentRects = rectsJson;
      } catch {
        // Sent again next time.
      }
    }
    const wanted = bounds !== null && [...slots.values()].some((slot) => slot.visible);
    if (wanted && shown !== true) {
      await quietly(() => (isMacOS() ? invokeHost('show_overlay_window', { label: hudLabel }) : hud.show()));
      shown = true;
    } else if (!wanted && shown !== false) {
      await quietly(() => hud.hide());
      shown = false;
    }
  }

  // Changes a registered slot and synchronises; a kind that is not registered is left alone.
  function changeSlot(kind: SlotKind, change: (slot: HudSlot) => boolean | void): Promise<void> {
    const slot = isDesktopHost() ? slots.get(kind) : undefined;
    if (!slot || change(slot) === false) return Promise.resolve();
    return syncHud();
  }

  async function openOverlayEditor(area: PixelRect): Promise<void> {
    if (!isDesktopHost()) return;
    const where = rounded(area);
    const editor = windowOf(editorLabel);
    if (await windowExists(editorLabel)) {
      await placeWindow(editorLabel, where);
      await quietly(() => editor.show());
      await quietly(() => editor.setFocus());
      return;
    }
    await openWebviewWindow(editorLabel, {
      ...overlayWindowOptions('overlay.html?overlay=edit', 'Overlay Layout', where),
      focus: true,
      visible: true,
    });
    await quietly(() => invokeHost('configure_overlay_window', { label: editorLabel, interactive: true }));
    // The window manager may have placed the new window by its own rules.
    await placeWindow(editorLabel, where);
    await quietly(() => editor.setFocus());
  }

  async function closeOverlayEditor(): Promise<void> {
    if (!isDesktopHost()) return;
    if (await windowExists(editorLabel)) await quietly(() => windowOf(editorLabel).close());
  }

  return {
    registerSlot: (kind) => {
      if (!isDesktopHost()) return Promise.resolve();
      if (!slots.has(kind))
        slots.set(kind, { visible: false, x: NaN, y: NaN, w: NaN, h: NaN, interactive: false });
      return syncHud();
    },
    removeSlot: (kind) => {
      if (!isDesktopHost() || !slots.delete(kind)) return Promise.resolve();
      return syncHud();
    },
    placeSlot: (kind, x, y) =>
      changeSlot(kind, (slot) => {
        slot.x = Math.round(x);
        slot.y = Math.round(y);
        slot.visible = true;
      }),
    resizeSlot: (kind, w, h) =>
      changeSlot(kind, (slot) => {
        slot.w = Math.round(w);
        slot.h = Math.round(h);
      }),
    hideSlot: (kind) =>
      changeSlot(kind, (slot) => {
        slot.visible = false;
      }),
    setSlotInteractive: (kind, interactive) =>
      changeSlot(kind, (slot) => {
        slot.interactive = interactive;
      }),
    setSlotCorner: (kind, corner) =>
      changeSlot(kind, (slot) => {
        const next = corner ?? undefined;
        if (slot.corner === next) return false;
        slot.corner = next;
      }),
    setHudBounds: (next) => {
      if (!isDesktopHost() || (bounds && sameRect(bounds, next))) return Promise.resolve();
      bounds = { x: next.x, y: next.y, w: next.w, h: next.h };
      return slots.size > 0 ? syncHud() : Promise.resolve();
    },
    syncHud,
    settleLeftWindows: async () => {
      if (!isDesktopHost()) return;
      await syncHud();
      await closeOverlayEditor();
    },
    openOverlayEditor,
    closeOverlayEditor,
  };
}

const sameRect = (a: PixelRect, b: PixelRect) => a.x === b.x && a.y === b.y && a.w === b.w && a.h === b.h;

const notInHost = () => Promise.reject(new Error('not running in the desktop app'));

function invokeHost(command: string, args: Record<string, unknown>): Promise<unknown> {
  const shell = getShell();
  return shell ? shell.invoke(command, args) : notInHost();
}

function emitToHud(event: string, payload: unknown): Promise<void> {
  const shell = getShell();
  return shell ? shell.emitTo(hudLabel, event, payload) : notInHost();
}

/** The main window's one manager. */
export const overlayWindowManager = createOverlayWindowManager();
