// The overlay's brain in the main window of the desktop host: which HUD slots exist, where the game is and
// where each slot goes over it (re-laid out on every "overlay:tick"), the payloads of the views, the alert
// cards, the overlay's requests and the layout editor. It reaches the HUD only through the window manager and
// the rest of the main window only through its `OverlaySources`.
import { createEffect, createMemo, createSignal, on, onCleanup, untrack } from 'solid-js';
import { PermissionFlag } from '../channels/permissions';
import { isDesktopHost } from '../platform/desktopHost';
import { getShell, type Unlisten } from '../shell/shell';
import { availableMonitors, primaryMonitor, type Monitor } from '../shell/window';
import { createOverlayAlerts } from './overlayAlerts';
import { editSet, saveEditItems } from './overlayEditSet';
import {
  mapCornerSide,
  overlayEvents,
  overlayTitleMark,
  sendOverlayAlertAck,
  sendOverlayBolo,
  sendOverlayEditInit,
  sendOverlayMap,
  sendOverlayResponding,
  sendOverlayStreet,
  sendOverlayVoice,
  slotKinds,
  type OverlayEditUpdate,
  type OverlayMapCommand,
  type OverlayReady,
  type PixelRect,
  type SlotKind,
} from './overlayEventBus';
import {
  applySavedPositions,
  placeFullscreen,
  placeOnMonitor,
  placeWindowed,
  slotSizes,
  type GameRect,
  type OverlaySizing,
  type SavedFractions,
  type SlotPositions,
  type SlotSizes,
} from './overlayLayout';
import {
  boloPayload,
  findCall,
  headingOf,
  miniMapPayload,
  ownPosition,
  respondingPayload,
  streetOf,
  voicePayload,
  type MapPoint,
} from './overlayPayloads';
import type { OverlaySources } from './overlaySources';
import { overlayWindowManager, type OverlayWindowManager } from './overlayWindowManager';

/** How long the controller keeps the slots while the game is away, before it removes them and waits. */
export const gameAwayMs = 120_000;
/** How long an unwanted card keeps its slot. */
export const cardIdleMs = 60_000;
/** How long the street card keeps its last street once the position names none. */
export const streetHoldMs = 20_000;
const monitorCacheMs = 5_000;
const boloRecheckMs = 15_000;
const mapRefreshMs = 3_000;
const tickFallbackMs = 100;
const fullscreenTolerance = 2;

type CardKind = 'street' | 'responding' | 'bolo';
const cardKinds: readonly CardKind[] = ['street', 'responding', 'bolo'];
const isCard = (kind: SlotKind): kind is CardKind => (cardKinds as readonly string[]).includes(kind);

/** The answer of the host's `foreground_window`. */
interface ForegroundWindow {
  title: string;
  app: string;
  x: number;
  y: number;
  width: number;
  height: number;
}

const isGameWindow = (window: ForegroundWindow | null): window is ForegroundWindow =>
  !!window && `${window.title}\n${window.app}`.toLowerCase().includes('roblox');
const isOverlayWindow = (window: ForegroundWindow | null) =>
  !!window && window.title.includes(overlayTitleMark);

interface Screen extends PixelRect {
  scale: number;
}
const screenOf = (monitor: Monitor): Screen => ({
  x: monitor.position.x,
  y: monitor.position.y,
  w: monitor.size.width,
  h: monitor.size.height,
  scale: monitor.scaleFactor || 1,
});
const holds = (screen: Screen, x: number, y: number) =>
  x >= screen.x && x < screen.x + screen.w && y >= screen.y && y < screen.y + screen.h;
const fillsScreen = (game: GameRect, screen: Screen) =>
  Math.abs(game.x - screen.x) <= fullscreenTolerance &&
  Math.abs(game.y - screen.y) <= fullscreenTolerance &&
  Math.abs(game.width - screen.w) <= fullscreenTolerance &&
  Math.abs(game.height - screen.h) <= fullscreenTolerance;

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
const forgetPlace = (record: SlotRecord) => {
  record.x = record.y = record.w = record.h = NaN;
};

interface GameMemory {
  rect: GameRect;
  scale: number;
  fullscreen: boolean;
}

export interface OverlayControllerOptions {
  manager?: OverlayWindowManager;
  now?: () => number;
}

/** Starts the controller in the calling reactive scope; it stops with the scope or with the returned call. */
export function createOverlayController(sources: OverlaySources, options: OverlayControllerOptions = {}) {
  const manager = options.manager ?? overlayWindowManager;
  const now = options.now ?? Date.now;
  const { preferences: prefs, realtime, voice, t } = sources;
  const inHost = isDesktopHost();
  const shell = getShell();

  // --- wishes ---------------------------------------------------------------------------------------------------
  const [expanded, setExpanded] = createSignal(false);
  const [searchOpen, setSearchOpen] = createSignal(false);
  const navigating = sources.navigating;
  const mapWish = () => prefs.mapOverlayEnabled() && sources.can(PermissionFlag.VIEW_MAP);
  const merged = () =>
    inHost && prefs.gpsOverlayEnabled() && (prefs.gpsMapMerged() || prefs.gpsMapInGps()) && mapWish();
  const gpsFrame = () => merged() && prefs.gpsMapInGps();
  const gpsWish = () => inHost && prefs.gpsOverlayEnabled() && !merged();
  const gpsShown = () =>
    navigating() || (prefs.gpsOverlayAlways() && prefs.gpsOverlayMode() !== 'directions');
  const gpsUnitsWish = () =>
    inHost &&
    prefs.gpsOverlayEnabled() &&
    prefs.gpsShowUnits() &&
    sources.can(PermissionFlag.VIEW_MAP) &&
    gpsShown();
  const mapInteractive = () => prefs.mapOverlayInteractive() || (merged() && (navigating() || searchOpen()));

  const position = createMemo<MapPoint | null>(() => ownPosition(realtime, sources.gameId()), null, {
    equals: (a, b) => a?.x === b?.x && a?.y === b?.y,
  });

  // --- card payloads --------------------------------------------------------------------------------------------
  const [street, setStreet] = createSignal(streetOf(null, sources.areas));
  let heldStreet: ReturnType<typeof streetOf> = null;
  let streetLostAt: number | null = null;
  let streetTimer: ReturnType<typeof setTimeout> | undefined;
  function readStreet() {
    clearTimeout(streetTimer);
    const current = streetOf(realtime.mapSelf(), sources.areas);
    if (current) {
      heldStreet = current;
      streetLostAt = null;
      setStreet(current);
      return;
    }
    if (!heldStreet) return setStreet(null);
    streetLostAt ??= now();
    const left = streetLostAt + streetHoldMs - now();
    if (left > 0) {
      setStreet(heldStreet);
      streetTimer = setTimeout(readStreet, left + 50);
      return;
    }
    heldStreet = null;
    streetLostAt = null;
    setStreet(null);
  }
  createEffect(on(realtime.mapSelf, () => untrack(readStreet)));

  const responding = createMemo(() => respondingPayload(realtime, sources.areas, position(), t));
  const [boloClock, setBoloClock] = createSignal(now());
  const boloTimer = setInterval(() => setBoloClock(now()), boloRecheckMs);
  const bolo = createMemo(() => {
    boloClock();
    return boloPayload(realtime.bolos(), now());
  });

  const cardPayloads = { street, responding, bolo };
  const cardSenders = { street: sendOverlayStreet, responding: sendOverlayResponding, bolo: sendOverlayBolo };
  const cardSwitches: Record<CardKind, () => boolean> = {
    street: prefs.streetOverlayEnabled,
    responding: prefs.respondingOverlayEnabled,
    bolo: prefs.boloOverlayEnabled,
  };
  const canSeeBolos = () => sources.can(PermissionFlag.VIEW_BOLO) || sources.can(PermissionFlag.MANAGE_BOLO);

  const wished = (kind: SlotKind): boolean => {
    switch (kind) {
      case 'voice':
        return prefs.overlayEnabled() && voice.inChannel();
      case 'map':
        return mapWish();
      case 'alert':
        return prefs.alertOverlayEnabled();
      case 'gps':
        return gpsWish();
      case 'bolo':
        return cardSwitches.bolo() && canSeeBolos() && bolo() !== null;
      default:
        return cardSwitches[kind]() && cardPayloads[kind]() !== null;
    }
  };
  const toShow = (kind: SlotKind) => wished(kind) && (kind !== 'gps' || gpsShown());

  // --- slot records and game memory -----------------------------------------------------------------------------
  const records = Object.fromEntries(slotKinds.map((kind) => [kind, freshRecord()])) as Record<
    SlotKind,
    SlotRecord
  >;
  let waitingForGame = true;
  let foregroundUnavailable = false;
  let game: GameMemory | null = null;
  let gameSeenAt = now();
  let editing = false;
  let editArea: PixelRect | null = null;
  let editScale = 1;
  let disposed = false;

  const sentCards: Record<CardKind, string | undefined> = {
    street: undefined,
    responding: undefined,
    bolo: undefined,
  };
  function sendCard(kind: CardKind, force: boolean) {
    if (!records[kind].registered) return;
    const payload = cardPayloads[kind]();
    const json = JSON.stringify(payload);
    if (!force && json === sentCards[kind]) return;
    sentCards[kind] = json;
    void (cardSenders[kind] as (value: typeof payload) => Promise<void>)(payload);
  }
  for (const kind of cardKinds) {
    createEffect(
      on(cardPayloads[kind] as () => unknown, () => {
        sendCard(kind, false);
        void syncSlots();
      }),
    );
  }

  interface Cache<T> {
    value: T | undefined;
    at: number;
  }
  const primaryCache: Cache<Screen | null> = { value: undefined, at: -Infinity };
  const monitorsCache: Cache<Screen[]> = { value: undefined, at: -Infinity };
  // A monitor query is asked again after 5 s; one that fails keeps the value it had.
  async function cached<T>(cache: Cache<T>, load: () => Promise<T>): Promise<T | undefined> {
    if (cache.value !== undefined && now() - cache.at < monitorCacheMs) return cache.value;
    try {
      cache.value = await load();
      cache.at = now();
    } catch {
      // Kept as it was.
    }
    return cache.value;
  }
  const primary = async () =>
    (await cached(primaryCache, async () => {
      const monitor = await primaryMonitor();
      return monitor ? screenOf(monitor) : null;
    })) ?? null;
  const monitorAt = async (x: number, y: number) =>
    (await cached(monitorsCache, async () => (await availableMonitors()).map(screenOf)))?.find((screen) =>
      holds(screen, x, y),
    ) ?? null;

  async function lookForeground(): Promise<ForegroundWindow | null> {
    if (foregroundUnavailable || !shell) return null;
    try {
      return (await shell.invoke<ForegroundWindow | null>('foreground_window')) ?? null;
    } catch {
      // This host cannot tell the foreground window: the overlay goes on the primary monitor from now on.
      foregroundUnavailable = true;
      return null;
    }
  }

  /** The game in the foreground, with its monitor's scale and whether it fills that monitor. */
  async function gameOf(window: ForegroundWindow): Promise<GameMemory> {
    const rect = { x: window.x, y: window.y, width: window.width, height: window.height };
    const screen = (await monitorAt(rect.x + rect.width / 2, rect.y + rect.height / 2)) ?? (await primary());
    return { rect, scale: screen?.scale ?? 1, fullscreen: screen !== null && fillsScreen(rect, screen) };
  }

  const sizing = (): OverlaySizing => ({
    mapSizePct: prefs.mapOverlaySize(),
    gpsSizePct: prefs.gpsOverlaySize(),
    gpsMode: prefs.gpsOverlayMode(),
    voiceScale: prefs.voiceOverlayScale(),
    alertScale: prefs.alertOverlayScale(),
    streetScale: prefs.streetOverlayScale(),
    respondingScale: prefs.respondingOverlayScale(),
    boloScale: prefs.boloOverlayScale(),
  });
  const saved = (): SavedFractions => ({
    voice: prefs.voiceOverlayPos(),
    map: prefs.mapOverlayPos(),
    alert: prefs.alertOverlayPos(),
    gps: prefs.gpsOverlayPos(),
    street: prefs.streetOverlayPos(),
    responding: prefs.respondingOverlayPos(),
    bolo: prefs.boloOverlayPos(),
  });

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
    if (!inHost || editing || disposed) return Promise.resolve();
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
      foreground = await lookForeground();
      if (!foregroundUnavailable && !isGameWindow(foreground)) return;
      waitingForGame = false;
      gameSeenAt = now();
    }

    // 2. The four fixed slots follow their wishes.
    for (const kind of ['voice', 'map', 'alert', 'gps'] as const) {
      if (wished(kind) && !records[kind].registered) await register(kind);
      else if (!wished(kind) && records[kind].registered) await remove(kind);
    }
    if (records.map.registered) {
      await setInteractive('map', mapInteractive());
      await setCorner('map', merged() ? Math.round(mapCornerSide * (game?.scale ?? 1)) : null);
    }
    if (records.gps.registered) {
      await setInteractive('gps', true);
      if (!gpsShown() && records.gps.shown) await hide('gps');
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
    if (foreground === undefined) foreground = await lookForeground();
    const main = await primary();
    let scale = main?.scale ?? 1;
    let placed: { positions: SlotPositions; area: PixelRect } | null = null;
    let sizes: SlotSizes;
    const overGame = isGameWindow(foreground)
      ? await gameOf(foreground)
      : isOverlayWindow(foreground)
        ? game
        : null;
    if (!foregroundUnavailable && overGame) {
      game = overGame;
      gameSeenAt = now();
      scale = overGame.scale;
      sizes = slotSizes(sizing(), scale, overGame.rect, expanded());
      const place = overGame.fullscreen ? placeFullscreen : placeWindowed;
      const { x, y, width, height } = overGame.rect;
      placed = { positions: place(overGame.rect, sizes, scale), area: { x, y, w: width, h: height } };
    } else {
      sizes = slotSizes(sizing(), scale, null, expanded());
      if (foregroundUnavailable && main)
        placed = { positions: placeOnMonitor(main, sizes, scale), area: main };
    }

    // 5. Saved places replace the defaults; the mini map may sit in the GPS's place or fill the middle.
    let positions: SlotPositions | null = null;
    if (placed) {
      const { area } = placed;
      positions = applySavedPositions(placed.positions, area, sizes, saved());
      if (gpsFrame() && !expanded()) {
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

  // --- the voice and mini-map payloads ---------------------------------------------------------------------------
  let sentVoice: string | undefined;
  function sendVoice(force: boolean) {
    const payload = voicePayload(voice, prefs.voiceOverlayShowChannel(), t);
    const json = JSON.stringify(payload);
    if (!force && json === sentVoice) return;
    sentVoice = json;
    void sendOverlayVoice(payload);
  }
  createEffect(() => {
    if (wished('voice')) sendVoice(false);
  });

  const [selfHeading, setSelfHeading] = createSignal<number | null>(null);
  let lastOwn: MapPoint | null = null;
  createEffect(
    on(position, (current) => {
      if (current && lastOwn) {
        const heading = headingOf(lastOwn, current);
        if (heading !== null) setSelfHeading(heading);
      }
      lastOwn = current;
    }),
  );
  let sentMap: string | undefined;
  function sendMap(force: boolean) {
    const payload = miniMapPayload({
      realtime,
      areas: sources.areas,
      t,
      team: sources.team(),
      teamOnly: prefs.teamCallsOnly(),
      gameId: sources.gameId(),
      compass: prefs.mapOverlayCompass(),
      interactive: mapInteractive(),
      follow: prefs.mapOverlayFollow(),
      followZoom: prefs.mapOverlayFollowZoom(),
      expanded: expanded(),
      selfMarker: prefs.selfMarker(),
      selfHeading: selfHeading(),
      merged: merged(),
      gpsFrame: gpsFrame(),
    });
    const json = JSON.stringify(payload);
    if (!force && json === sentMap) return;
    sentMap = json;
    void sendOverlayMap(payload);
  }
  createEffect(() => {
    if (mapWish() || gpsUnitsWish()) sendMap(false);
  });

  // --- the map feed -----------------------------------------------------------------------------------------------
  // A memo: a second user of the feed switching on or off is no change of need, and would otherwise give the
  // feed back and ask for it again, emptying what it had brought.
  const needsFeed = createMemo(
    () =>
      mapWish() ||
      gpsUnitsWish() ||
      prefs.alertOverlayEnabled() ||
      prefs.eventSoundsEnabled() ||
      prefs.proximityAlertsEnabled() ||
      (inHost && (prefs.streetOverlayEnabled() || prefs.respondingOverlayEnabled())),
  );
  createEffect(
    on(needsFeed, (needed) => {
      if (!needed) return;
      realtime.subscribeMap();
      // The first answer may come back empty while the service warms up: ask again until it has something.
      const refresh = setInterval(() => {
        if (realtime.players().length > 0 || realtime.alarms().length > 0) clearInterval(refresh);
        else realtime.refreshMap();
      }, mapRefreshMs);
      onCleanup(() => {
        clearInterval(refresh);
        realtime.unsubscribeMap();
      });
    }),
  );

  createOverlayAlerts(sources, { position, now });

  // --- requests from the overlay ----------------------------------------------------------------------------------
  const editKinds = (): SlotKind[] => {
    const kinds: SlotKind[] = ['voice'];
    if (!prefs.gpsMapInGps()) kinds.push('map');
    kinds.push('alert');
    if (inHost && (!merged() || prefs.gpsMapInGps())) kinds.push('gps');
    return [...kinds, ...cardKinds.filter((kind) => cardSwitches[kind]())];
  };
  function sendEditSet() {
    if (!editArea) return;
    void sendOverlayEditInit(
      editSet({
        area: editArea,
        scale: editScale,
        sizing: sizing(),
        saved: saved(),
        kinds: editKinds(),
        label: (kind) => t(`overlay.edit.${kind}`),
      }),
    );
  }

  function onReady(ready: OverlayReady | null) {
    const kind = ready?.kind;
    if (kind === 'edit') sendEditSet();
    else if (kind === 'gps' || kind === 'hud') return;
    else if (kind === 'street' || kind === 'responding' || kind === 'bolo') sendCard(kind, true);
    else if (kind === 'map') sendMap(true);
    else sendVoice(true);
  }

  function onMapCommand(command: OverlayMapCommand | null) {
    if (command?.type === 'search') {
      setSearchOpen(command.open === true);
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
    if (!mapWish() || !records.map.shown) return;
    const detail = (event as CustomEvent).detail;
    const next = detail === 'toggle' ? !expanded() : detail === 'hold';
    if (next === expanded()) return;
    setExpanded(next);
    void syncSlots();
  }

  async function openEditor() {
    if (editing) return;
    editing = true;
    const foreground = await lookForeground();
    let target: GameMemory | null = isGameWindow(foreground) ? await gameOf(foreground) : game;
    if (!target) {
      const main = await primary();
      if (main)
        target = {
          rect: { x: main.x, y: main.y, width: main.w, height: main.h },
          scale: main.scale,
          fullscreen: true,
        };
    }
    if (!target || disposed) {
      editing = false;
      return;
    }
    const { x, y, width, height } = target.rect;
    editArea = { x, y, w: width, h: height };
    editScale = target.scale;
    await hideAll();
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
    for (const kind of slotKinds) {
      forgetPlace(records[kind]);
      records[kind].shown = false;
    }
    await syncSlots();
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
    void listen<OverlayEditUpdate | null>(overlayEvents.editUpdate, onEditUpdate).catch(() => undefined);
    void listen(overlayEvents.editClose, () => void closeEditor()).catch(() => undefined);
  }
  const onEditOverlay = () => void openEditor();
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
    clearInterval(boloTimer);
    clearTimeout(streetTimer);
    window.removeEventListener('tolvo:map-expand', onMapExpand);
    window.removeEventListener('tolvo:edit-overlay', onEditOverlay);
    document.removeEventListener('visibilitychange', onVisible);
    for (const kind of slotKinds) if (records[kind].registered) void manager.removeSlot(kind);
    void manager.closeOverlayEditor();
  }
  onCleanup(dispose);

  return { syncSlots, dispose };
}
