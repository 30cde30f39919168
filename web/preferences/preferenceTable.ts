// Every stored preference: its local-storage key, how its text is read and
// written, and the limits its setter applies.
import {
  choice,
  clamp,
  decimal,
  flag,
  limitedOnRead,
  nonEmptyText,
  position,
  roundedWithin,
  strictFlag,
  wholeNumber,
  type Rule,
} from './readingRules';

export const themes = ['dark', 'light', 'dark-classic', 'light-classic', 'oled'] as const;
export type Theme = (typeof themes)[number];
export const darkThemes: readonly Theme[] = ['dark', 'dark-classic', 'oled'];

export interface Preference<T> {
  key: string;
  rule: Rule<T>;
  /** Applied by the setter before the value is kept and stored. */
  limit?: (value: T) => T;
  /** The preference only exists in the desktop host: elsewhere it keeps its default and ignores changes. */
  desktopOnly?: boolean;
}

const systemPrefersDark = () =>
  typeof window.matchMedia === 'function' && window.matchMedia('(prefers-color-scheme: dark)').matches;

const pref = <T>(key: string, rule: Rule<T>, limit?: (value: T) => T): Preference<T> => ({
  key,
  rule,
  limit,
});
const scale = (key: string) => pref(key, decimal(1), (value) => clamp(value, 0.6, 1.8));
const pos = (key: string) => pref(key, position);
const ptt = roundedWithin(1, 0, 1000);
const gpsZoom = roundedWithin(0.1, 5, 22);

export const preferenceTable = {
  theme: pref<Theme>(
    'theme',
    choice(themes, () => (systemPrefersDark() ? 'dark' : 'light')),
  ),
  design: pref('design', nonEmptyText('discord')),
  overlayEnabled: pref('overlay-enabled', strictFlag),
  mapOverlayEnabled: pref('map-overlay-enabled', strictFlag),
  alertOverlayEnabled: pref('alert-overlay-enabled', strictFlag),
  alertOverlayDurationMs: pref(
    'tolvo-alert-overlay-duration',
    wholeNumber(10000),
    roundedWithin(1, 2000, 20000),
  ),
  mapOverlaySize: pref('tolvo-map-overlay-size', wholeNumber(14), roundedWithin(1, 8, 35)),
  mapOverlayCompass: pref('tolvo-map-overlay-compass', flag(false)),
  mapOverlayInteractive: pref('tolvo-map-overlay-interactive', flag(false)),
  mapOverlayFollow: pref('tolvo-map-overlay-follow', flag(false)),
  mapOverlayFollowZoom: pref('tolvo-map-overlay-follow-zoom', decimal(2), roundedWithin(0.1, 1, 24)),
  mapOverlayExpandMode: pref(
    'tolvo-map-overlay-expand-mode',
    choice(['toggle', 'hold'], () => 'hold'),
  ),
  selfMarker: pref(
    'tolvo-map-overlay-self-marker',
    choice<'arrow' | 'dot'>(['arrow', 'dot'], () => 'dot'),
  ),
  voiceOverlayPos: pos('tolvo-overlay-voice-pos'),
  mapOverlayPos: pos('tolvo-overlay-map-pos'),
  alertOverlayPos: pos('tolvo-overlay-alert-pos'),
  gpsOverlayPos: pos('tolvo-overlay-gps-pos'),
  streetOverlayPos: pos('tolvo-overlay-street-pos'),
  respondingOverlayPos: pos('tolvo-overlay-responding-pos'),
  boloOverlayPos: pos('tolvo-overlay-bolo-pos'),
  voiceOverlayScale: scale('tolvo-overlay-voice-scale'),
  alertOverlayScale: scale('tolvo-overlay-alert-scale'),
  streetOverlayScale: scale('tolvo-overlay-street-scale'),
  respondingOverlayScale: scale('tolvo-overlay-responding-scale'),
  boloOverlayScale: scale('tolvo-overlay-bolo-scale'),
  gpsOverlayEnabled: { ...pref('tolvo-gps-overlay-enabled', flag(false)), desktopOnly: true },
  gpsOverlayMode: pref(
    'tolvo-gps-overlay-mode',
    choice<'directions' | 'map' | 'full'>(['directions', 'map', 'full'], () => 'full'),
  ),
  gpsOverlayTheme: pref(
    'tolvo-gps-overlay-theme',
    choice<'tactical' | 'minimal' | 'modern'>(['tactical', 'minimal', 'modern'], () => 'modern'),
  ),
  gpsOverlayAlways: pref('tolvo-gps-overlay-always', flag(false)),
  gpsOverlayTilt: pref('tolvo-gps-overlay-tilt', flag(true)),
  gpsOverlayHeadingUp: pref('tolvo-gps-overlay-heading-up', flag(true)),
  gpsOverlayZoom: pref(
    'tolvo-gps-overlay-zoom',
    limitedOnRead(decimal(7), (v) => clamp(v, 5, 22)),
    gpsZoom,
  ),
  gpsOverlaySize: pref('tolvo-gps-overlay-size', wholeNumber(26), roundedWithin(1, 12, 45)),
  gpsMapMerged: pref('tolvo-gps-map-merged', flag(false)),
  gpsMapInGps: pref('tolvo-gps-map-in-gps', flag(false)),
  gpsShowUnits: pref('tolvo-gps-show-units', flag(true)),
  gpsAutoReroute: pref('tolvo-gps-auto-reroute', flag(true)),
  gpsVoice: pref('tolvo-gps-voice', flag(false)),
  gpsVoiceVolume: pref('tolvo-gps-voice-volume', wholeNumber(80), roundedWithin(1, 0, 100)),
  noiseSuppressionEnabled: pref('tolvo-noise-suppression', flag(false)),
  radioEqEnabled: pref('tolvo-radio-eq', flag(false)),
  pttSoundsEnabled: pref('tolvo-ptt-sounds', flag(true)),
  voiceCuesEnabled: pref('tolvo-voice-cues', flag(true)),
  voiceCueVolume: pref('tolvo-voice-cue-volume', wholeNumber(50)),
  doubleClickJoin: pref('tolvo-double-click-join', flag(false)),
  autoOpenChannelChat: pref('tolvo-auto-open-channel-chat', flag(true)),
  mentionSoundsEnabled: pref('tolvo-mention-sounds', flag(true)),
  eventSoundsEnabled: pref('tolvo-event-sounds', flag(true)),
  proximityAlertsEnabled: pref('tolvo-proximity-alerts', flag(true)),
  proximityRadius: pref('tolvo-proximity-radius', wholeNumber(500)),
  eventVolume: pref('tolvo-event-volume', wholeNumber(50)),
  teamCallsOnly: pref('tolvo-team-calls-only', flag(false)),
  cueVolume: pref('tolvo-cue-volume', wholeNumber(50)),
  qrrVolume: pref('tolvo-qrr-volume', wholeNumber(50)),
  pttReleaseMs: pref('tolvo-ptt-release-ms', limitedOnRead(wholeNumber(250), ptt), ptt),
  performanceMode: pref('tolvo-performance-mode', flag(false)),
  voiceOverlayShowChannel: pref('tolvo-voice-overlay-channel', flag(false)),
  streetOverlayEnabled: pref('tolvo-street-overlay', flag(false)),
  respondingOverlayEnabled: pref('tolvo-responding-overlay', flag(false)),
  boloOverlayEnabled: pref('tolvo-bolo-overlay', flag(false)),
  uiScale: pref('tolvo-ui-scale', wholeNumber(100), roundedWithin(5, 80, 140)),
};

/** Written by older versions beside the self marker; nothing reads it any more. */
export const retiredSelfMarkerKey = 'tolvo-map-overlay-self-marker-source';

export type PreferenceTable = typeof preferenceTable;
export type PreferenceName = keyof PreferenceTable;
export type PreferenceValue<K extends PreferenceName> =
  PreferenceTable[K] extends Preference<infer T> ? T : never;
