// The HUD layout editor: opened over the game (or the primary monitor when no game has been seen) with every
// slot the member may place, it saves the places the member drags to, resets them on request, and on closing
// hands the slots back to be placed anew.
import { cardKinds, type CardKind } from './overlayCards';
import { editSet, saveEditItems } from './overlayEditSet';
import {
  sendOverlayEditInit,
  type OverlayEditUpdate,
  type PixelRect,
  type SlotKind,
} from './overlayEventBus';
import type { Placement } from './overlayLayout';
import type { OverlaySources } from './overlaySources';
import type { OverlayWindowManager } from './overlayWindowManager';
import type { OverlayWishes } from './overlayWishes';
import { isGameWindow, type GameFinder, type GameMemory } from './gameWindow';
import type { createOverlaySlots } from './overlaySlots';

export interface OverlayLayoutEditorParts {
  sources: OverlaySources;
  manager: OverlayWindowManager;
  inHost: boolean;
  wishes: OverlayWishes;
  finder: GameFinder;
  slots: ReturnType<typeof createOverlaySlots>;
  cardSwitches: Record<CardKind, () => boolean>;
  disposed(): boolean;
}

export function createOverlayLayoutEditor(parts: OverlayLayoutEditorParts) {
  const { sources, manager, inHost, wishes, finder, slots } = parts;
  const { preferences: prefs, t } = sources;
  let editing = false;
  let editArea: PixelRect | null = null;
  let editScale = 1;
  let editPlacement: Placement = 'windowed';

  const editKinds = (): SlotKind[] => {
    const kinds: SlotKind[] = ['voice'];
    if (!prefs.gpsMapInGps()) kinds.push('map');
    kinds.push('alert');
    if (inHost && (!wishes.merged() || prefs.gpsMapInGps())) kinds.push('gps');
    return [...kinds, ...cardKinds.filter((kind) => parts.cardSwitches[kind]())];
  };
  function sendEditSet() {
    if (!editArea) return;
    void sendOverlayEditInit(
      editSet({
        area: editArea,
        scale: editScale,
        placement: editPlacement,
        sizing: wishes.sizing(),
        saved: wishes.saved(),
        kinds: editKinds(),
        label: (kind) => t(`overlay.edit.${kind}`),
      }),
    );
  }

  async function openEditor() {
    if (editing) return;
    editing = true;
    const foreground = await finder.lookForeground();
    let target: GameMemory | null = isGameWindow(foreground)
      ? await finder.gameOf(foreground)
      : slots.lastGame();
    // The boxes start where the HUD puts its slots: over the game as it is shown, else over the primary monitor.
    let placement: Placement = target?.fullscreen ? 'fullscreen' : 'windowed';
    if (!target) {
      const main = await finder.primary();
      placement = 'monitor';
      if (main)
        target = {
          rect: { x: main.x, y: main.y, width: main.w, height: main.h },
          scale: main.scale,
          fullscreen: true,
        };
    }
    if (!target || parts.disposed()) {
      editing = false;
      return;
    }
    const { x, y, width, height } = target.rect;
    editArea = { x, y, w: width, h: height };
    editScale = target.scale;
    editPlacement = placement;
    await slots.hideAll();
    await manager.openOverlayEditor(editArea);
  }

  function onEditUpdate(update: OverlayEditUpdate | null) {
    if (!editing || !editArea || !update) return;
    if (update.reset) {
      prefs.resetOverlayLayout();
      sendEditSet();
      return;
    }
    saveEditItems(update.items ?? [], editArea, editScale, prefs, inHost);
  }

  async function closeEditor() {
    if (!editing) return;
    editing = false;
    await manager.closeOverlayEditor();
    slots.forgetPlaces();
    await slots.syncSlots();
  }

  return { editing: () => editing, sendEditSet, openEditor, onEditUpdate, closeEditor };
}
