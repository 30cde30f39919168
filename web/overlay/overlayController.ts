// The overlay's brain in the main window of the desktop host: which HUD slots exist, where the game is and
// where each slot goes over it (re-laid out on every "overlay:tick"), the payloads of the views, the alert
// cards, the overlay's requests and the layout editor. It reaches the HUD only through the window manager and
// the rest of the main window only through its `OverlaySources`. Each of those jobs is a part of its own that
// this file joins.
import { createEffect, createMemo, on, onCleanup } from 'solid-js';
import { isDesktopHost } from '../platform/desktopHost';
import { getShell, type Unlisten } from '../shell/shell';
import { createGameFinder } from './gameWindow';
import { createOverlayAlerts } from './overlayAlerts';
import { cardKinds, createOverlayCards } from './overlayCards';
import {
  overlayEvents,
  sendOverlayAlertAck,
  type OverlayEditUpdate,
  type OverlayMapCommand,
  type OverlayReady,
} from './overlayEventBus';
import { createOverlayLayoutEditor } from './overlayLayoutEditor';
import { findCall, ownPosition, type MapPoint } from './overlayPayloads';
import { createOverlaySlots } from './overlaySlots';
import type { OverlaySources } from './overlaySources';
import { createOverlayViewFeeds } from './overlayViewFeeds';
import { overlayWindowManager, type OverlayWindowManager } from './overlayWindowManager';
import { createOverlayWishes } from './overlayWishes';

const tickFallbackMs = 100;

export interface OverlayControllerOptions {
  manager?: OverlayWindowManager;
  now?: () => number;
}

/** Starts the controller in the calling reactive scope; it stops with the scope or with the returned call. */
export function createOverlayController(sources: OverlaySources, options: OverlayControllerOptions = {}) {
  const manager = options.manager ?? overlayWindowManager;
  const now = options.now ?? Date.now;
  const { realtime } = sources;
  const inHost = isDesktopHost();
  const shell = getShell();
  let disposed = false;

  const position = createMemo<MapPoint | null>(() => ownPosition(realtime, sources.gameId()), null, {
    equals: (a, b) => a?.x === b?.x && a?.y === b?.y,
  });
  const cards = createOverlayCards({
    sources,
    now,
    position,
    isRegistered: (kind) => slots.isRegistered(kind),
  });
  const wishes = createOverlayWishes({ sources, inHost, cardWanted: cards.wanted });
  const finder = createGameFinder(shell, now);
  const slots = createOverlaySlots({
    manager,
    now,
    inHost,
    wishes,
    finder,
    sendCard: cards.send,
    paused: () => editor.editing() || disposed,
  });
  const { syncSlots } = slots;
  const editor = createOverlayLayoutEditor({
    sources,
    manager,
    inHost,
    wishes,
    finder,
    slots,
    cardSwitches: cards.switches,
    disposed: () => disposed,
  });

  for (const kind of cardKinds) {
    createEffect(
      on(cards.payloads[kind] as () => unknown, () => {
        cards.send(kind, false);
        void syncSlots();
      }),
    );
  }
  const views = createOverlayViewFeeds({ sources, inHost, wishes, position });
  createOverlayAlerts(sources, { position, now });

  // --- requests from the overlay ----------------------------------------------------------------------------------
  function onReady(ready: OverlayReady | null) {
    const kind = ready?.kind;
    if (kind === 'edit') editor.sendEditSet();
    else if (kind === 'gps' || kind === 'hud') return;
    else if (kind === 'street' || kind === 'responding' || kind === 'bolo') cards.send(kind, true);
    else if (kind === 'map') views.sendMap(true);
    else views.sendVoice(true);
  }

  function onMapCommand(command: OverlayMapCommand | null) {
    if (command?.type === 'search') {
      wishes.setSearchOpen(command.open === true);
      void syncSlots();
      return;
    }
    if (command?.type !== 'respond' || !Number.isInteger(command.callNumber)) return;
    const call = findCall(realtime.alarms(), command.callNumber);
    if (!call) return;
    const started = sources.respondToCall(call);
    sources.toast(started ? 'success' : 'info', started ? 'respond.started' : 'respond.stopped', {
      call: command.callNumber,
    });
    if (started) void sendOverlayAlertAck(command.callNumber);
  }

  function onMapExpand(event: Event) {
    if (!wishes.mapWish() || !slots.isShown('map')) return;
    const detail = (event as CustomEvent).detail;
    const next = detail === 'toggle' ? !wishes.expanded() : detail === 'hold';
    if (next === wishes.expanded()) return;
    wishes.setExpanded(next);
    void syncSlots();
  }

  // --- listening ------------------------------------------------------------------------------------------------
  const unlistens: Unlisten[] = [];
  let tickFallback: ReturnType<typeof setInterval> | undefined;
  const listen = <T>(event: string, handler: (payload: T) => void) =>
    shell!
      .listen<T>(event, (message) => handler(message.payload))
      .then((stop) => {
        if (disposed) stop();
        else unlistens.push(stop);
      });
  if (shell && inHost) {
    listen(overlayEvents.tick, () => void syncSlots()).catch(() => {
      console.warn('overlay tick unavailable, falling back to a timer');
      if (!disposed) tickFallback = setInterval(() => void syncSlots(), tickFallbackMs);
    });
    void listen<OverlayReady | null>(overlayEvents.ready, onReady).catch(() => undefined);
    void listen<OverlayMapCommand | null>(overlayEvents.mapCommand, onMapCommand).catch(() => undefined);
    void listen<OverlayEditUpdate | null>(overlayEvents.editUpdate, editor.onEditUpdate).catch(
      () => undefined,
    );
    void listen(overlayEvents.editClose, () => void editor.closeEditor()).catch(() => undefined);
  }
  const onEditOverlay = () => void editor.openEditor();
  const onVisible = () => {
    if (document.visibilityState === 'visible') void syncSlots();
  };
  window.addEventListener('tolvo:map-expand', onMapExpand);
  window.addEventListener('tolvo:edit-overlay', onEditOverlay);
  document.addEventListener('visibilitychange', onVisible);

  function dispose() {
    if (disposed) return;
    disposed = true;
    for (const stop of unlistens.splice(0)) stop();
    clearInterval(tickFallback);
    cards.dispose();
    window.removeEventListener('tolvo:map-expand', onMapExpand);
    window.removeEventListener('tolvo:edit-overlay', onEditOverlay);
    document.removeEventListener('visibilitychange', onVisible);
    slots.removeAll();
    void manager.closeOverlayEditor();
  }
  onCleanup(dispose);

  return { syncSlots, dispose };
}
