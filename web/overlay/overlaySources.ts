// Everything the overlay controller reads or asks of the rest of the main window, behind one interface: the
// adapter in overlaySourcesAdapter.ts serves it from the real stores, fakeOverlaySources.ts from plain signals.
import type { Accessor } from 'solid-js';
import type { PermissionName } from '../channels/permissions';
import type { CadCall } from '../dispatch/cadCallHelpers';
import type { MapArea, Corner } from '../map/mapAreas';
import type { ThemeStore } from '../preferences/ThemeProvider';
import type { MapSelf } from '../voice/realtime/chatStore';
import type { Frame } from '../voice/realtime/fields';
import type { LostSignal } from '../voice/realtime/mapFeed';
import type { VoiceParticipant } from '../voice/realtime/presence';

export interface OverlayVoiceSource {
  channelName: Accessor<string | null>;
  /** Who the realtime store lists in the current channel. */
  participants: Accessor<VoiceParticipant[]>;
  /** While true, `speakingIds` is the voice engine's own fresh reading of who speaks. */
  speakingFresh: Accessor<boolean>;
  speakingIds: Accessor<ReadonlySet<string>>;
  /** The member's own voice as the engine reads it. */
  localSpeaking: Accessor<boolean>;
  transmitting: Accessor<boolean>;
  muted: Accessor<boolean>;
  deafened: Accessor<boolean>;
  whisperingTo: Accessor<string[]>;
  whisperingToUsers: Accessor<string[]>;
  whisperPrivate: Accessor<boolean>;
  inputMode: Accessor<'vad' | 'ptt'>;
  inChannel: Accessor<boolean>;
}

export interface OverlayRealtimeSource {
  me: Accessor<{ userId: string } | null>;
  players: Accessor<Frame[]>;
  alarms: Accessor<unknown[]>;
  lostSignals: Accessor<LostSignal[]>;
  profileNames: Accessor<unknown>;
  mapSelf: Accessor<MapSelf | null>;
  qrrs: Accessor<unknown[]>;
  roadAlerts: Accessor<unknown[]>;
  /** User id → duty status. */
  dutyStatuses: Accessor<Record<string, Frame>>;
  /** Newest first. */
  bolos: Accessor<Frame[]>;
  /** How old a call may be and still be shown, in seconds. */
  callMaxAgeS: Accessor<number>;
  subscribeMap(): void;
  unsubscribeMap(): void;
  refreshMap(): void;
}

export interface OverlaySounds {
  /** The first event sound that fits the call's text and the teams; answers whether one played. */
  playEventSound(
    text: string,
    teams: { userTeam: string | null; eventTeam: string | null },
    volume: number,
  ): void;
  /** A zone's entrance or exit sound, named by the service's zone record. */
  playZoneSound(name: string, volume: number): void;
  playQrr(volume: number): void;
  playBolo(volume: number): void;
}

export interface OverlayAreas {
  mapZones(): MapArea[];
  pointInPolygon(x: number, y: number, corners: Corner[]): boolean;
  nearArea(x: number, y: number): string | null;
}

export type OverlayPreferences = Pick<
  ThemeStore,
  | 'overlayEnabled'
  | 'mapOverlayEnabled'
  | 'alertOverlayEnabled'
  | 'alertOverlayDurationMs'
  | 'mapOverlaySize'
  | 'setMapOverlaySize'
  | 'mapOverlayCompass'
  | 'mapOverlayInteractive'
  | 'mapOverlayFollow'
  | 'mapOverlayFollowZoom'
  | 'selfMarker'
  | 'voiceOverlayShowChannel'
  | 'streetOverlayEnabled'
  | 'respondingOverlayEnabled'
  | 'boloOverlayEnabled'
  | 'gpsOverlayEnabled'
  | 'gpsOverlayMode'
  | 'gpsOverlayAlways'
  | 'gpsOverlaySize'
  | 'setGpsOverlaySize'
  | 'gpsMapMerged'
  | 'gpsMapInGps'
  | 'gpsShowUnits'
  | 'eventSoundsEnabled'
  | 'proximityAlertsEnabled'
  | 'eventVolume'
  | 'qrrVolume'
  | 'teamCallsOnly'
  | 'voiceOverlayPos'
  | 'mapOverlayPos'
  | 'alertOverlayPos'
  | 'gpsOverlayPos'
  | 'streetOverlayPos'
  | 'respondingOverlayPos'
  | 'boloOverlayPos'
  | 'setVoiceOverlayPos'
  | 'setMapOverlayPos'
  | 'setAlertOverlayPos'
  | 'setGpsOverlayPos'
  | 'setStreetOverlayPos'
  | 'setRespondingOverlayPos'
  | 'setBoloOverlayPos'
  | 'voiceOverlayScale'
  | 'alertOverlayScale'
  | 'streetOverlayScale'
  | 'respondingOverlayScale'
  | 'boloOverlayScale'
  | 'setVoiceOverlayScale'
  | 'setAlertOverlayScale'
  | 'setStreetOverlayScale'
  | 'setRespondingOverlayScale'
  | 'setBoloOverlayScale'
  | 'resetOverlayLayout'
>;

export interface OverlaySources {
  voice: OverlayVoiceSource;
  realtime: OverlayRealtimeSource;
  preferences: OverlayPreferences;
  can(flag: PermissionName): boolean;
  /** The member's team in the game, from the access answer. */
  team: Accessor<string | null>;
  /** The member's game account id. */
  gameId: Accessor<string | null>;
  /** The GPS session guides the member to a destination. */
  navigating: Accessor<boolean>;
  /** The current channel is a dispatch channel. */
  inDispatchChannel: Accessor<boolean>;
  /** The display name of the "respondToCall" bind, or null while it is unbound. */
  respondKeyName: Accessor<string | null>;
  t(key: string, params?: Record<string, string | number>): string;
  toast(kind: 'success' | 'info', key: string, params: Record<string, string | number>): void;
  sounds: OverlaySounds;
  /** Toggles responding to the call; answers whether the member now responds. */
  respondToCall(call: CadCall): boolean;
  /** Notes the call just announced, for the respond key. */
  rememberAlertedCall(callNumber: number): void;
  areas: OverlayAreas;
}
