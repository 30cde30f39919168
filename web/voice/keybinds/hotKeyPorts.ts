// What the hot keys act on: the stores of the main window, seen only through the members the hot keys use, so
// that the dispatcher runs over fakes in tests. Facilities that later parts of the program provide are optional:
// a missing one answers "nothing there" (no recent call alert, no route offer, no locator, no bodycam).
import type { I18n } from '../../i18n/I18nProvider';
import type { ThemeStore } from '../../preferences/ThemeProvider';
import type { VoiceEngine } from '../engine/voiceEngine';
import type { ChatStore } from '../realtime/chatStore';
import type { speakOrCue } from '../sounds/cues';
import type { KeybindsStore } from './KeybindsProvider';

/** A reusable duty status of the member's unit. */
export interface DutyPreset {
  id: string;
  label: string;
  plate?: string;
  vehicle?: string;
  notes?: string;
}

/** The whisper half of the voice engine. */
export interface WhisperPort {
  startWhisper(channelIds: string[], userIds: string[], options: { private: boolean }): void;
  startWhisperReply(): void;
  stopWhisper(): void;
}

/** The CAD calls: the call of the most recent call alert, and responding to a call. */
export interface CallsPort {
  /** The call number of the call alert raised within the last 120 s, or null. */
  recentAlertedCall(): number | null;
  /** Toggles responding to the call; answers whether the member now responds. */
  respondToCall(call: Record<string, unknown>): boolean;
}

export interface BodycamPort {
  saveClip(): void;
  toggleManualRecording(): void;
  markMoment(): void;
}

export interface HotKeyPorts {
  keybinds: Pick<
    KeybindsStore,
    'binds' | 'whispers' | 'customShortcuts' | 'capturing' | 'forgetChannels' | 'pruneShortcutPresets'
  >;
  voice: Pick<
    VoiceEngine,
    | 'inputMode'
    | 'setTransmitting'
    | 'toggleMute'
    | 'toggleDeafen'
    | 'leaveChannel'
    | 'setInputMode'
    | 'joinChannel'
  >;
  realtime: Pick<ChatStore, 'takenOverBy' | 'me' | 'qrrs' | 'mapAlarms' | 'setQrr' | 'setDutyStatus'>;
  preferences: Pick<
    ThemeStore,
    'mapOverlayExpandMode' | 'overlayEnabled' | 'setOverlayEnabled' | 'cueVolume'
  >;
  i18n: Pick<I18n, 't' | 'locale'>;
  sounds: { speakOrCue: typeof speakOrCue };
  dutyPresets: () => DutyPreset[];
  whispers?: WhisperPort;
  calls?: CallsPort;
  /** Tells the overlay that the alert with this id was acted on. */
  sendOverlayAlertAck?: (id: number) => void;
  /** Takes the GPS guidance's pending alternative route; answers whether there was one. */
  acceptRouteOffer?: () => boolean;
  /** Switches the unit's locator on the live map, with its toasts at this volume (0 to 1). */
  locatorToggle?: (volume: number) => void;
  bodycam?: BodycamPort;
}
