// What the realtime store is given (the voice engine's side it reads and tells, the preferences it plays cues
// by, and, for tests, the socket, the randomness of the reconnect delays and the channel kept across a
// sign-in), and the shapes its parts share.
import type { Accessor } from 'solid-js';
import type { ChannelToRejoin } from '../channelToRejoin';
import type { VoiceLogEntry } from '../engine/voiceLog';
import type { ReceivedWhisper } from '../engine/whisperHistory';
import type { Frame } from './fields';

/** What the store reads of the voice engine and tells it. */
export interface RealtimeVoice {
  currentChannelId: Accessor<string | null>;
  connecting: Accessor<boolean>;
  muted: Accessor<boolean>;
  deafened: Accessor<boolean>;
  localSpeaking: Accessor<boolean>;
  joinChannel(channelId: string, options?: { silent?: boolean }): Promise<unknown>;
  leaveChannel(): Promise<unknown>;
  noteVoiceLog(entry: Omit<VoiceLogEntry, 'id'>): void;
  // The whisper side of the engine adds these three; without it nobody whispers and nothing is noted.
  whisperingTo?: Accessor<string[]>;
  notePresence?(
    users: { userId: string; channelId: string | null; deafened: boolean; whisperingTo: string[] }[],
  ): void;
  noteWhisperReceived?(whisper: ReceivedWhisper): void;
}

export interface RealtimePreferences {
  voiceCuesEnabled: Accessor<boolean>;
  voiceCueVolume: Accessor<number>;
  pttSoundsEnabled: Accessor<boolean>;
  cueVolume: Accessor<number>;
  autoOpenChannelChat: Accessor<boolean>;
}

export interface ChatStoreOptions {
  voice: RealtimeVoice;
  preferences: RealtimePreferences;
  openSocket?: (url: string) => WebSocket;
  /** The CAD call age limit in seconds that the map feed asks for. */
  callMaxAgeS?: Accessor<number>;
  random?: () => number;
  /** Where the channel the member was in waits while the application is closed during a sign-in. */
  channelToRejoin?: ChannelToRejoin;
}

/** The member the service greeted this socket as. */
export interface GreetedMember {
  userId: string;
  name: string;
  avatar: string;
}

/** The frame handlers of one part of the store, by frame type. */
export type FrameHandlers = Record<string, (frame: Frame) => void>;
