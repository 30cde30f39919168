// Overlay sources over plain signals, for tests: every input is a value the test sets, and every request the
// controller makes (sounds, toasts, responding, map feed calls) is recorded.
import { createSignal, type Accessor, type Setter } from 'solid-js';
import type { PermissionName } from '../channels/permissions';
import type { CadCall } from '../dispatch/cadCallHelpers';
import { nearAreaText, pointInPolygon, type MapArea, type MapRegion } from '../map/mapAreas';
import { preferenceTable, type PreferenceName } from '../preferences/preferenceTable';
import type { MapSelf } from '../voice/realtime/chatStore';
import type { Frame } from '../voice/realtime/fields';
import type { LostSignal } from '../voice/realtime/mapFeed';
import type { VoiceParticipant } from '../voice/realtime/presence';
import type { OverlayPreferences, OverlaySources } from './overlaySources';

/** A settable signal: read it by calling, set it with `.set`. */
type Value<T> = Accessor<T> & { set: Setter<T> };
function value<T>(initial: T): Value<T> {
  const [read, write] = createSignal<T>(initial);
  return Object.assign(read, { set: write });
}

// The preferences the controller reads, at their stored defaults, with plain setters.
export function fakePreferences(onReset: () => void = () => undefined): OverlayPreferences {
  const store: Record<string, unknown> = {};
  for (const [name, preference] of Object.entries(preferenceTable)) {
    const [read, write] = createSignal<unknown>(preference.rule.read(null));
    store[name] = read;
    store['set' + name[0].toUpperCase() + name.slice(1)] = (next: unknown) =>
      write(() =>
        'limit' in preference && preference.limit
          ? (preference.limit as (v: unknown) => unknown)(next)
          : next,
      );
  }
  store.resetOverlayLayout = () => {
    for (const kind of ['Voice', 'Map', 'Alert', 'Gps', 'Street', 'Responding', 'Bolo'])
      (store[`set${kind}OverlayPos`] as (v: null) => void)(null);
    onReset();
  };
  return store as unknown as OverlayPreferences;
}

export interface SoundPlayed {
  sound: 'event' | 'zone' | 'qrr' | 'bolo';
  name?: string;
  volume: number;
}

export function createFakeOverlaySources() {
  const rights = value<PermissionName[]>([]);
  const regions = value<MapRegion[]>([]);
  const zones = value<MapArea[]>([]);
  const sounds: SoundPlayed[] = [];
  const toasts: { kind: string; key: string; params: Record<string, string | number> }[] = [];
  const responded: CadCall[] = [];
  const alerted: number[] = [];
  const feed = { subscribes: 0, unsubscribes: 0, refreshes: 0 };
  const fake = {
    channelName: value<string | null>('Patrulla'),
    inChannel: value(true),
    participants: value<VoiceParticipant[]>([]),
    speakingFresh: value(false),
    speakingIds: value<ReadonlySet<string>>(new Set()),
    localSpeaking: value(false),
    transmitting: value(false),
    muted: value(false),
    deafened: value(false),
    whisperingTo: value<string[]>([]),
    whisperingToUsers: value<string[]>([]),
    whisperPrivate: value(false),
    inputMode: value<'vad' | 'ptt'>('ptt'),
    me: value<{ userId: string } | null>({ userId: 'u1' }),
    players: value<Frame[]>([]),
    alarms: value<unknown[]>([]),
    lostSignals: value<LostSignal[]>([]),
    profileNames: value<unknown>({}),
    mapSelf: value<MapSelf | null>(null),
    qrrs: value<unknown[]>([]),
    roadAlerts: value<unknown[]>([]),
    dutyStatuses: value<Record<string, Frame>>({}),
    bolos: value<Frame[]>([]),
    team: value<string | null>('police'),
    gameId: value<string | null>('r1'),
    inDispatchChannel: value(false),
    navigating: value(false),
    respondKeyName: value<string | null>(null),
    rights,
    regions,
    zones,
    sounds,
    toasts,
    responded,
    alerted,
    feed,
    /** What `respondToCall` answers. */
    respondAnswer: true,
    layoutResets: 0,
  };
  const preferences = fakePreferences(() => void fake.layoutResets++);
  const set = <K extends PreferenceName>(name: K, next: unknown) =>
    (preferences as unknown as Record<string, (v: unknown) => void>)[
      'set' + name[0].toUpperCase() + name.slice(1)
    ](next);

  const sources: OverlaySources = {
    voice: {
      channelName: fake.channelName,
      participants: fake.participants,
      speakingFresh: fake.speakingFresh,
      speakingIds: fake.speakingIds,
      localSpeaking: fake.localSpeaking,
      transmitting: fake.transmitting,
      muted: fake.muted,
      deafened: fake.deafened,
      whisperingTo: fake.whisperingTo,
      whisperingToUsers: fake.whisperingToUsers,
      whisperPrivate: fake.whisperPrivate,
      inputMode: fake.inputMode,
      inChannel: fake.inChannel,
    },
    realtime: {
      me: fake.me,
      players: fake.players,
      alarms: fake.alarms,
      lostSignals: fake.lostSignals,
      profileNames: fake.profileNames,
      mapSelf: fake.mapSelf,
      qrrs: fake.qrrs,
      roadAlerts: fake.roadAlerts,
      dutyStatuses: fake.dutyStatuses,
      bolos: fake.bolos,
      callMaxAgeS: () => 180,
      subscribeMap: () => void feed.subscribes++,
      unsubscribeMap: () => void feed.unsubscribes++,
      refreshMap: () => void feed.refreshes++,
    },
    preferences,
    can: (flag) => rights().includes(flag),
    team: fake.team,
    gameId: fake.gameId,
    inDispatchChannel: fake.inDispatchChannel,
    navigating: fake.navigating,
    respondKeyName: fake.respondKeyName,
    t: (key, params) => (params ? `${key} ${JSON.stringify(params)}` : key),
    toast: (kind, key, params) => void toasts.push({ kind, key, params }),
    sounds: {
      playEventSound: (text, _teams, volume) => void sounds.push({ sound: 'event', name: text, volume }),
      playZoneSound: (name, volume) => void sounds.push({ sound: 'zone', name, volume }),
      playQrr: (volume) => void sounds.push({ sound: 'qrr', volume }),
      playBolo: (volume) => void sounds.push({ sound: 'bolo', volume }),
    },
    respondToCall: (call) => {
      responded.push(call);
      return fake.respondAnswer;
    },
    rememberAlertedCall: (callNumber) => void alerted.push(callNumber),
    areas: {
      mapZones: zones,
      pointInPolygon,
      nearArea: (x, y) => nearAreaText(regions(), x, y),
    },
  };
  return { sources, fake, set };
}
