// The recorder's settings: one reactive value per setting, read from local
// storage once when the bundle loads and stored again at once on each change.
// The bodycam provider, the settings page and the clip library all read this
// one module, so they always agree on the recording folder and mode.
import { createSignal } from 'solid-js';
import { localTextStore } from '../foundation/textStore';
import { choice, exactFlag, nonEmptyText, wholeNumber, type Rule } from '../preferences/readingRules';
import { phrases } from './voiceClips/phraseStore';

export const recordingModes = ['continuous', 'clips', 'manual', 'dashcam'] as const;
export type RecordingMode = (typeof recordingModes)[number];
export const recordingResolutions = ['source', '1440', '1080', '720'] as const;
export type RecordingResolution = (typeof recordingResolutions)[number];

function setting<T>(key: string, rule: Rule<T>, normalise: (value: T) => T = (value) => value) {
  const [value, setValue] = createSignal<T>(rule.read(localTextStore.read(key)));
  const set = (next: T) => {
    const kept = normalise(next);
    setValue(() => kept);
    localTextStore.write(key, rule.write(kept) ?? '');
  };
  return [value, set] as const;
}

// NaN rounds to NaN, which Math.max passes on: it stores the lower bound instead.
const atLeast = (min: number) => (value: number) => {
  const rounded = Math.round(value);
  return Number.isNaN(rounded) ? min : Math.max(min, rounded);
};

const key = (name: string) => `tolvo-bodycam-rec-${name}`;

export const [recordingEnabled, setRecordingEnabled] = setting(key('enabled'), exactFlag(false));
export const [recordingMode, setRecordingMode] = setting<RecordingMode>(
  key('mode'),
  choice(recordingModes, () => 'continuous'),
);
export const [recordingFolder, setRecordingFolder] = setting(key('folder'), nonEmptyText(''));
export const [recordingResolution, setRecordingResolution] = setting<RecordingResolution>(
  key('resolution'),
  choice(recordingResolutions, () => 'source'),
);
export const [clipSeconds, setClipSeconds] = setting(key('clip-seconds'), wholeNumber(30), atLeast(1));
export const [splitMinutes, setSplitMinutes] = setting(key('split-minutes'), wholeNumber(5), atLeast(1));
export const [diskCapMb, setDiskCapMb] = setting(key('disk-cap-mb'), wholeNumber(0), atLeast(0));
export const [bitrateKbps, setBitrateKbps] = setting(key('bitrate-kbps'), wholeNumber(0), atLeast(0));
export const [includeMic, setIncludeMic] = setting(key('include-mic'), exactFlag(false));
export const [includeDesktopAudio, setIncludeDesktopAudio] = setting(
  key('include-desktop-audio'),
  exactFlag(false),
);
export const [recordingOverlay, setRecordingOverlay] = setting(key('overlay'), exactFlag(false));
export const [separateTracks, setSeparateTracks] = setting(key('separate-tracks'), exactFlag(true));

/** The modes in which the host starts recording with the bodycam; "manual" waits for the user. */
export function isHostRecordingMode(mode: string): boolean {
  return mode === 'continuous' || mode === 'clips' || mode === 'dashcam';
}

export function isRecordingReady(): boolean {
  return recordingEnabled() && recordingFolder().trim() !== '';
}

export interface WatermarkIdentity {
  name: string;
  subtitle: string;
}

export interface RecordingConfig {
  mode: RecordingMode;
  folder: string;
  targetHeight: number;
  clipSeconds: number;
  splitMinutes: number;
  diskCapMb: number;
  bitrateKbps: number;
  includeMic: boolean;
  includeDesktopAudio: boolean;
  overlay: boolean;
  separateAudioTracks?: boolean;
  overlayName: string;
  overlaySubtitle: string;
  bufferSeconds: number;
}

// The host takes whole numbers from 0 to the top of an unsigned 32-bit field
// and refuses the whole recording otherwise; a hand-edited "-5" or a huge
// stored number is brought within those limits here (loading keeps it as stored).
const U32_MAX = 4294967295;
const forHost = (value: number, max = U32_MAX) => Math.min(max, Math.max(0, value));

export function buildRecordingConfig(identity?: WatermarkIdentity | null): RecordingConfig {
  const resolution = recordingResolution();
  const mic = includeMic();
  const desktop = includeDesktopAudio();
  const phraseSeconds = phrases().map((phrase) => phrase.seconds ?? 0);
  const config: RecordingConfig = {
    mode: recordingMode(),
    folder: recordingFolder(),
    targetHeight: resolution === 'source' ? 0 : Number(resolution),
    clipSeconds: forHost(clipSeconds()),
    splitMinutes: forHost(splitMinutes()),
    diskCapMb: forHost(diskCapMb(), Number.MAX_SAFE_INTEGER),
    bitrateKbps: forHost(bitrateKbps()),
    includeMic: mic,
    includeDesktopAudio: desktop,
    overlay: recordingOverlay(),
    overlayName: identity?.name ?? '',
    overlaySubtitle: identity?.subtitle ?? '',
    bufferSeconds: forHost(Math.max(clipSeconds(), ...phraseSeconds)),
  };
  if (mic && desktop) config.separateAudioTracks = separateTracks();
  return config;
}
