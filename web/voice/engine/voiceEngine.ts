// The radio itself: one channel room at a time, a few pre-connected rooms for likely joins, one shared
// microphone track that is published once and then only muted and unmuted, push-to-talk with its data
// messages, mute and deafen, speaking detection, member volumes up to 200 % and connection statistics.
// Whispers run in a second room of their own (./whispers); the channel rooms (./channelRooms), what the
// microphone sends (./transmit) and the others' voices (./remoteVoices) are parts this file joins.
import { batch, createEffect, createSignal, on, type Accessor } from 'solid-js';
import { applyMicProcessor, forgetRoomMic, roomMicTrack } from '../audio/micProcessor';
import { playCue } from '../sounds/cues';
import type { SoundEvent } from '../sounds/soundEvents';
import { voiceCuesFor } from '../sounds/voiceCues';
import type { RoomAdapter, RoomEvent } from '../rooms/RoomAdapter';
import { createChannelRooms } from './channelRooms';
import { sampleConnectionStats } from './connectionStats';
import { createMicrophone } from './microphone';
import { createRemoteVoices } from './remoteVoices';
import { createSpeakingDetector } from './speakingDetector';
import { createTransmit } from './transmit';
import { readUserVolumes, userVolumeMax, volumeOf, withVolume } from './userVolumes';
import { createVoiceLog } from './voiceLog';
import { createWhispers } from './whispers';

export type { ConnectionStats } from './connectionStats';

export const INPUT_MODE_KEY = 'tolvo-input-mode';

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

const readInputMode = (): InputMode => (localStorage.getItem(INPUT_MODE_KEY) === 'ptt' ? 'ptt' : 'vad');

export function createVoiceEngine(preferences: VoicePreferences) {
  const [muted, setMuted] = createSignal(false);
  const [deafened, setDeafened] = createSignal(false);
  const [currentChannelId, setCurrentChannelId] = createSignal<string | null>(null);
  const [connecting, setConnecting] = createSignal(false);
  const [localSpeaking, setLocalSpeaking] = createSignal(false);
  const [inputMode, setInputModeSignal] = createSignal<InputMode>(readInputMode());
  const [userVolumes, setUserVolumes] = createSignal(readUserVolumes());
  const voiceLog = createVoiceLog();
  const microphone = createMicrophone();

  const pttSounds = () => preferences.pttSoundsEnabled() && !deafened();
  const cue = (event: SoundEvent) => playCue(event, preferences.cueVolume() / 100);
  const voiceCue = voiceCuesFor(preferences);
  const participantVolume = (identity: string) => volumeOf(userVolumes(), identity);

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
      const track = await microphone.ensure();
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

  const transmit = createTransmit({
    muted,
    deafened,
    inputMode,
    whispers,
    pttReleaseMs: preferences.pttReleaseMs,
    noiseSuppressionEnabled: preferences.noiseSuppressionEnabled,
    channelRoom: () => rooms.channelRoom(),
    micTrack: () => microphone.ensure(),
    applyMainMic: () => applyMainMic(),
    pttSounds,
    cue,
  });
  const { sendingToChannel } = transmit;

  const speaking = createSpeakingDetector({
    sendingToChannel,
    deafened,
    roomSpeaking: (room, identity) => (room as RoomAdapter).isSpeaking(identity),
  });

  const remote = createRemoteVoices({
    deafened,
    participantVolume,
    channelRoom: () => rooms.channelRoom(),
    dropMeter: (trackId) => speaking.drop(trackId),
  });

  const rooms = createChannelRooms({
    currentChannelId,
    setCurrentChannelId,
    connecting,
    setConnecting,
    setLocalSpeaking,
    deafened,
    onRoomEvent: (room, event) => onRoomEvent(room, event),
    applyMainMic: () => applyMainMic(),
    applyVolumes: () => applyVolumes(),
    applyOutputDevice: () => remote.applyOutputDevice(),
    dropRoomAudio: (room) => {
      speaking.dropRoom(room);
      forgetRoomMic(room);
      remote.removeRoom(room);
    },
    stopMic: () => microphone.stop(),
    voiceCue,
  });

  function recomputeLocalSpeaking() {
    const room = rooms.channelRoom();
    if (!room) return setLocalSpeaking(false);
    const me = room.localIdentity();
    if (speaking.speakingFresh()) setLocalSpeaking(speaking.speakingIds().has(me));
    else setLocalSpeaking(sendingToChannel() && room.isSpeaking(me));
  }
  createEffect(on([speaking.speakingIds, speaking.speakingFresh], recomputeLocalSpeaking, { defer: true }));

  function applyVolumes() {
    whispers.applyWhisperVolumes();
    remote.applyVolumes();
  }

  function setParticipantVolume(identity: string, percent: number) {
    setUserVolumes(withVolume(userVolumes(), identity, percent));
    applyVolumes();
  }

  function applyMainMic(force = false) {
    applyVolumes();
    whispers.applyWhisperTrack();
    transmit.applyMic();
    rooms.sendMetadata(force);
    recomputeLocalSpeaking();
  }

  // ---- Input mode, mute and deafen ----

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

  // ---- Room events ----

  function onRoomEvent(room: RoomAdapter, event: RoomEvent) {
    const isChannel = room === rooms.channelRoom();
    switch (event.kind) {
      case 'activeSpeakersChanged':
        recomputeLocalSpeaking();
        break;
      case 'localTrackUnpublished':
        speaking.drop('local:' + rooms.roomNumber(room));
        break;
      case 'trackUnmuted':
      case 'trackPublished':
        if (isChannel) applyVolumes();
        break;
      case 'participantConnected':
        if (isChannel) {
          applyVolumes();
          rooms.sendMetadata(true);
        }
        break;
      case 'localTrackPublished': {
        if (!isChannel || event.track !== room.micTrack()) break;
        const metered = event.track.mediaStreamTrack;
        speaking.add('local:' + rooms.roomNumber(room), metered, room.localIdentity(), room, true);
        transmit.watchUpstream(event.track);
        void applyMicProcessor(room, event.track, processorChoice());
        break;
      }
      case 'trackSubscribed': {
        const { audio } = event;
        speaking.add(audio.trackId, audio.mediaStreamTrack, audio.identity, room, false);
        remote.add(room, audio);
        applyVolumes();
        remote.applyOutputDevice();
        break;
      }
      case 'trackUnsubscribed':
        remote.remove(event.trackId);
        break;
      case 'dataReceived':
        if (isChannel) transmit.hearPtt(event.payload);
        break;
      case 'reconnected':
        if (isChannel) applyMainMic(true);
        break;
      case 'disconnected':
        if (!isChannel) break;
        speaking.dropRoom(room);
        rooms.forgetChannelRoom();
        batch(() => {
          setLocalSpeaking(false);
          setCurrentChannelId(null);
        });
        break;
    }
  }

  // ---- Processors ----

  const processorChoice = () => ({
    radioEffect: preferences.radioEqEnabled(),
    noiseSuppression: preferences.noiseSuppressionEnabled(),
  });

  function reapplyProcessors() {
    if (whisperState.whisperPrivate()) {
      processorsWaiting = true;
      return;
    }
    const room = rooms.channelRoom();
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

  function dispose() {
    whispers.dispose();
    transmit.dispose();
    rooms.dispose();
    speaking.stop();
    remote.dispose();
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
    transmitting: transmit.transmitting,
    listenOnly: transmit.listenOnly,
    pttReleasing: transmit.pttReleasing,
    voiceLog: voiceLog.voiceLog,
    userVolumeMax,
    joinChannel: rooms.joinChannel,
    leaveChannel: rooms.leaveChannel,
    prewarmChannel: rooms.prewarmChannel,
    setTransmitting: transmit.setTransmitting,
    setInputMode,
    toggleMute,
    toggleDeafen,
    noteVoiceLog: voiceLog.noteVoiceLog,
    participantVolume,
    setParticipantVolume,
    sampleConnectionStats: () => sampleConnectionStats(rooms.channelRoom()),
    /** Starts the rooms' audio playback, which browsers allow only after a gesture in the page. */
    resumeAudio: async () => {
      await rooms
        .channelRoom()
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
