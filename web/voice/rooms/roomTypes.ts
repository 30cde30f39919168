// What the voice engine uses of a voice room, so that the same engine runs over a LiveKit room and over
// the in-page memory room the test service hands out. The microphone is a real LiveKit local audio track
// in both; the room only carries it. Both room kinds implement this; the rest of the page reaches it
// through ./RoomAdapter.
import type { LocalAudioTrack } from 'livekit-client';

/** One remote member's voice as the room delivers it. */
export interface RemoteAudio {
  trackId: string;
  /** The sending member's identity; empty when the room does not know it. */
  identity: string;
  mediaStreamTrack: MediaStreamTrack;
  /** Plays the voice in a new hidden element of the page. */
  attach(): HTMLAudioElement;
  /** Stops and removes every element the voice plays in. */
  detach(): void;
  /** Whether the room receives this voice at all. */
  setReceiving(on: boolean): void;
  /** 0 to 1 on the element; above 1 is a gain, heard only through a boost context. */
  setVolume(volume: number): void;
  /** Routes the voice through `context` (its elements fall silent), or back to its elements with null. */
  setBoostContext(context: AudioContext | null): void;
}

/** A remote member's bodycam (a screen-share video) as the room delivers it. */
export interface RemoteVideo {
  identity: string;
  mediaStreamTrack: MediaStreamTrack;
  /** Shows the video in `element`; the room may pause a video no element shows. */
  attach(element: HTMLVideoElement): void;
  detach(element: HTMLVideoElement): void;
}

/** The capture and publish settings of a screen share. */
export interface ScreenShareOptions {
  width: number;
  height: number;
  fps: number;
  maxBitrate: number;
}

export type RoomEvent =
  | { kind: 'activeSpeakersChanged' }
  | { kind: 'localTrackPublished'; track: LocalAudioTrack }
  | { kind: 'localTrackUnpublished'; track: LocalAudioTrack }
  | { kind: 'trackPublished' }
  | { kind: 'trackUnmuted' }
  | { kind: 'participantConnected'; identity: string }
  | { kind: 'trackSubscribed'; audio: RemoteAudio }
  | { kind: 'trackUnsubscribed'; trackId: string }
  | { kind: 'dataReceived'; payload: Uint8Array; identity: string }
  | { kind: 'screenSharePublished'; identity: string }
  | { kind: 'screenShareSubscribed'; video: RemoteVideo }
  | { kind: 'screenShareUnsubscribed'; identity: string }
  /** The member's own screen share ended, as when the browser's own stop button ends it. */
  | { kind: 'localScreenShareUnpublished' }
  | { kind: 'reconnected' }
  | { kind: 'disconnected'; reason?: string };

/** The disconnect reason of a room left because the same member connected to it from elsewhere. */
export const DUPLICATE_IDENTITY = 'duplicate-identity';

export interface RoomAdapter {
  /** Opens the signalling connection ahead of a join; the member does not enter the room yet. */
  prepareConnection(url: string, token: string): Promise<void>;
  /** Without `autoSubscribe` (true unless given) the room receives only what is subscribed by hand. */
  connect(url: string, token: string, options?: { autoSubscribe?: boolean }): Promise<void>;
  /** Leaves the room; local tracks keep running for the next room. */
  disconnect(): Promise<void>;
  localIdentity(): string;
  /** The published microphone, or null. */
  micTrack(): LocalAudioTrack | null;
  /** Whether the room's permissions let the member publish. */
  canPublish(): boolean;
  publishMic(track: LocalAudioTrack): Promise<void>;
  /** Takes the published microphone out of the room; the track itself keeps running. */
  unpublishMic(): Promise<void>;
  /** Lets only these identities subscribe to the member's tracks (all of them); an empty list lets nobody. */
  allowSubscribers(identities: string[]): Promise<void>;
  setMicMuted(muted: boolean): Promise<void>;
  upstreamPaused(): boolean;
  pauseUpstream(): Promise<void>;
  resumeUpstream(): Promise<void>;
  /** Whether the microphone's sender still carries a track. */
  senderHasTrack(): boolean;
  /** Takes the track off the microphone's sender, so nothing reaches the room even when resumed. */
  clearSenderTrack(): Promise<void>;
  setMetadata(text: string): Promise<void>;
  publishReliableData(payload: Uint8Array): Promise<void>;
  switchAudioOutput(deviceId: string): Promise<void>;
  canPlaybackAudio(): boolean;
  startAudio(): Promise<void>;
  /** Whether the room itself reports `identity` (the member's own included) speaking. */
  isSpeaking(identity: string): boolean;
  /** The publishing peer connection's statistics (or the microphone sender's), null when unreachable. */
  statistics(): Promise<RTCStatsReport | null>;
  /** Captures the screen and publishes it as one stream (no simulcast) at most at these settings. */
  shareScreen(options: ScreenShareOptions): Promise<void>;
  /** Receives `identity`'s screen share, or stops receiving it; nothing when that member shares none. */
  setScreenShareSubscribed(identity: string, subscribed: boolean): void;
  /** Calls `handler` with every room event; answers the unsubscribe function. */
  onEvent(handler: (event: RoomEvent) => void): () => void;
}
