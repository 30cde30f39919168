// The radio itself: one channel room at a time, a few pre-connected rooms for likely joins, one shared
// microphone track that is published once and then only muted and unmuted, push-to-talk with its data
// messages, mute and deafen, speaking detection, member volumes up to 200 % and connection statistics.
// Whispers run in a second room of their own (./whispers).
import { createLocalAudioTrack, TrackEvent, type LocalAudioTrack } from 'livekit-client';
import { batch, createEffect, createSignal, on, type Accessor } from 'solid-js';
import { pushToast } from '../../foundation/feedback/toasts';
import { isRecord } from '../../foundation/api/request';
import {
  audioCaptureOptions,
  DEFAULT_DEVICE,
  storedInputDevice,
  storedOutputDevice,
  storedOutputVolume,
} from '../audio/audioSettings';
import { requestMicConsent } from '../audio/micConsent';
import { applyMicProcessor, forgetRoomMic, roomMicTrack, roomNoiseFilter } from '../audio/micProcessor';
import { playCue } from '../sounds/cues';
import type { SoundEvent } from '../sounds/soundEvents';
import { createRoomFor, type RemoteAudio, type RoomAdapter, type RoomEvent } from '../rooms/RoomAdapter';
import { createTokenCache, joinFailureKey } from './channelTokens';
import { createSpeakingDetector } from './speakingDetector';
import { privateWhisperOnly, releaseDelayMs, shouldTransmit, type TransmitInputs } from './transmitDecision';
import { readUserVolumes, userVolumeMax, volumeOf, withVolume } from './userVolumes';
import { entryId } from './whisperHistory';
import { createWhispers } from './whispers';

export const INPUT_MODE_KEY = 'tolvo-input-mode';
const WARM_ROOMS_MAX = 3;
const WARM_ROOM_TTL_MS = 20_000;
const VOICE_LOG_MAX = 100;

export type InputMode = 'vad' | 'ptt';

/** The preferences the engine reads, as the preferences store gives them. */
export interface VoicePreferences {
  cueVolume: Accessor<number>;
  pttSoundsEnabled: Accessor<boolean>;
  voiceCuesEnabled: Accessor<boolean>;
  voiceCueVolume: Accessor<number>;
  noiseSuppressionEnabled: Accessor<boolean>;
  radioEqEnabled: Accessor<boolean>;
  pttReleaseMs: Accessor<number>;
}

export interface VoiceLogEntry {
  id: string;
  kind: 'move' | 'kick';
  byId: string;
  byName: string;
  byAvatar?: string | null;
  from?: string | null;
  to?: string | null;
  ts: number;
}

export interface ConnectionStats {
  rttMs: number | null;
  lossPct: number | null;
  packetsSent: number;
  packetsLost: number;
}

interface RemoteEntry {
  audio: RemoteAudio;
  element: HTMLAudioElement;
  room: RoomAdapter;
}

const readInputMode = (): InputMode => (localStorage.getItem(INPUT_MODE_KEY) === 'ptt' ? 'ptt' : 'vad');
const micDeviceKey = (deviceId: string) => {
  const options = audioCaptureOptions();
  return deviceId + '|' + (options.echoCancellation ? '1' : '0') + (options.autoGainControl ? '1' : '0');
};
const isMissingDevice = (error: unknown) =>
  error instanceof Error && (error.name === 'OverconstrainedError' || error.name === 'NotFoundError');
const numberOr = <T>(value: unknown, fallback: T) => (typeof value === 'number' ? value : fallback);

export function createVoiceEngine(preferences: VoicePreferences) {
  const [muted, setMuted] = createSignal(false);
  const [deafened, setDeafened] = createSignal(false);
  const [currentChannelId, setCurrentChannelId] = createSignal<string | null>(null);
  const [connecting, setConnecting] = createSignal(false);
  const [localSpeaking, setLocalSpeaking] = createSignal(false);
  const [inputMode, setInputModeSignal] = createSignal<InputMode>(readInputMode());
  const [transmitting, setTransmittingSignal] = createSignal(false);
  const [pttReleasing, setPttReleasing] = createSignal(false);
  const [voiceLog, setVoiceLog] = createSignal<VoiceLogEntry[]>([]);
  const [userVolumes, setUserVolumes] = createSignal(readUserVolumes());

  const tokens = createTokenCache();
  const warmRooms = new Map<string, { room: RoomAdapter; at: number }>();
  const warming = new Set<string>();
  const roomListeners = new Map<RoomAdapter, () => void>();
  const remotes = new Map<string, RemoteEntry>();
  const boostedTracks = new Set<string>();
  const noSpeakToasted = new WeakSet<RoomAdapter>();
  const watchedTracks = new WeakSet<LocalAudioTrack>();
  let channelRoom: RoomAdapter | null = null;
  let queuedJoin: { channelId: string; silent: boolean } | null = null;
  let mic: { track: LocalAudioTrack; key: string } | null = null;
  let boostContext: AudioContext | null = null;
  let micChain: Promise<void> = Promise.resolve();
  let metadataChain: Promise<void> = Promise.resolve();
  let lastMetadata: { room: RoomAdapter; text: string } | null = null;
  let releaseTimer: ReturnType<typeof setTimeout> | undefined;
  // Push-to-talk presses are counted so that a microphone that cannot be opened is told once per press.
  let press = 0;
  let micFailureToldFor = -1;
  let pttOnSent = false;

  // A private whisper holds processor changes back until it ends, so its sound does not change midway.
  let processorsWaiting = false;
  const whispers = createWhispers({
    currentChannelId,
    muted,
    deafened,
    pttReleaseMs: preferences.pttReleaseMs,
    pttSounds: () => pttSounds(),
    cue: (event) => cue(event),
    applyMic: () => applyMainMic(),
    micSource: async () => {
      const track = await ensureMicTrack();
      return track.getProcessor()?.processedTrack ?? track.mediaStreamTrack;
    },
    participantVolume: (identity) => participantVolume(identity),
    afterFinish: () => {
      if (!processorsWaiting) return;
      processorsWaiting = false;
      reapplyProcessors();
    },
  });
  const whisperState = whispers.state;

  const transmitInputs = (): TransmitInputs => ({
    muted: muted(),
    deafened: deafened(),
    inputMode: inputMode(),
    transmitting: transmitting(),
    pttReleasing: pttReleasing(),
    whisperActive: whispers.active(),
    whisperReleasing: whisperState.whisperReleasing(),
    replyPending: whisperState.replyPending(),
    whisperPrivate: whisperState.whisperPrivate(),
  });
  const decision = () => shouldTransmit(transmitInputs());
  const whisperOnly = () => privateWhisperOnly(transmitInputs());
  const sendingToChannel = () => decision() && !whisperOnly();
  const pttSounds = () => preferences.pttSoundsEnabled() && !deafened();
  const cue = (event: SoundEvent) => playCue(event, preferences.cueVolume() / 100);
  const voiceCue = (event: SoundEvent) => {
    if (preferences.voiceCuesEnabled()) playCue(event, preferences.voiceCueVolume() / 100);
  };

  const speaking = createSpeakingDetector({
    sendingToChannel,
    deafened,
    roomSpeaking: (room, identity) => (room as RoomAdapter).isSpeaking(identity),
  });

  function recomputeLocalSpeaking() {
    const room = channelRoom;
    if (!room) return setLocalSpeaking(false);
    const me = room.localIdentity();
    if (speaking.speakingFresh()) setLocalSpeaking(speaking.speakingIds().has(me));
    else setLocalSpeaking(sendingToChannel() && room.isSpeaking(me));
  }
  createEffect(on([speaking.speakingIds, speaking.speakingFresh], recomputeLocalSpeaking, { defer: true }));

  // ---- Volumes and output ----

  function boostContextFor(): AudioContext {
    if (boostContext) return boostContext;
    const context = new AudioContext();
    boostContext = context;
    if (context.state === 'suspended') {
      const wake = () => {
        void context.resume().catch(() => {});
        window.removeEventListener('pointerdown', wake);
        window.removeEventListener('keydown', wake);
      };
      window.addEventListener('pointerdown', wake);
      window.addEventListener('keydown', wake);
    }
    const device = storedOutputDevice();
    const selectable = context as AudioContext & { setSinkId?: (id: string) => Promise<void> };
    if (device !== DEFAULT_DEVICE) {
      const moved =
        typeof selectable.setSinkId === 'function' ? selectable.setSinkId(device) : Promise.reject();
      moved.catch(() =>
        console.warn('AudioContext.setSinkId failed; boosted audio stays on the default device'),
      );
    }
    return context;
  }

  function setTrackVolume(entry: RemoteEntry, volume: number) {
    try {
      entry.audio.setVolume(volume);
    } catch {
      entry.element.volume = Math.min(1, volume);
    }
  }

  function applyVolumes() {
    whispers.applyWhisperVolumes();
    const deaf = deafened();
    const base = deaf ? 0 : storedOutputVolume() / 100;
    for (const [trackId, entry] of remotes) {
      entry.audio.setReceiving(!deaf);
      const percent = entry.audio.identity ? participantVolume(entry.audio.identity) : 100;
      const volume = (base * percent) / 100;
      if (percent <= 100 || typeof AudioContext === 'undefined') {
        if (boostedTracks.delete(trackId)) entry.audio.setBoostContext(null);
        entry.element.muted = deaf;
        setTrackVolume(entry, Math.min(1, volume));
        continue;
      }
      try {
        const context = boostContextFor();
        if (!boostedTracks.has(trackId)) {
          entry.audio.setBoostContext(context);
          boostedTracks.add(trackId);
        }
        entry.element.muted = true;
        entry.element.volume = 0;
        if (context.state === 'suspended') void context.resume().catch(() => {});
        setTrackVolume(entry, volume);
      } catch {
        console.warn('per-user volume boost unavailable');
        boostedTracks.delete(trackId);
        entry.element.muted = deaf;
        setTrackVolume(entry, Math.min(1, base));
      }
    }
  }

  function applyOutputDevice() {
    const device = storedOutputDevice();
    if (device === DEFAULT_DEVICE || !channelRoom) return;
    channelRoom.switchAudioOutput(device).catch(() => console.warn('switchActiveDevice(audiooutput) failed'));
  }

  const participantVolume = (identity: string) => volumeOf(userVolumes(), identity);

  function setParticipantVolume(identity: string, percent: number) {
    setUserVolumes(withVolume(userVolumes(), identity, percent));
    applyVolumes();
  }

  // ---- Microphone ----

  async function ensureMicTrack(): Promise<LocalAudioTrack> {
    if (!(await requestMicConsent())) throw new Error('microphone consent denied');
    const deviceId = storedInputDevice();
    const key = micDeviceKey(deviceId);
    if (mic && mic.key === key && mic.track.mediaStreamTrack.readyState === 'live') return mic.track;
    stopMic();
    const options = audioCaptureOptions();
    let track: LocalAudioTrack;
    try {
      track = await createLocalAudioTrack(
        deviceId === DEFAULT_DEVICE ? options : { ...options, deviceId: { exact: deviceId } },
      );
    } catch (error) {
      if (deviceId === DEFAULT_DEVICE || !isMissingDevice(error)) throw error;
      console.warn('selected microphone unavailable, using the default');
      track = await createLocalAudioTrack(options);
      pushToast({ kind: 'info', key: 'voice.micFallback' });
    }
    mic = { track, key };
    return track;
  }

  function stopMic() {
    const old = mic;
    mic = null;
    if (!old) return;
    void old.track
      .stopProcessor()
      .catch(() => {})
      .finally(() => old.track.stop());
  }

  async function pauseUpstream(room: RoomAdapter) {
    if (!room.upstreamPaused()) await room.pauseUpstream();
    else if (room.senderHasTrack()) await room.clearSenderTrack();
  }

  async function applyMicToRoom(room: RoomAdapter, live: boolean) {
    const onlyWhisper = room === channelRoom && whisperOnly();
    if (!live) {
      if (!room.micTrack()) return;
      await room.setMicMuted(true);
      if (room.upstreamPaused()) await room.resumeUpstream();
      return;
    }
    if (!room.micTrack() && !room.canPublish()) {
      if (!noSpeakToasted.has(room)) {
        noSpeakToasted.add(room);
        pushToast({ kind: 'info', key: 'voice.noSpeakPerm' });
      }
      return;
    }
    await roomNoiseFilter(room)?.setEnabled(preferences.noiseSuppressionEnabled());
    if (room.micTrack()) {
      if (onlyWhisper) await pauseUpstream(room);
      else if (room.upstreamPaused()) await room.resumeUpstream();
    } else {
      const track = await ensureMicTrack();
      if (onlyWhisper) await track.mute();
      await room.publishMic(track);
      if (room.upstreamPaused()) await room.resumeUpstream();
      if (onlyWhisper) await pauseUpstream(room);
    }
    await room.setMicMuted(false);
  }

  // A microphone that cannot be opened must not leave the panel saying "Transmitting" with nothing sent.
  function micUnavailable() {
    clearTimeout(releaseTimer);
    releaseTimer = undefined;
    batch(() => {
      setTransmittingSignal(false);
      setPttReleasing(false);
    });
    if (pttOnSent) sendPtt(false);
    if (micFailureToldFor !== press) {
      micFailureToldFor = press;
      pushToast({ kind: 'error', key: 'voice.micUnavailable' });
      cue('error');
    }
  }

  function applyMainMic(force = false) {
    applyVolumes();
    whispers.applyWhisperTrack();
    const live = decision();
    const room = channelRoom;
    if (!live && room?.micTrack()) room.setMicMuted(true).catch(() => {});
    if (live && room && whisperOnly()) pauseUpstream(room).catch(() => {});
    micChain = micChain.then(async () => {
      const target = channelRoom;
      if (!target) return;
      const liveNow = decision();
      try {
        await applyMicToRoom(target, liveNow);
      } catch (error) {
        console.error('applyMainMic failed', error);
        if (liveNow && target === channelRoom) micUnavailable();
      }
    });
    sendMetadata(force);
    recomputeLocalSpeaking();
  }

  function sendMetadata(force = false) {
    metadataChain = metadataChain.then(async () => {
      const room = channelRoom;
      if (!room) return;
      const text = JSON.stringify({ deafened: deafened() });
      if (!force && lastMetadata?.room === room && lastMetadata.text === text) return;
      lastMetadata = { room, text };
      try {
        await room.setMetadata(text);
      } catch (error) {
        console.warn('setMetadata failed (non-fatal)', error);
      }
    });
  }

  function sendPtt(live: boolean) {
    const room = channelRoom;
    pttOnSent = live;
    if (!room) return;
    const payload = new TextEncoder().encode(JSON.stringify({ t: 'ptt', on: live }));
    room.publishReliableData(payload).catch((error) => console.warn('publishData failed', error));
  }

  // ---- Push-to-talk, mute and deafen ----

  function setTransmitting(held: boolean) {
    if (held) {
      const wasReleasing = releaseTimer !== undefined;
      clearTimeout(releaseTimer);
      releaseTimer = undefined;
      press++;
      batch(() => {
        setPttReleasing(false);
        setTransmittingSignal(true);
      });
      applyMainMic();
      if (pttSounds()) cue('pttOwnOn');
      if (!wasReleasing) sendPtt(true);
      return;
    }
    if (!transmitting()) return;
    const delay = releaseDelayMs(preferences.pttReleaseMs());
    batch(() => {
      setTransmittingSignal(false);
      if (delay > 0) setPttReleasing(true);
    });
    if (pttSounds()) cue('pttOwnOff');
    const close = () => {
      releaseTimer = undefined;
      setPttReleasing(false);
      applyMainMic();
      sendPtt(false);
    };
    if (delay > 0) releaseTimer = setTimeout(close, delay);
    else close();
  }

  function setInputMode(mode: InputMode) {
    if (mode !== 'vad' && mode !== 'ptt') return;
    localStorage.setItem(INPUT_MODE_KEY, mode);
    setInputModeSignal(mode);
    applyMainMic();
  }

  function toggleMute() {
    if (deafened()) return;
    const next = !muted();
    setMuted(next);
    voiceCue(next ? 'muteOn' : 'muteOff');
    applyMainMic();
  }

  function toggleDeafen() {
    const next = !deafened();
    batch(() => {
      setDeafened(next);
      setMuted(next);
    });
    voiceCue(next ? 'deafenOn' : 'deafenOff');
    applyMainMic();
  }

  // ---- Rooms ----

  function onData(payload: Uint8Array) {
    let message: unknown;
    try {
      message = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(payload));
    } catch {
      return;
    }
    if (!isRecord(message) || message.t !== 'ptt' || typeof message.on !== 'boolean') return;
    if (pttSounds()) cue(message.on ? 'pttOthersOn' : 'pttOthersOff');
  }

  function watchUpstream(track: LocalAudioTrack) {
    if (watchedTracks.has(track)) return;
    watchedTracks.add(track);
    track.on(TrackEvent.UpstreamResumed, () => {
      const room = channelRoom;
      if (room && room.micTrack() === track && whisperOnly()) pauseUpstream(room).catch(() => {});
    });
  }

  function removeRemote(trackId: string) {
    const entry = remotes.get(trackId);
    speaking.drop(trackId);
    if (!entry) return;
    remotes.delete(trackId);
    if (boostedTracks.delete(trackId)) entry.audio.setBoostContext(null);
    entry.audio.detach();
    entry.element.remove();
  }

  function onRoomEvent(room: RoomAdapter, event: RoomEvent) {
    const isChannel = room === channelRoom;
    switch (event.kind) {
      case 'activeSpeakersChanged':
        recomputeLocalSpeaking();
        break;
      case 'localTrackUnpublished':
        speaking.drop('local:' + roomNumber(room));
        break;
      case 'trackUnmuted':
      case 'trackPublished':
        if (isChannel) applyVolumes();
        break;
      case 'participantConnected':
        if (isChannel) {
          applyVolumes();
          sendMetadata(true);
        }
        break;
      case 'localTrackPublished': {
        if (!isChannel || event.track !== room.micTrack()) break;
        const shared = mic?.track === event.track && mic.track.mediaStreamTrack.readyState === 'live';
        const metered = shared && mic ? mic.track.mediaStreamTrack : event.track.mediaStreamTrack;
        speaking.add('local:' + roomNumber(room), metered, room.localIdentity(), room, true);
        watchUpstream(event.track);
        void applyMicProcessor(room, event.track, processorChoice());
        break;
      }
      case 'trackSubscribed': {
        const { audio } = event;
        speaking.add(audio.trackId, audio.mediaStreamTrack, audio.identity, room, false);
        const old = remotes.get(audio.trackId);
        if (old) {
          old.audio.detach();
          old.element.remove();
        }
        remotes.set(audio.trackId, { audio, element: audio.attach(), room });
        applyVolumes();
        applyOutputDevice();
        break;
      }
      case 'trackUnsubscribed':
        removeRemote(event.trackId);
        break;
      case 'dataReceived':
        if (isChannel) onData(event.payload);
        break;
      case 'reconnected':
        if (isChannel) applyMainMic(true);
        break;
      case 'disconnected':
        if (!isChannel) break;
        speaking.dropRoom(room);
        channelRoom = null;
        batch(() => {
          setLocalSpeaking(false);
          setCurrentChannelId(null);
        });
        break;
    }
  }

  // Rooms are told apart in meter ids by a number of their own.
  const roomNumbers = new WeakMap<RoomAdapter, number>();
  let roomsMade = 0;
  const roomNumber = (room: RoomAdapter) => roomNumbers.get(room) ?? 0;

  async function setUpRoom(url: string): Promise<RoomAdapter> {
    const room = await createRoomFor(url);
    roomNumbers.set(room, ++roomsMade);
    roomListeners.set(
      room,
      room.onEvent((event) => onRoomEvent(room, event)),
    );
    return room;
  }

  async function closeRoom(room: RoomAdapter) {
    try {
      await room.disconnect();
    } finally {
      roomListeners.get(room)?.();
      roomListeners.delete(room);
    }
  }

  async function disconnectChannelRoom(room: RoomAdapter) {
    if (channelRoom === room) channelRoom = null;
    speaking.dropRoom(room);
    forgetRoomMic(room);
    for (const [trackId, entry] of remotes) if (entry.room === room) removeRemote(trackId);
    await closeRoom(room);
  }

  function dropWarmRoom(channelId: string) {
    const entry = warmRooms.get(channelId);
    if (!entry) return;
    warmRooms.delete(channelId);
    closeRoom(entry.room).catch(() => {});
  }

  function takeWarmRoom(channelId: string): RoomAdapter | null {
    const entry = warmRooms.get(channelId);
    warmRooms.delete(channelId);
    return entry?.room ?? null;
  }

  async function prewarmChannel(channelId: string) {
    if (
      !channelId ||
      channelId === currentChannelId() ||
      warmRooms.has(channelId) ||
      warming.has(channelId)
    ) {
      return;
    }
    if (connecting()) return;
    const now = Date.now();
    for (const [id, entry] of warmRooms) if (now - entry.at > WARM_ROOM_TTL_MS) dropWarmRoom(id);
    warming.add(channelId);
    try {
      const answer = await tokens.fetchChannelToken(channelId, false).catch(() => null);
      if (!answer) return;
      const room = await setUpRoom(answer.url);
      await room.prepareConnection(answer.url, answer.token);
      if (warmRooms.size >= WARM_ROOMS_MAX) {
        const oldest = [...warmRooms].reduce((a, b) => (b[1].at < a[1].at ? b : a));
        dropWarmRoom(oldest[0]);
      }
      warmRooms.set(channelId, { room, at: Date.now() });
    } catch (error) {
      console.warn('prewarm failed', channelId, error);
    } finally {
      warming.delete(channelId);
    }
  }

  async function startAudioIfBlocked(room: RoomAdapter) {
    if (room.canPlaybackAudio()) return;
    await room.startAudio().catch((error) => console.warn('startAudio failed (autoplay blocked)', error));
  }

  async function joinChannel(channelId: string, options: { silent?: boolean } = {}) {
    const silent = options.silent ?? false;
    if (channelId === currentChannelId()) {
      queuedJoin = null;
      return;
    }
    if (connecting()) {
      queuedJoin = { channelId, silent };
      return;
    }
    setConnecting(true);
    let room = takeWarmRoom(channelId);
    try {
      const { token, url } = await tokens.fetchChannelToken(channelId, true);
      setCurrentChannelId(channelId);
      room ??= await setUpRoom(url);
      const previous = channelRoom;
      await Promise.all([room.connect(url, token), previous && disconnectChannelRoom(previous)]);
      if (currentChannelId() !== channelId) {
        await closeRoom(room);
        return;
      }
      channelRoom = room;
      sendMetadata(true);
      applyMainMic();
      await startAudioIfBlocked(room);
      applyVolumes();
      applyOutputDevice();
      if (!silent) voiceCue('selfJoin');
    } catch (error) {
      console.error('Failed to join channel', error);
      pushToast({ kind: 'error', key: joinFailureKey(error) });
      if (currentChannelId() === channelId) {
        if (channelRoom) await disconnectChannelRoom(channelRoom).catch(() => {});
        if (room && room !== channelRoom) await closeRoom(room).catch(() => {});
        setCurrentChannelId(null);
      }
    } finally {
      setConnecting(false);
      const next = queuedJoin;
      queuedJoin = null;
      if (next && next.channelId !== currentChannelId()) {
        queueMicrotask(() => void joinChannel(next.channelId, { silent: next.silent }));
      }
    }
  }

  function dropRoomsAndMic() {
    for (const channelId of [...warmRooms.keys()]) dropWarmRoom(channelId);
    tokens.clear();
    stopMic();
  }

  async function leaveChannel() {
    queuedJoin = null;
    if (currentChannelId() !== null) voiceCue('selfLeave');
    const room = channelRoom;
    batch(() => {
      setCurrentChannelId(null);
      setLocalSpeaking(false);
    });
    if (room) await disconnectChannelRoom(room).catch(() => {});
    dropRoomsAndMic();
  }

  // ---- Statistics, processors, the voice log ----

  async function sampleConnectionStats(): Promise<ConnectionStats | null> {
    const room = channelRoom;
    if (!room) return null;
    let report: RTCStatsReport | null;
    try {
      report = await room.statistics();
    } catch {
      return null;
    }
    if (!report) return null;
    let pairRtt: number | null = null;
    let remote: Record<string, unknown> | null = null;
    let packetsSent = 0;
    report.forEach((stats: Record<string, unknown>) => {
      if (stats.type === 'candidate-pair' && stats.state === 'succeeded') {
        pairRtt = numberOr(stats.currentRoundTripTime, pairRtt);
      } else if (stats.type === 'remote-inbound-rtp') {
        remote = stats;
      } else if (stats.type === 'outbound-rtp' && stats.kind === 'audio') {
        packetsSent = numberOr(stats.packetsSent, packetsSent);
      }
    });
    const inbound = remote as Record<string, unknown> | null;
    const remoteRtt = numberOr(inbound?.roundTripTime, null);
    const rtt = pairRtt ?? remoteRtt;
    const fraction = numberOr(inbound?.fractionLost, null);
    return {
      rttMs: rtt === null ? null : rtt * 1000,
      lossPct: fraction === null ? null : fraction * 100,
      packetsSent,
      packetsLost: numberOr(inbound?.packetsLost, 0),
    };
  }

  const processorChoice = () => ({
    radioEffect: preferences.radioEqEnabled(),
    noiseSuppression: preferences.noiseSuppressionEnabled(),
  });

  function reapplyProcessors() {
    if (whisperState.whisperPrivate()) {
      processorsWaiting = true;
      return;
    }
    const room = channelRoom;
    const track = room && roomMicTrack(room);
    if (room && track) void applyMicProcessor(room, track, processorChoice());
  }
  // A noise-suppression change matters only while the radio effect is off, which wins over it.
  let radioWas = preferences.radioEqEnabled();
  createEffect(
    on(
      [preferences.noiseSuppressionEnabled, preferences.radioEqEnabled],
      ([, radio]) => {
        const radioChanged = radio !== radioWas;
        radioWas = radio;
        if (radioChanged || !radio) reapplyProcessors();
      },
      { defer: true },
    ),
  );

  function noteVoiceLog(entry: Omit<VoiceLogEntry, 'id'>) {
    const logged = { ...entry, id: entryId(entry.ts, entry.kind) };
    setVoiceLog((log) => [logged, ...log].slice(0, VOICE_LOG_MAX));
  }

  function dispose() {
    whispers.dispose();
    clearTimeout(releaseTimer);
    queuedJoin = null;
    const room = channelRoom;
    if (room) disconnectChannelRoom(room).catch(() => {});
    dropRoomsAndMic();
    speaking.stop();
    void boostContext?.close().catch(() => {});
    boostContext = null;
  }

  // The whisper room lives while a channel is current.
  createEffect(
    on([currentChannelId, connecting], ([channel, joining]) => {
      if (channel !== null) void whispers.ensureWhisperRoom();
      else if (!joining) whispers.dropWhisperRoom();
    }),
  );

  return {
    ...whisperState,
    startWhisper: whispers.startWhisper,
    startWhisperReply: whispers.startWhisperReply,
    stopWhisper: whispers.stopWhisper,
    notePresence: whispers.notePresence,
    noteWhisperReceived: whispers.noteWhisperReceived,
    isWhisperBlocked: whispers.isWhisperBlocked,
    setWhisperBlocked: whispers.setWhisperBlocked,
    /** The same operation under the name the member menus use. */
    setWhisperBlock: whispers.setWhisperBlocked,
    loadWhisperBlocks: whispers.loadWhisperBlocks,
    muted,
    deafened,
    currentChannelId,
    connecting,
    localSpeaking,
    speakingIds: speaking.speakingIds,
    speakingFresh: speaking.speakingFresh,
    inputMode,
    transmitting,
    pttReleasing,
    voiceLog,
    userVolumeMax,
    joinChannel,
    leaveChannel,
    prewarmChannel,
    setTransmitting,
    setInputMode,
    toggleMute,
    toggleDeafen,
    noteVoiceLog,
    participantVolume,
    setParticipantVolume,
    sampleConnectionStats,
    /** Starts the rooms' audio playback, which browsers allow only after a gesture in the page. */
    resumeAudio: async () => {
      await channelRoom
        ?.startAudio()
        .catch((error) => console.warn('startAudio failed (autoplay blocked)', error));
    },
    /** The host's overlay tick, which keeps speaking detection fresh while timers are throttled. */
    overlayTick: () => {
      speaking.tick();
      recomputeLocalSpeaking();
    },
    dispose,
  };
}

export type VoiceEngine = ReturnType<typeof createVoiceEngine>;
