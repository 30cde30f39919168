// The channel room the member is in, and a few rooms connected ahead for likely joins (20 s each, three at the
// most): joining one channel at a time (a join asked for during another waits for it), leaving, and the deafened
// flag the room shows the others.
import { batch, type Accessor, type Setter } from 'solid-js';
import { pushToast } from '../../foundation/feedback/toasts';
import { createRoomFor, type RoomAdapter, type RoomEvent } from '../rooms/RoomAdapter';
import type { SoundEvent } from '../sounds/soundEvents';
import { createTokenCache, joinFailureKey } from './channelTokens';

const WARM_ROOMS_MAX = 3;
const WARM_ROOM_TTL_MS = 20_000;

/** What the rooms use of the rest of the engine. */
export interface ChannelRoomParts {
  currentChannelId: Accessor<string | null>;
  setCurrentChannelId: Setter<string | null>;
  connecting: Accessor<boolean>;
  setConnecting: Setter<boolean>;
  setLocalSpeaking: Setter<boolean>;
  deafened: Accessor<boolean>;
  onRoomEvent(room: RoomAdapter, event: RoomEvent): void;
  /** Applies the whole voice state again (volumes, whispers, microphone, what the room shows). */
  applyMainMic(): void;
  applyVolumes(): void;
  applyOutputDevice(): void;
  /** Forgets the meters, the microphone processor and the voices of a room that goes. */
  dropRoomAudio(room: RoomAdapter): void;
  stopMic(): void;
  voiceCue(event: SoundEvent): void;
}

export function createChannelRooms(parts: ChannelRoomParts) {
  const { currentChannelId, setCurrentChannelId, connecting, setConnecting } = parts;
  const tokens = createTokenCache();
  const warmRooms = new Map<string, { room: RoomAdapter; at: number }>();
  const warming = new Set<string>();
  const roomListeners = new Map<RoomAdapter, () => void>();
  let channelRoom: RoomAdapter | null = null;
  let queuedJoin: { channelId: string; silent: boolean } | null = null;
  let metadataChain: Promise<void> = Promise.resolve();
  let lastMetadata: { room: RoomAdapter; text: string } | null = null;

  // Rooms are told apart in meter ids by a number of their own.
  const roomNumbers = new WeakMap<RoomAdapter, number>();
  let roomsMade = 0;
  const roomNumber = (room: RoomAdapter) => roomNumbers.get(room) ?? 0;

  function sendMetadata(force = false) {
    metadataChain = metadataChain.then(async () => {
      const room = channelRoom;
      if (!room) return;
      const text = JSON.stringify({ deafened: parts.deafened() });
      if (!force && lastMetadata?.room === room && lastMetadata.text === text) return;
      lastMetadata = { room, text };
      try {
        await room.setMetadata(text);
      } catch (error) {
        console.warn('setMetadata failed (non-fatal)', error);
      }
    });
  }

  async function setUpRoom(url: string): Promise<RoomAdapter> {
    const room = await createRoomFor(url);
    roomNumbers.set(room, ++roomsMade);
    roomListeners.set(
      room,
      room.onEvent((event) => parts.onRoomEvent(room, event)),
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
    parts.dropRoomAudio(room);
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
      parts.applyMainMic();
      await startAudioIfBlocked(room);
      parts.applyVolumes();
      parts.applyOutputDevice();
      if (!silent) parts.voiceCue('selfJoin');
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
    parts.stopMic();
  }

  async function leaveChannel() {
    queuedJoin = null;
    if (currentChannelId() !== null) parts.voiceCue('selfLeave');
    const room = channelRoom;
    batch(() => {
      setCurrentChannelId(null);
      parts.setLocalSpeaking(false);
    });
    if (room) await disconnectChannelRoom(room).catch(() => {});
    dropRoomsAndMic();
  }

  function dispose() {
    queuedJoin = null;
    const room = channelRoom;
    if (room) disconnectChannelRoom(room).catch(() => {});
    dropRoomsAndMic();
  }

  return {
    channelRoom: () => channelRoom,
    /** The channel room went on its own (its connection was lost for good). */
    forgetChannelRoom: () => {
      channelRoom = null;
    },
    roomNumber,
    sendMetadata,
    joinChannel,
    leaveChannel,
    prewarmChannel,
    dispose,
  };
}
