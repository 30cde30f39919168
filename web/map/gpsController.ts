// The guidance controller of the desktop host's main window: it feeds the GPS session from the realtime map feed,
// the road network and the road alerts, speaks the prompts that fall due, sends the overlay's GPS view its
// payload, and carries out that view's commands.
import { createEffect, createMemo, on, onCleanup, untrack, type Accessor } from 'solid-js';
import { PermissionFlag, type PermissionName } from '../channels/permissions';
import { callKind, type CadCall } from '../dispatch/cadCallHelpers';
import type { Locale } from '../i18n/I18nProvider';
import { overlayEvents, type OverlayGps, type OverlayReady } from '../overlay/overlayEventBus';
import { ownPosition } from '../overlay/overlayPayloads';
import type { OverlayRealtimeSource } from '../overlay/overlaySources';
import type { ThemeStore } from '../preferences/ThemeProvider';
import { isFrame, num } from '../voice/realtime/fields';
import type { GpsSession } from './gpsSession';
import type { GpsVoicePack } from './gpsVoicePack';
import { GpsVoicePrompter, VOICE_TIMER_MS } from './gpsVoicePrompter';
import type { MapDestination } from './gpsRecords';
import { callAlerts } from './roadAlertModel';
import type { RoadNetworkStore } from './roadNetworkStore';

export type GpsPreferences = Pick<
  ThemeStore,
  | 'gpsOverlayEnabled'
  | 'gpsOverlayMode'
  | 'gpsOverlayTheme'
  | 'gpsOverlayAlways'
  | 'gpsOverlayTilt'
  | 'gpsOverlayHeadingUp'
  | 'gpsOverlayZoom'
  | 'gpsMapMerged'
  | 'gpsShowUnits'
  | 'gpsAutoReroute'
  | 'gpsVoice'
  | 'gpsVoiceVolume'
  | 'mapOverlayEnabled'
>;

export interface GpsControllerSources {
  session: GpsSession;
  realtime: Pick<
    OverlayRealtimeSource,
    'mapSelf' | 'players' | 'roadAlerts' | 'alarms' | 'subscribeMap' | 'unsubscribeMap'
  >;
  /** The member's game account id. */
  gameId: Accessor<string | null>;
  roads: Pick<RoadNetworkStore, 'network' | 'networkVersion'>;
  preferences: GpsPreferences;
  can(flag: PermissionName): boolean;
  locale: Accessor<Locale>;
  /** The display text of the acceptAltRoute bind, or null while it is unbound. */
  acceptAltRouteKey: Accessor<string | null>;
  voice: Pick<GpsVoicePack, 'loadVoicePack' | 'unloadVoicePack' | 'playPhrases'>;
  /** Calls `handler` with each payload of an overlay event while the controller lives. */
  listen<T>(event: string, handler: (payload: T) => void): void;
  /** Sends the overlay's GPS view its payload. */
  send(payload: OverlayGps): void;
}

export interface GpsControllerOptions {
  now?: () => number;
}

const LABEL_MAX = 80;

const sameFix = (a: { x: number; y: number } | null, b: { x: number; y: number } | null) =>
  a?.x === b?.x && a?.y === b?.y;

const alertKey = (alert: unknown) => (isFrame(alert) ? `${String(alert.id)}@${String(alert.expiresAt)}` : '');
const sameAlerts = (a: readonly unknown[], b: readonly unknown[]) =>
  a.length === b.length && a.every((alert, i) => alertKey(alert) === alertKey(b[i]));

/** The road alerts routing reckons with: the feed's, then those its CAD calls stand for. */
export function routingAlerts(roadAlerts: readonly unknown[], alarms: readonly unknown[]): unknown[] {
  const calls = alarms.filter(isFrame).flatMap((call: CadCall) => {
    const n = num(call.CallNumber);
    return n === undefined
      ? []
      : [{ n, kind: callKind(call), position: call.Position, since: num(call.StartedAt) }];
  });
  return [...roadAlerts, ...callAlerts(calls)];
}

/** A "navigate" command's destination, when its x and y are finite numbers. */
export function navigateDestination(command: {
  x?: unknown;
  y?: unknown;
  label?: unknown;
}): MapDestination | null {
  const { x, y, label } = command;
  if (typeof x !== 'number' || typeof y !== 'number' || !Number.isFinite(x) || !Number.isFinite(y))
    return null;
  const text = label === undefined || label === null ? '' : String(label);
  return { x, y, label: Array.from(text).slice(0, LABEL_MAX).join('') };
}

/** Starts the controller in the calling reactive scope; it stops with the scope. */
export function createGpsController(sources: GpsControllerSources, options: GpsControllerOptions = {}) {
  const { session, realtime, roads, preferences: prefs, voice } = sources;
  const now = options.now ?? Date.now;

  // --- the session's inputs -------------------------------------------------------------------------------------
  const position = createMemo(() => ownPosition(realtime, sources.gameId()), null, { equals: sameFix });
  const alerts = createMemo(() => routingAlerts(realtime.roadAlerts(), realtime.alarms()), [], {
    equals: sameAlerts,
  });
  const feedWanted = () => session.navigating() || (prefs.gpsOverlayEnabled() && prefs.gpsOverlayAlways());
  createEffect(() => {
    if (!feedWanted()) return;
    untrack(realtime.subscribeMap);
    onCleanup(realtime.unsubscribeMap);
  });
  createEffect(() => session.setAutoReroute(prefs.gpsAutoReroute()));
  createEffect(on(alerts, (list) => session.setRoadAlerts(list)));
  createEffect(() => {
    const fix = position();
    const network = roads.network();
    const version = roads.networkVersion();
    session.destination();
    alerts();
    session.updateGps(fix, network, version);
  });

  // --- the voice ------------------------------------------------------------------------------------------------
  const prompter = new GpsVoicePrompter();
  createEffect(() => {
    if (prefs.gpsVoice()) void voice.loadVoicePack(sources.locale() === 'en' ? 'en' : 'es');
    else voice.unloadVoicePack();
  });
  onCleanup(() => voice.unloadVoicePack());

  const prompt = () => {
    const progress = session.progress();
    const live = session.liveProgress(now());
    const route = session.route();
    const phrases = prompter.update({
      status: session.status(),
      routeId: route?.id ?? null,
      along: live?.along ?? progress?.s ?? null,
      next: live?.next ?? progress?.next ?? null,
      speedKmh: session.pose()?.speedKmh ?? 0,
      notice: session.notice(),
      offer: session.offer(),
      ahead: session.ahead(),
      now: now(),
    });
    if (phrases.length && prefs.gpsVoice()) voice.playPhrases(phrases, prefs.gpsVoiceVolume() / 100);
  };
  createEffect(
    on([session.progress, session.status, session.route, session.notice, session.offer, session.ahead], () =>
      untrack(prompt),
    ),
  );
  createEffect(() => {
    if (session.status() !== 'active' || !prefs.gpsVoice()) return;
    const timer = setInterval(prompt, VOICE_TIMER_MS);
    onCleanup(() => clearInterval(timer));
  });

  // --- the overlay ----------------------------------------------------------------------------------------------
  const payload = createMemo(() => gpsPayload(sources));
  const send = () => {
    if (prefs.gpsOverlayEnabled()) sources.send(payload());
  };
  createEffect(send);
  sources.listen<OverlayReady>(overlayEvents.ready, (ready) => {
    if (ready?.kind === 'gps') untrack(send);
  });
  sources.listen<{ type?: unknown; x?: unknown; y?: unknown; label?: unknown }>(
    overlayEvents.gpsCommand,
    (command) => {
      if (command?.type === 'cancel') session.cancelNavigation();
      else if (command?.type === 'accept-offer') session.acceptOffer();
      else if (command?.type === 'navigate') {
        const destination = navigateDestination(command);
        if (destination) session.startNavigation(destination);
      }
    },
  );
}

/** The GPS view's payload: the session's state with what the view needs to draw it. */
export function gpsPayload(sources: GpsControllerSources): OverlayGps {
  const { session, preferences: prefs, roads } = sources;
  const viewMap = sources.can(PermissionFlag.VIEW_MAP);
  const route = session.route();
  const progress = session.progress();
  const destination = session.destination();
  const offer = session.offer();
  return {
    mode: prefs.gpsMapMerged() && prefs.mapOverlayEnabled() && viewMap ? 'full' : prefs.gpsOverlayMode(),
    status: session.status(),
    me: session.pose(),
    route: route ? { id: route.id, points: route.points, limits: route.limits } : null,
    along: progress?.s ?? null,
    followRoute: progress !== null && progress.onRoute && progress.forward,
    maneuvers: route
      ? route.maneuvers.map(({ type, at, road, light, stop, exit, passes, lanes }) => ({
          type,
          at,
          road,
          light,
          stop,
          exit,
          passes,
          lanes,
        }))
      : null,
    places: (roads.network().places ?? []).map(({ name, x, y }) => ({ name, x, y })),
    dest: destination ? { x: destination.x, y: destination.y, label: destination.label } : null,
    destOffRoadM: route?.destOffRoadM ?? null,
    next: progress?.next ?? null,
    then: progress?.then ?? null,
    remaining: progress ? { distanceM: progress.remainingM, timeS: progress.remainingS } : null,
    view: {
      tilt: prefs.gpsOverlayTilt(),
      headingUp: prefs.gpsOverlayHeadingUp(),
      zoom: prefs.gpsOverlayZoom(),
      theme: prefs.gpsOverlayTheme(),
      units: prefs.gpsShowUnits() && viewMap,
    },
    alerts: sources.realtime.roadAlerts(),
    notice: session.notice(),
    offer: offer
      ? {
          deltaS: offer.deltaS,
          kind: offer.kind,
          label: offer.label,
          road: offer.road,
          key: sources.acceptAltRouteKey(),
        }
      : null,
    ahead: session.ahead(),
    roadVersion: roads.networkVersion(),
  };
}
