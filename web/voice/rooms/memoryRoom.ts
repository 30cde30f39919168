// A voice room that lives inside the page, for the "memory:" rooms of the test service. It records every
// call the engine makes in a journal that tests read, and tests play the other side: members, their
// voices (any MediaStreamTrack), speakers, data, a reconnect, a lost connection.
import type { LocalAudioTrack } from 'livekit-client';
import { routeToOutput } from '../audio/outputRouting';
import type { RemoteAudio, RemoteVideo, RoomAdapter, RoomEvent } from './roomTypes';

export interface JournalEntry {
  /** The room's number, counted from 1 in this page. */
  room: number;
  call: string;
  /** The call's argument: a url, a metadata or data text, a device id. */
  value?: string;
}

export interface MemoryRoom extends RoomAdapter {
  readonly number: number;
  /** "new", "prepared", "connected" or "disconnected". */
  state(): string;
  url(): string | null;
  /** The identities allowed to subscribe to the member's tracks, as last set; null until set. */
  subscribers(): string[] | null;
  /** What reaches the room from the microphone now: null when nothing is published, muted or paused. */
  sentTrack(): MediaStreamTrack | null;
  addParticipant(identity: string): void;
  /** Delivers `track` as `identity`'s voice; answers its track id. */
  addRemoteTrack(identity: string, track: MediaStreamTrack): string;
  removeRemoteTrack(trackId: string): void;
  remoteAudios(): PageRemoteAudio[];
  setSpeakers(identities: string[]): void;
  receiveData(identity: string, payload: Uint8Array | string): void;
  setCanPublish(allowed: boolean): void;
  setPlaybackAllowed(allowed: boolean): void;
  setStatistics(reports: RTCStats[]): void;
  reconnect(): void;
  /** The server ends the connection. */
  dropConnection(reason?: string): void;
  /** Whether the last connect asked to receive every track by itself. */
  autoSubscribe(): boolean;
  /** The member's own published screen share, or null. */
  sharedScreen(): MediaStreamTrack | null;
  /** The browser ends the member's screen share, as its own stop button does. */
  endScreenShare(): void;
  /** `identity` publishes `track` as its screen share; it arrives when subscribed (or always with auto-subscribe). */
  addRemoteScreenShare(identity: string, track: MediaStreamTrack): void;
  removeRemoteScreenShare(identity: string): void;
  /** The identities whose screen shares the room receives now. */
  subscribedScreenShares(): string[];
}

/** A remote screen share shown by handing its track to the element. */
function pageRemoteVideo(identity: string, mediaStreamTrack: MediaStreamTrack): RemoteVideo {
  return {
    identity,
    mediaStreamTrack,
    attach: (element) => void (element.srcObject = new MediaStream([mediaStreamTrack])),
    detach: (element) => void (element.srcObject = null),
  };
}

export const memoryJournal: JournalEntry[] = [];
/** Every memory room made in this page, oldest first. */
export const memoryRooms: MemoryRoom[] = [];
/** The newest channel room: the whisper room ("memory:whisper-…") lives beside the channel rooms. */
export const latestChannelRoom = (): MemoryRoom | undefined =>
  memoryRooms.filter((room) => !room.url()?.startsWith('memory:whisper')).at(-1);

/** A remote voice played in hidden page elements, or through a boost context's gain. */
export class PageRemoteAudio implements RemoteAudio {
  readonly elements: HTMLAudioElement[] = [];
  volume = 1;
  receiving = true;
  private boost: { context: AudioContext; source: AudioNode; gain: GainNode } | null = null;

  constructor(
    readonly trackId: string,
    readonly identity: string,
    readonly mediaStreamTrack: MediaStreamTrack,
  ) {}

  /** The gain of the boost routing, or null when the voice plays on its elements. */
  boostGain(): number | null {
    return this.boost ? this.boost.gain.gain.value : null;
  }

  attach(): HTMLAudioElement {
    const element = new Audio();
    element.hidden = true;
    element.autoplay = true;
    element.srcObject = new MediaStream([this.mediaStreamTrack]);
    document.body.appendChild(element);
    this.elements.push(element);
    this.apply();
    void element.play()?.catch(() => {});
    return element;
  }

  detach() {
    for (const element of this.elements.splice(0)) {
      element.pause();
      element.srcObject = null;
      element.remove();
    }
    this.setBoostContext(null);
  }

  setReceiving(on: boolean) {
    this.receiving = on;
    this.apply();
  }

  setVolume(volume: number) {
    this.volume = volume;
    this.apply();
  }

  setBoostContext(context: AudioContext | null) {
    if (this.boost?.context === context) return;
    if (this.boost) {
      this.boost.source.disconnect();
      this.boost.gain.disconnect();
      this.boost = null;
    }
    if (context) {
      const source = context.createMediaStreamSource(new MediaStream([this.mediaStreamTrack]));
      const gain = context.createGain();
      source.connect(gain).connect(context.destination);
      this.boost = { context, source, gain };
    }
    this.apply();
  }

  private apply() {
    const level = this.receiving ? this.volume : 0;
    if (this.boost) this.boost.gain.gain.value = level;
    for (const element of this.elements) {
      if (this.boost) {
        element.muted = true;
        element.volume = 0;
      } else {
        element.volume = Math.min(1, Math.max(0, level));
      }
    }
  }
}

let roomCount = 0;
let trackCount = 0;
let processorContext: AudioContext | null = null;

// Track processors run in an audio context the room hands to the microphone, as a LiveKit room does.
function contextForProcessors(): AudioContext | undefined {
  if (typeof AudioContext === 'undefined') return undefined;
  if (!processorContext || processorContext.state === 'closed') processorContext = new AudioContext();
  return processorContext;
}

export function createMemoryRoom(): MemoryRoom {
  const number = ++roomCount;
  const handlers = new Set<(event: RoomEvent) => void>();
  const emit = (event: RoomEvent) => handlers.forEach((handler) => handler(event));
  const record = (call: string, value?: string) =>
    memoryJournal.push(value === undefined ? { room: number, call } : { room: number, call, value });
  const remotes = new Map<string, PageRemoteAudio>();
  let state = 'new';
  let roomUrl: string | null = null;
  let mic: LocalAudioTrack | null = null;
  let paused = false;
  let senderTrack = false;
  let canPublish = true;
  let playbackAllowed = true;
  let speakers = new Set<string>();
  let statistics: RTCStats[] | null = null;
  let outputDevice: string | null = null;
  let subscribers: string[] | null = null;
  let autoSubscribe = true;
  let screen: MediaStreamTrack | null = null;
  const remoteScreens = new Map<string, MediaStreamTrack>();
  const subscribedScreens = new Set<string>();

  const connected = () => state === 'connected';

  const deliverScreen = (identity: string) => {
    const track = remoteScreens.get(identity);
    if (!track || subscribedScreens.has(identity)) return;
    subscribedScreens.add(identity);
    emit({ kind: 'screenShareSubscribed', video: pageRemoteVideo(identity, track) });
  };
  const withdrawScreen = (identity: string) => {
    if (subscribedScreens.delete(identity)) emit({ kind: 'screenShareUnsubscribed', identity });
  };
  const stopScreen = () => {
    screen?.stop();
    screen = null;
  };

  const room: MemoryRoom = {
    number,
    state: () => state,
    url: () => roomUrl,
    async prepareConnection(url) {
      record('prepareConnection', url);
      roomUrl = url;
      if (state === 'new') state = 'prepared';
    },
    async connect(url, _token, options) {
      record('connect', url);
      roomUrl = url;
      autoSubscribe = options?.autoSubscribe ?? true;
      state = 'connected';
    },
    async disconnect() {
      record('disconnect');
      if (state === 'disconnected') return;
      state = 'disconnected';
      stopScreen();
      subscribedScreens.clear();
      mic = null;
      paused = false;
      senderTrack = false;
      for (const trackId of [...remotes.keys()]) room.removeRemoteTrack(trackId);
      emit({ kind: 'disconnected' });
    },
    localIdentity: () => 'me',
    micTrack: () => mic,
    canPublish: () => canPublish,
    async publishMic(track) {
      record('publishMic');
      if (!connected()) throw new Error('publishMic: the room is not connected');
      track.setAudioContext(contextForProcessors());
      mic = track;
      senderTrack = true;
      emit({ kind: 'localTrackPublished', track });
    },
    async unpublishMic() {
      record('unpublishMic');
      const track = mic;
      if (!track) return;
      mic = null;
      senderTrack = false;
      emit({ kind: 'localTrackUnpublished', track });
    },
    async allowSubscribers(identities) {
      record('allowSubscribers', identities.join(','));
      subscribers = [...identities];
    },
    async setMicMuted(muted) {
      record(muted ? 'mute' : 'unmute');
      if (!mic) return;
      if (muted) await mic.mute();
      else await mic.unmute();
    },
    upstreamPaused: () => paused,
    async pauseUpstream() {
      record('pauseUpstream');
      paused = true;
    },
    async resumeUpstream() {
      record('resumeUpstream');
      paused = false;
      senderTrack = mic !== null;
    },
    senderHasTrack: () => senderTrack,
    async clearSenderTrack() {
      record('clearSenderTrack');
      senderTrack = false;
    },
    async setMetadata(text) {
      record('setMetadata', text);
    },
    async publishReliableData(payload) {
      record('publishData', new TextDecoder().decode(payload));
      if (!connected()) throw new Error('publishData: the room is not connected');
    },
    async switchAudioOutput(deviceId) {
      record('switchAudioOutput', deviceId);
      outputDevice = deviceId;
      for (const remote of remotes.values()) {
        for (const element of remote.elements) await routeToOutput(element, deviceId);
      }
    },
    canPlaybackAudio: () => playbackAllowed,
    async startAudio() {
      record('startAudio');
      playbackAllowed = true;
    },
    isSpeaking: (identity) => speakers.has(identity),
    async statistics() {
      return statistics ? (new Map(statistics.map((report) => [report.id, report])) as RTCStatsReport) : null;
    },
    // The capture a LiveKit room asks the browser for; the browser's own refusal (NotAllowedError) comes through.
    async shareScreen(options) {
      record('shareScreen', JSON.stringify({ ...options, simulcast: false }));
      if (!connected()) throw new Error('shareScreen: the room is not connected');
      const stream = await navigator.mediaDevices.getDisplayMedia({
        audio: false,
        video: { width: options.width, height: options.height, frameRate: options.fps },
      });
      stopScreen();
      const track = stream.getVideoTracks()[0];
      screen = track;
      track.addEventListener('ended', () => room.endScreenShare());
    },
    setScreenShareSubscribed(identity, subscribed) {
      record('setScreenShareSubscribed', identity + (subscribed ? ' on' : ' off'));
      if (subscribed) deliverScreen(identity);
      else withdrawScreen(identity);
    },
    onEvent(handler) {
      handlers.add(handler);
      return () => handlers.delete(handler);
    },

    subscribers: () => subscribers,
    autoSubscribe: () => autoSubscribe,
    sharedScreen: () => screen,
    endScreenShare() {
      if (!screen) return;
      stopScreen();
      emit({ kind: 'localScreenShareUnpublished' });
    },
    addRemoteScreenShare(identity, track) {
      remoteScreens.set(identity, track);
      emit({ kind: 'screenSharePublished', identity });
      if (autoSubscribe && connected()) deliverScreen(identity);
    },
    removeRemoteScreenShare(identity) {
      if (!remoteScreens.delete(identity)) return;
      withdrawScreen(identity);
    },
    subscribedScreenShares: () => [...subscribedScreens],

    sentTrack() {
      if (!mic || paused || !senderTrack || mic.isMuted || !connected()) return null;
      return mic.mediaStreamTrack;
    },
    addParticipant: (identity) => emit({ kind: 'participantConnected', identity }),
    addRemoteTrack(identity, track) {
      const remote = new PageRemoteAudio('memory-track-' + ++trackCount, identity, track);
      remotes.set(remote.trackId, remote);
      emit({ kind: 'trackSubscribed', audio: remote });
      if (outputDevice) void room.switchAudioOutput(outputDevice);
      return remote.trackId;
    },
    removeRemoteTrack(trackId) {
      if (!remotes.delete(trackId)) return;
      emit({ kind: 'trackUnsubscribed', trackId });
    },
    remoteAudios: () => [...remotes.values()],
    setSpeakers(identities) {
      speakers = new Set(identities);
      emit({ kind: 'activeSpeakersChanged' });
    },
    receiveData(identity, payload) {
      const bytes = typeof payload === 'string' ? new TextEncoder().encode(payload) : payload;
      emit({ kind: 'dataReceived', payload: bytes, identity });
    },
    setCanPublish: (allowed) => void (canPublish = allowed),
    setPlaybackAllowed: (allowed) => void (playbackAllowed = allowed),
    setStatistics: (reports) => void (statistics = reports),
    reconnect: () => emit({ kind: 'reconnected' }),
    dropConnection(reason) {
      state = 'disconnected';
      stopScreen();
      subscribedScreens.clear();
      mic = null;
      for (const trackId of [...remotes.keys()]) room.removeRemoteTrack(trackId);
      emit({ kind: 'disconnected', reason });
    },
  };
  memoryRooms.push(room);
  // End-to-end tests of the built program read the rooms and the journal from the page itself.
  Object.assign(globalThis, {
    corvaneMemoryRooms: { rooms: memoryRooms, journal: memoryJournal, channelRoom: latestChannelRoom },
  });
  return room;
}
