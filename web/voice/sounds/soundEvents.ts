// Every short sound of the front end has a name, a built-in file or a tone sequence to fall back on.

export const soundEvents = [
  'pttOwnOn',
  'pttOwnOff',
  'pttOthersOn',
  'pttOthersOff',
  'whisper',
  'tap',
  'mention',
  'muteOn',
  'muteOff',
  'deafenOn',
  'deafenOff',
  'qrr',
  'channelJoin',
  'channelLeave',
  'moved',
  'error',
  'whisperNoListeners',
  'selfJoin',
  'selfLeave',
  'noCalls',
] as const;

export type SoundEvent = (typeof soundEvents)[number];

export const isSoundEvent = (name: unknown): name is SoundEvent =>
  typeof name === 'string' && (soundEvents as readonly string[]).includes(name);

const ownOn = '/audios/ppt/own/mic_click_on.wav';
const ownOff = '/audios/ppt/own/mic_click_off.wav';
const whisperNotify = '/audios/whisper/whisper_notify.wav';

/** The sounds of the built-in pack; events left out have no file. */
export const builtInSounds: Partial<Record<SoundEvent, string>> = {
  pttOwnOn: ownOn,
  muteOff: ownOn,
  deafenOff: ownOn,
  pttOwnOff: ownOff,
  muteOn: ownOff,
  deafenOn: ownOff,
  pttOthersOn: '/audios/ppt/others/mic_click_on.wav',
  pttOthersOff: '/audios/ppt/others/mic_click_off.wav',
  whisper: whisperNotify,
  tap: whisperNotify,
  mention: whisperNotify,
};

/** One tone: its frequency in Hz, its start and its duration in seconds. */
export interface ToneStep {
  f: number;
  t: number;
  d: number;
}

export interface ToneSequence {
  type: OscillatorType;
  peak?: number;
  steps: ToneStep[];
}

const errorTones: ToneSequence = {
  type: 'square',
  peak: 0.22,
  steps: [
    { f: 207, t: 0, d: 0.13 },
    { f: 196, t: 0.17, d: 0.2 },
  ],
};

export const cueTones: Partial<Record<SoundEvent, ToneSequence>> = {
  channelJoin: {
    type: 'triangle',
    steps: [
      { f: 660, t: 0, d: 0.08 },
      { f: 880, t: 0.08, d: 0.12 },
    ],
  },
  channelLeave: {
    type: 'triangle',
    steps: [
      { f: 880, t: 0, d: 0.08 },
      { f: 660, t: 0.08, d: 0.12 },
    ],
  },
  moved: {
    type: 'triangle',
    steps: [
      { f: 587, t: 0, d: 0.08 },
      { f: 740, t: 0.09, d: 0.08 },
      { f: 988, t: 0.18, d: 0.16 },
    ],
  },
  error: errorTones,
  whisperNoListeners: errorTones,
  selfJoin: {
    type: 'sine',
    steps: [
      { f: 523, t: 0, d: 0.07 },
      { f: 784, t: 0.07, d: 0.07 },
      { f: 1047, t: 0.14, d: 0.14 },
    ],
  },
  selfLeave: {
    type: 'sine',
    steps: [
      { f: 1047, t: 0, d: 0.07 },
      { f: 784, t: 0.07, d: 0.07 },
      { f: 523, t: 0.14, d: 0.14 },
    ],
  },
};

/** The alert's four notes; one pattern lasts 1.28 s and the next begins 0.28 s after it. */
export const alertPattern: ToneStep[] = [
  { f: 1046, t: 0, d: 0.26 },
  { f: 784, t: 0.28, d: 0.3 },
  { f: 1046, t: 0.66, d: 0.26 },
  { f: 784, t: 0.94, d: 0.34 },
];
export const ALERT_PATTERN_SECONDS = 1.28;
export const ALERT_PAUSE_SECONDS = 0.28;

export interface AlertOptions {
  volume?: number;
  repeat?: number;
  type?: OscillatorType;
  peak?: number;
}

/** The alert shape of call alerts and the sound settings. */
export const alertToneDefaults = { repeat: 2, peak: 0.4, type: 'triangle' } as const satisfies AlertOptions;

/** A recorded sound for map events whose text matches, for members of the given teams. */
export interface EventSound {
  match: string | RegExp;
  team?: string | string[];
  audios: string[];
}

// The recorded event sounds are not shipped with the front end: their paths are on the service origin.
export const eventSounds: EventSound[] = [
  {
    match: 'Residential Fire Alarm',
    audios: ['/audios/events/house/recording-20260606T115041.wav'],
  },
];
export const zoneSounds: Omit<EventSound, 'team'>[] = [];
