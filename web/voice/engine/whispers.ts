// The whisper half of the voice engine: the member's voice sent to other channels or single members through
// a second room, the whisper room, where only the listeners the member allows may hear it. The service
// decides which targets the member may reach and who listens there; incoming whispers arrive in the same
// room. Also the whisper history and the member's whisper block list.
import { LocalAudioTrack } from 'livekit-client';
import { batch, createSignal, type Accessor } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { isRecord, readJson, serviceFetch } from '../../foundation/api/request';
import { pushToast } from '../../foundation/feedback/toasts';
import { DEFAULT_DEVICE, storedOutputDevice, storedOutputVolume } from '../audio/audioSettings';
import { isTextList } from '../realtime/fields';
import {
  createRoomFor,
  DUPLICATE_IDENTITY,
  type RemoteAudio,
  type RoomAdapter,
  type RoomEvent,
} from '../rooms/RoomAdapter';
import type { SoundEvent } from '../sounds/soundEvents';
import { releaseDelayMs } from './transmitDecision';
import { withWhisperEntry, type ReceivedWhisper, type WhisperHistoryEntry } from './whisperHistory';

export const REPLY_TARGET = '#reply';
const ROOM_RETRY_MS = 1000;
const NO_SOURCE_RETRY_MS = 300;
const NO_LISTENERS_TOAST_MS = 3000;

export interface PresenceCopy {
  userId: string;
  channelId: string | null;
  deafened: boolean;
  whisperingTo: string[];
}

/** What the whispers use of the rest of the engine. */
export interface WhisperEngineParts {
  currentChannelId: Accessor<string | null>;
  muted: Accessor<boolean>;
  deafened: Accessor<boolean>;
  pttReleaseMs: Accessor<number>;
  /** Whether push-to-talk sounds play now. */
  pttSounds(): boolean;
  cue(event: SoundEvent): void;
  /** Applies the microphone to the rooms after a change of what should be live. */
  applyMic(): void;
  /** The microphone as the channel room gets it: its processor's output, else the raw track. */
  micSource(): Promise<MediaStreamTrack>;
  participantVolume(identity: string): number;
  /** Runs after a whisper has ended. */
  afterFinish(): void;
}

interface WhisperAnswer {
  targets: string[];
  userTargets: string[];
  listeners: string[];
  reason: string | undefined;
}

/** The service's answer; lists that are not lists of texts make it an answer without targets. */
function readAnswer(body: unknown): WhisperAnswer {
  const record = isRecord(body) ? body : {};
  const listOf = (value: unknown) => (value === undefined ? [] : isTextList(value) ? value : null);
  const targets = isTextList(record.targets) ? record.targets : null;
  const userTargets = listOf(record.userTargets);
  const listeners = listOf(record.listeners);
  const reason = typeof record.reason === 'string' ? record.reason : undefined;
  if (!targets || !userTargets || !listeners) return { targets: [], userTargets: [], listeners: [], reason };
  return { targets, userTargets, listeners, reason };
}

async function postWhisper(body: Record<string, unknown>): Promise<unknown> {
  const response = await serviceFetch('/whisper', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  if (!response.ok) throw new Error('HTTP ' + response.status);
  return (await readJson(response))?.value;
}

const sameMembers = (set: ReadonlySet<string>, list: readonly string[]) =>
  set.size === new Set(list).size && list.every((item) => set.has(item));

export function createWhispers(engine: WhisperEngineParts) {
  const [whisperingTo, setWhisperingTo] = createSignal<string[]>([]);
  const [whisperingToUsers, setWhisperingToUsers] = createSignal<string[]>([]);
  const [whisperHasListeners, setWhisperHasListeners] = createSignal(true);
  const [whisperPrivate, setWhisperPrivate] = createSignal(false);
  const [replyPending, setReplyPending] = createSignal(false);
  const [whisperReleasing, setWhisperReleasing] = createSignal(false);
  const [whisperHistory, setWhisperHistory] = createSignal<WhisperHistoryEntry[]>([]);
  const [blockedWhisperers, setBlockedWhisperers] = createSignal<string[]>([]);

  const channelSet = new Set<string>();
  const userSet = new Set<string>();
  let listeners: string[] = [];
  let presence = new Map<string, { channelId: string | null; deafened: boolean }>();
  let presenceTargets = new Map<string, string[]>();
  let room: RoomAdapter | null = null;
  let roomAttempt: Promise<RoomAdapter | null> | null = null;
  let stopRoomEvents: (() => void) | null = null;
  let roomRetry: ReturnType<typeof setTimeout> | undefined;
  let whisperTrack: { track: LocalAudioTrack; source: MediaStreamTrack } | null = null;
  const incoming = new Map<string, { audio: RemoteAudio; element: HTMLAudioElement }>();
  let sequence = 0;
  let chain: Promise<void> = Promise.resolve();
  let releaseTimer: ReturnType<typeof setTimeout> | undefined;
  let lastNoListenersToast = -Infinity;
  let blocksLoad: Promise<void> | null = null;

  const active = () => channelSet.size > 0 || userSet.size > 0;
  const shownChannels = () => [...channelSet].filter((id) => id !== REPLY_TARGET);
  const runOnChain = (step: () => Promise<void>) => {
    chain = chain.then(step);
  };

  function publishTargets() {
    batch(() => {
      setWhisperingTo(shownChannels());
      setWhisperingToUsers([...userSet]);
    });
  }

  // ---- Incoming whispers and listeners ----

  function applyWhisperVolumes() {
    const base = engine.deafened() ? 0 : storedOutputVolume() / 100;
    const channel = engine.currentChannelId();
    for (const [identity, { audio }] of incoming) {
      const intoOwnChannel = channel !== null && (presenceTargets.get(identity) ?? []).includes(channel);
      audio.setVolume(intoOwnChannel ? Math.min(1, (base * engine.participantVolume(identity)) / 100) : 0);
    }
  }

  function presenceListeners() {
    const ids: string[] = [];
    for (const [userId, entry] of presence) {
      if (!entry.deafened && entry.channelId !== null && channelSet.has(entry.channelId)) ids.push(userId);
    }
    return ids;
  }

  const allListeners = () => [...new Set([...listeners, ...presenceListeners()])];

  async function allowWhisperListeners() {
    await room?.allowSubscribers(allListeners());
  }

  function notePresence(users: PresenceCopy[]) {
    presence = new Map(
      users.map((user) => [user.userId, { channelId: user.channelId, deafened: user.deafened }]),
    );
    presenceTargets = new Map(
      users.filter((user) => user.whisperingTo.length > 0).map((user) => [user.userId, user.whisperingTo]),
    );
    applyWhisperVolumes();
    if (active()) allowWhisperListeners().catch((error) => console.warn('whisper permissions failed', error));
  }

  function noteWhisperReceived(whisper: ReceivedWhisper) {
    const ts = whisper.ts ?? Date.now();
    setWhisperHistory((history) =>
      withWhisperEntry(history, {
        dir: 'in',
        userId: whisper.fromUserId,
        name: whisper.fromName,
        avatar: whisper.fromAvatar,
        fromChannelId: whisper.fromChannelId,
        channelIds: [whisper.toChannelId],
        direct: whisper.direct ?? false,
        reply: whisper.reply ?? false,
        ts,
      }),
    );
  }

  function removeIncoming(identity: string) {
    const entry = incoming.get(identity);
    if (!entry) return;
    incoming.delete(identity);
    entry.audio.detach();
    entry.element.remove();
  }

  function onRoomEvent(from: RoomAdapter, event: RoomEvent) {
    if (from !== room) return;
    if (event.kind === 'trackSubscribed') {
      const { audio } = event;
      removeIncoming(audio.identity);
      incoming.set(audio.identity, { audio, element: audio.attach() });
      const device = storedOutputDevice();
      if (device !== DEFAULT_DEVICE) {
        from.switchAudioOutput(device).catch(() => console.warn('whisper output device unavailable'));
      }
      applyWhisperVolumes();
    } else if (event.kind === 'trackUnsubscribed') {
      for (const [identity, entry] of incoming)
        if (entry.audio.trackId === event.trackId) removeIncoming(identity);
    } else if (event.kind === 'disconnected') {
      forgetRoom();
      if (event.reason === DUPLICATE_IDENTITY) return;
      clearTimeout(roomRetry);
      roomRetry = setTimeout(() => {
        roomRetry = undefined;
        if (engine.currentChannelId() !== null) void ensureWhisperRoom();
      }, ROOM_RETRY_MS);
    }
  }

  // ---- The whisper room ----

  async function connectWhisperRoom(): Promise<RoomAdapter | null> {
    const response = await serviceFetch('/livekit/whisper-token', { method: 'GET' });
    if (!response.ok) return null;
    const body = (await readJson(response))?.value;
    const token = isRecord(body) ? body.token : undefined;
    const url = isRecord(body) ? body.url : undefined;
    if (typeof token !== 'string' || typeof url !== 'string' || !token || !url) return null;
    const made = await createRoomFor(url);
    const unsubscribe = made.onEvent((event) => onRoomEvent(made, event));
    try {
      await made.connect(url, token);
      await made.allowSubscribers([]);
    } catch (error) {
      unsubscribe();
      await made.disconnect().catch(() => {});
      throw error;
    }
    if (engine.currentChannelId() === null) {
      unsubscribe();
      await made.disconnect().catch(() => {});
      return null;
    }
    room = made;
    stopRoomEvents = unsubscribe;
    return made;
  }

  /** The whisper room, connected on first need; calls during a connection attempt share it. */
  function ensureWhisperRoom(): Promise<RoomAdapter | null> {
    if (room) return Promise.resolve(room);
    roomAttempt ??= connectWhisperRoom()
      .catch((error) => {
        console.warn('whisper room connect failed', error);
        return null;
      })
      .finally(() => {
        roomAttempt = null;
      });
    return roomAttempt;
  }

  // Drops the room with its whisper track and incoming voices, without reconnecting.
  function forgetRoom() {
    stopRoomEvents?.();
    stopRoomEvents = null;
    room = null;
    whisperTrack?.track.stop();
    whisperTrack = null;
    for (const identity of [...incoming.keys()]) removeIncoming(identity);
  }

  function dropWhisperRoom() {
    clearTimeout(roomRetry);
    roomRetry = undefined;
    const old = room;
    forgetRoom();
    old?.disconnect().catch(() => {});
  }

  // ---- The whisper track ----

  async function publishWhisperTrack(target: RoomAdapter) {
    const source = await engine.micSource();
    if (whisperTrack && whisperTrack.source !== source) {
      const old = whisperTrack;
      whisperTrack = null;
      await target.unpublishMic();
      old.track.stop();
    }
    if (!whisperTrack) {
      const track = new LocalAudioTrack(source.clone(), undefined, true);
      await track.mute();
      whisperTrack = { track, source };
      await target.publishMic(track);
    }
  }

  /** Whisper track muting, part of applying the microphone. */
  function applyWhisperTrack() {
    const live = (active() || whisperReleasing()) && !engine.muted() && !engine.deafened();
    if (room && whisperTrack) room.setMicMuted(!live).catch(() => {});
  }

  // ---- Start, stop, finish ----

  function clearWhisper() {
    channelSet.clear();
    userSet.clear();
    listeners = [];
    batch(() => {
      setWhisperingTo([]);
      setWhisperingToUsers([]);
      setReplyPending(false);
      setWhisperPrivate(false);
      setWhisperHasListeners(true);
    });
  }

  function noTargets(reply: boolean, withUsers: boolean) {
    console.warn('whisper: no permitted targets');
    if (reply) {
      pushToast({ kind: 'info', key: 'whisper.noReplyTarget' });
      engine.cue('error');
    } else if (withUsers) {
      pushToast({ kind: 'error', key: 'whisper.userNotAllowed' });
      engine.cue('error');
    }
    clearWhisper();
    engine.applyMic();
  }

  // A whisper whose request failed, or that got no room, reaches nobody: it must not stay shown as live
  // with the channel microphone held open for it.
  function whisperFailed() {
    finishWhisper();
    pushToast({ kind: 'error', key: 'whisper.failed' });
    engine.cue('error');
  }

  function requestBody(isPrivate: boolean): Record<string, unknown> {
    if (channelSet.has(REPLY_TARGET)) return { channelIds: shownChannels(), reply: true };
    return {
      channelIds: [...channelSet],
      userIds: [...userSet],
      ...(isPrivate ? { private: true } : {}),
    };
  }

  async function runStart(seq: number, isReply: boolean, withUsers: boolean, isPrivate: boolean) {
    const current = () => seq === sequence && active();
    try {
      let answer = readAnswer(await postWhisper(requestBody(isPrivate)));
      if (!current()) return;
      if (answer.reason === 'no-source-channel' && engine.currentChannelId() !== null) {
        await new Promise((resolve) => setTimeout(resolve, NO_SOURCE_RETRY_MS));
        if (!current()) return;
        answer = readAnswer(await postWhisper(requestBody(isPrivate)));
        if (!current()) return;
      }
      if (answer.targets.length === 0 && answer.userTargets.length === 0) {
        noTargets(isReply, withUsers);
        return;
      }
      listeners = answer.listeners;
      channelSet.clear();
      userSet.clear();
      answer.targets.forEach((id) => channelSet.add(id));
      answer.userTargets.forEach((id) => userSet.add(id));
      if (!whisperReleasing()) publishTargets();
      setReplyPending(false);
      const userIds = [...answer.userTargets].sort();
      setWhisperHistory((history) =>
        withWhisperEntry(history, {
          dir: 'out',
          channelIds: [...answer.targets].sort(),
          ...(userIds.length > 0 ? { userIds } : {}),
          direct: false,
          reply: isReply,
          ts: Date.now(),
        }),
      );
      const heard = allListeners().length > 0;
      setWhisperHasListeners(heard);
      if (!heard && Date.now() - lastNoListenersToast > NO_LISTENERS_TOAST_MS) {
        lastNoListenersToast = Date.now();
        pushToast({ kind: 'info', key: 'whisper.noListeners' });
        if (engine.pttSounds()) engine.cue('whisperNoListeners');
      }
      const target = await ensureWhisperRoom();
      if (!current()) return;
      if (!target) {
        whisperFailed();
        return;
      }
      await allowWhisperListeners();
      await publishWhisperTrack(target);
      if (!current()) return;
      if (!engine.muted() && !engine.deafened()) await target.setMicMuted(false);
    } catch (error) {
      console.warn('whisper start failed', error);
      setReplyPending(false);
      if (current()) whisperFailed();
    }
  }

  function beginWhisper(channelIds: string[], isReply: boolean, userIds: string[], isPrivate: boolean) {
    const channel = engine.currentChannelId();
    if (channel === null) {
      pushToast({ kind: 'error', key: 'whisper.needChannel' });
      engine.cue('error');
      return;
    }
    const targets = isReply ? [REPLY_TARGET] : channelIds.filter((id) => id && id !== channel);
    const users = isReply ? [] : [...new Set(userIds.filter(Boolean))];
    if (targets.length === 0 && users.length === 0) return;
    if (releaseTimer !== undefined) {
      if (
        !isReply &&
        sameMembers(channelSet, targets) &&
        sameMembers(userSet, users) &&
        isPrivate === whisperPrivate()
      ) {
        clearTimeout(releaseTimer);
        releaseTimer = undefined;
        setWhisperReleasing(false);
        publishTargets();
        return;
      }
      finishWhisper();
    }
    if (
      (isReply && active()) ||
      (targets.every((id) => channelSet.has(id)) && users.every((id) => userSet.has(id)))
    ) {
      return;
    }
    targets.forEach((id) => channelSet.add(id));
    users.forEach((id) => userSet.add(id));
    batch(() => {
      publishTargets();
      if (isReply) setReplyPending(true);
      setWhisperPrivate(isPrivate && !isReply);
    });
    engine.applyMic();
    if (engine.pttSounds()) engine.cue('pttOwnOn');
    const seq = ++sequence;
    const withUsers = userSet.size > 0;
    const privateNow = whisperPrivate();
    runOnChain(() => runStart(seq, isReply, withUsers, privateNow));
  }

  function stopWhisper() {
    if (!active() || releaseTimer !== undefined) return;
    const delay = releaseDelayMs(engine.pttReleaseMs());
    if (delay === 0) return finishWhisper();
    batch(() => {
      setWhisperReleasing(true);
      setWhisperingTo([]);
      setWhisperingToUsers([]);
      setReplyPending(false);
    });
    releaseTimer = setTimeout(finishWhisper, delay);
  }

  function finishWhisper() {
    clearTimeout(releaseTimer);
    releaseTimer = undefined;
    setWhisperReleasing(false);
    if (!active()) return;
    clearWhisper();
    engine.applyMic();
    sequence++;
    runOnChain(async () => {
      try {
        if (room && whisperTrack) await room.setMicMuted(true);
        await room?.allowSubscribers([]);
        await postWhisper({ channelIds: [] });
      } catch (error) {
        console.warn('whisper stop failed', error);
      }
    });
    engine.afterFinish();
  }

  // ---- Whisper blocks ----

  function loadWhisperBlocks(): Promise<void> {
    const load =
      blocksLoad ??
      apiClient.getPreferences().then(
        (preferences) => {
          setBlockedWhisperers(isTextList(preferences?.whisperBlocks) ? preferences.whisperBlocks : []);
        },
        (error) => {
          console.warn('Failed to load whisper blocks', error);
          blocksLoad = null;
        },
      );
    blocksLoad = load;
    return load;
  }

  async function setWhisperBlocked(userId: string, blocked: boolean) {
    await loadWhisperBlocks();
    const old = blockedWhisperers();
    const next = blocked
      ? old.includes(userId)
        ? old
        : [...old, userId]
      : old.filter((id) => id !== userId);
    setBlockedWhisperers(next);
    try {
      const answer = await apiClient.setPreferences({ whisperBlocks: next });
      setBlockedWhisperers(isTextList(answer?.whisperBlocks) ? answer.whisperBlocks : next);
    } catch (error) {
      setBlockedWhisperers(old);
      throw error;
    }
  }

  function dispose() {
    finishWhisper();
    dropWhisperRoom();
  }

  return {
    state: {
      whisperingTo,
      whisperingToUsers,
      whisperHasListeners,
      whisperPrivate,
      replyPending,
      whisperReleasing,
      whisperHistory,
      blockedWhisperers,
    },
    active,
    startWhisper: (channelIds: string[], userIds: string[] = [], options: { private?: boolean } = {}) =>
      beginWhisper(channelIds, false, userIds, options.private ?? false),
    startWhisperReply: () => beginWhisper([REPLY_TARGET], true, [], false),
    stopWhisper,
    notePresence,
    noteWhisperReceived,
    applyWhisperVolumes,
    applyWhisperTrack,
    ensureWhisperRoom,
    dropWhisperRoom,
    isWhisperBlocked: (userId: string) => blockedWhisperers().includes(userId),
    setWhisperBlocked,
    loadWhisperBlocks,
    dispose,
  };
}

export type Whispers = ReturnType<typeof createWhispers>;
