// When and how the member's voice goes to the channel room: the input mode and the push-to-talk key with its
// release delay and its data messages to the others, a private whisper that keeps the channel from hearing it,
// and a microphone that cannot be opened, told once a press.
import { TrackEvent, type LocalAudioTrack } from 'livekit-client';
import { batch, createSignal, type Accessor } from 'solid-js';
import { isRecord } from '../../foundation/api/request';
import { pushToast } from '../../foundation/feedback/toasts';
import { roomNoiseFilter } from '../audio/micProcessor';
import type { RoomAdapter } from '../rooms/RoomAdapter';
import type { SoundEvent } from '../sounds/soundEvents';
import { privateWhisperOnly, releaseDelayMs, shouldTransmit, type TransmitInputs } from './transmitDecision';
import type { createWhispers } from './whispers';

/** What sending uses of the rest of the engine. */
export interface TransmitParts {
  muted: Accessor<boolean>;
  deafened: Accessor<boolean>;
  inputMode: Accessor<TransmitInputs['inputMode']>;
  whispers: ReturnType<typeof createWhispers>;
  pttReleaseMs: Accessor<number>;
  noiseSuppressionEnabled: Accessor<boolean>;
  channelRoom(): RoomAdapter | null;
  micTrack(): Promise<LocalAudioTrack>;
  /** Applies the whole voice state again (volumes, whispers, microphone, what the room shows). */
  applyMainMic(): void;
  pttSounds(): boolean;
  cue(event: SoundEvent): void;
}

export function createTransmit(parts: TransmitParts) {
  const { whispers } = parts;
  const [transmitting, setTransmittingSignal] = createSignal(false);
  const [pttReleasing, setPttReleasing] = createSignal(false);
  const noSpeakToasted = new WeakSet<RoomAdapter>();
  // The channel room that refused the member's microphone: there the member may only listen.
  const [refusingRoom, setRefusingRoom] = createSignal<RoomAdapter | null>(null);
  const listenOnly = () => refusingRoom() !== null && refusingRoom() === parts.channelRoom();
  const watchedTracks = new WeakSet<LocalAudioTrack>();
  let micChain: Promise<void> = Promise.resolve();
  let releaseTimer: ReturnType<typeof setTimeout> | undefined;
  // Push-to-talk presses are counted so that a microphone that cannot be opened is told once per press.
  let press = 0;
  let micFailureToldFor = -1;
  let pttOnSent = false;

  const transmitInputs = (): TransmitInputs => ({
    muted: parts.muted(),
    deafened: parts.deafened(),
    inputMode: parts.inputMode(),
    transmitting: transmitting(),
    pttReleasing: pttReleasing(),
    whisperActive: whispers.active(),
    whisperReleasing: whispers.state.whisperReleasing(),
    replyPending: whispers.state.replyPending(),
    whisperPrivate: whispers.state.whisperPrivate(),
  });
  const decision = () => shouldTransmit(transmitInputs());
  const whisperOnly = () => privateWhisperOnly(transmitInputs());
  const sendingToChannel = () => decision() && !whisperOnly();

  async function pauseUpstream(room: RoomAdapter) {
    if (!room.upstreamPaused()) await room.pauseUpstream();
    else if (room.senderHasTrack()) await room.clearSenderTrack();
  }

  async function applyMicToRoom(room: RoomAdapter, live: boolean) {
    const onlyWhisper = room === parts.channelRoom() && whisperOnly();
    if (!live) {
      if (!room.micTrack()) return;
      await room.setMicMuted(true);
      if (room.upstreamPaused()) await room.resumeUpstream();
      return;
    }
    if (!room.micTrack() && !room.canPublish()) {
      if (room === parts.channelRoom()) setRefusingRoom(room);
      if (!noSpeakToasted.has(room)) {
        noSpeakToasted.add(room);
        pushToast({ kind: 'info', key: 'voice.noSpeakPerm' });
      }
      return;
    }
    if (refusingRoom() === room) setRefusingRoom(null);
    await roomNoiseFilter(room)?.setEnabled(parts.noiseSuppressionEnabled());
    if (room.micTrack()) {
      if (onlyWhisper) await pauseUpstream(room);
      else if (room.upstreamPaused()) await room.resumeUpstream();
    } else {
      const track = await parts.micTrack();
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
      parts.cue('error');
    }
  }

  /** The channel room's microphone: live, muted, or sending to the whisper room only. */
  function applyMic() {
    const live = decision();
    const room = parts.channelRoom();
    if (!live && room?.micTrack()) room.setMicMuted(true).catch(() => {});
    if (live && room && whisperOnly()) pauseUpstream(room).catch(() => {});
    micChain = micChain.then(async () => {
      const target = parts.channelRoom();
      if (!target) return;
      const liveNow = decision();
      try {
        await applyMicToRoom(target, liveNow);
      } catch (error) {
        console.error('applyMainMic failed', error);
        if (liveNow && target === parts.channelRoom()) micUnavailable();
      }
    });
  }

  function sendPtt(live: boolean) {
    const room = parts.channelRoom();
    pttOnSent = live;
    if (!room) return;
    const payload = new TextEncoder().encode(JSON.stringify({ t: 'ptt', on: live }));
    room.publishReliableData(payload).catch((error) => console.warn('publishData failed', error));
  }

  /** Another member's push-to-talk message in the channel room. */
  function hearPtt(payload: Uint8Array) {
    let message: unknown;
    try {
      message = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(payload));
    } catch {
      return;
    }
    if (!isRecord(message) || message.t !== 'ptt' || typeof message.on !== 'boolean') return;
    if (parts.pttSounds()) parts.cue(message.on ? 'pttOthersOn' : 'pttOthersOff');
  }

  /** Keeps a private whisper private when the browser resumes the channel room's upstream by itself. */
  function watchUpstream(track: LocalAudioTrack) {
    if (watchedTracks.has(track)) return;
    watchedTracks.add(track);
    track.on(TrackEvent.UpstreamResumed, () => {
      const room = parts.channelRoom();
      if (room && room.micTrack() === track && whisperOnly()) pauseUpstream(room).catch(() => {});
    });
  }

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
      parts.applyMainMic();
      if (parts.pttSounds()) parts.cue('pttOwnOn');
      if (!wasReleasing) sendPtt(true);
      return;
    }
    if (!transmitting()) return;
    const delay = releaseDelayMs(parts.pttReleaseMs());
    batch(() => {
      setTransmittingSignal(false);
      if (delay > 0) setPttReleasing(true);
    });
    if (parts.pttSounds()) parts.cue('pttOwnOff');
    const close = () => {
      releaseTimer = undefined;
      setPttReleasing(false);
      parts.applyMainMic();
      sendPtt(false);
    };
    if (delay > 0) releaseTimer = setTimeout(close, delay);
    else close();
  }

  return {
    transmitting,
    /** The member is in a channel whose room lets them listen but not speak. */
    listenOnly,
    pttReleasing,
    sendingToChannel,
    applyMic,
    hearPtt,
    watchUpstream,
    setTransmitting,
    dispose: () => clearTimeout(releaseTimer),
  };
}
