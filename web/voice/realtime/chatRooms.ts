// The chat rooms: the global room, the member's voice channel's room while in it, and direct conversations.
// Received messages reach the rooms once a frame; sending is refused while the member is timed out or the
// other member of a direct conversation is offline.
import { batch, createEffect, createSignal, on, type Accessor } from 'solid-js';
import { createStore } from 'solid-js/store';
import type { Gif } from '../../foundation/api/gifs';
import { pushToast } from '../../foundation/feedback/toasts';
import type { FrameHandlers, GreetedMember } from './chatStoreOptions';
import { isFrame, list, num, text, texts, type Frame } from './fields';
import { channelRoom, dmPeer, dmRoom, GLOBAL_ROOM, isDmRoom } from './rooms';

export interface ChatMessage {
  id: string;
  room: string;
  userId: string;
  name: string;
  avatar: string;
  content: string;
  ts: number;
  kind?: string;
  to?: string;
  from?: string;
  system?: true;
  action?: true;
  gif?: Gif;
  links?: string[];
  everyone?: true;
  replyToId?: string;
  roleIds?: unknown[];
  nameStyle?: unknown;
  ephemeral?: true;
  deleted?: true;
}

export interface DmConversation {
  room: string;
  userId: string;
  name: string;
  avatar: string;
}

const ROOM_CAP = 200;

const uuid = () => crypto.randomUUID();

function readGif(value: unknown): Gif | undefined {
  if (!isFrame(value)) return undefined;
  const { id, title, url, previewUrl, width, height, sig } = value;
  return { id, title, url, previewUrl, width, height, sig } as Gif;
}

/** A received chat entry; one without its required texts is no message. */
function readMessage(frame: Frame): ChatMessage | null {
  const id = text(frame.id);
  const room = text(frame.room);
  const userId = text(frame.userId);
  if (!id || !room || userId === undefined) return null;
  const { t: _type, ...rest } = frame;
  return {
    ...rest,
    id,
    room,
    userId,
    name: text(frame.name) ?? '',
    avatar: text(frame.avatar) ?? '',
    content: text(frame.content) ?? '',
    ts: num(frame.ts) ?? Date.now(),
  } as ChatMessage;
}

/** What the rooms use of the rest of the store. */
export interface ChatRoomParts {
  send(frame: Frame): void;
  connected: Accessor<boolean>;
  me: Accessor<GreetedMember | null>;
  currentChannelId: Accessor<string | null>;
  autoOpenChannelChat: Accessor<boolean>;
  /** The member's own timeout while it runs. */
  myTimeout(): unknown;
}

export function createChatRooms(parts: ChatRoomParts) {
  const { send, connected, me } = parts;
  const [messages, setMessages] = createStore<Record<string, ChatMessage[]>>({});
  const [activeRoom, setActiveRoom] = createSignal(GLOBAL_ROOM);
  const [dmConversations, setDmConversations] = createSignal<DmConversation[]>([]);
  // The members connected now; unknown (null) until the service's first full list.
  const [onlineSet, setOnlineSet] = createSignal<ReadonlySet<string> | null>(null);
  let subscribedRoom: string | null = null;
  let lastSeenChannel: string | null = null;
  const incomingListeners = new Set<(message: ChatMessage) => void>();

  // --- the channel's room -----------------------------------------------------------------------------------

  function syncChannelRoom() {
    if (!connected()) return;
    const channel = parts.currentChannelId();
    const target = channel ? channelRoom(channel) : null;
    if (target !== subscribedRoom) {
      if (subscribedRoom) {
        const left = subscribedRoom;
        send({ t: 'unsub', room: left });
        changeRoom(left, []);
        if (activeRoom() === left) setActiveRoom(GLOBAL_ROOM);
      }
      subscribedRoom = target;
      if (target) send({ t: 'sub', room: target });
    }
    if (channel !== lastSeenChannel) {
      lastSeenChannel = channel;
      if (channel && parts.autoOpenChannelChat()) setActiveRoom(channelRoom(channel));
    }
  }

  createEffect(on(parts.currentChannelId, syncChannelRoom, { defer: true }));

  // --- received messages ------------------------------------------------------------------------------------

  // Messages reach the rooms once a frame, all that arrived since the last one together: a busy room then costs
  // the page one update a frame instead of one a message. A hidden page draws no frames, so what waits is kept
  // to a room's worth each.
  const arrivals = new Map<string, ChatMessage[]>();
  let arrivalFrame: number | undefined;

  /** Whether the room holds a message of that id, shown or still waiting for the next frame. */
  function isInRoom(message: ChatMessage): boolean {
    const same = (entry: ChatMessage) => entry.id === message.id;
    return (messages[message.room] ?? []).some(same) || (arrivals.get(message.room) ?? []).some(same);
  }

  function appendMessage(message: ChatMessage) {
    const waiting = arrivals.get(message.room);
    if (!waiting) arrivals.set(message.room, [message]);
    else {
      waiting.push(message);
      if (waiting.length > ROOM_CAP) waiting.shift();
    }
    arrivalFrame ??= requestAnimationFrame(applyArrivals);
  }

  function applyArrivals() {
    if (arrivalFrame !== undefined) cancelAnimationFrame(arrivalFrame);
    arrivalFrame = undefined;
    if (arrivals.size === 0) return;
    const waiting = [...arrivals];
    arrivals.clear();
    batch(() => {
      for (const [room, added] of waiting)
        setMessages(room, (entries = []) => [...entries, ...added].slice(-ROOM_CAP));
    });
  }

  /** Any other change of a room comes after the messages that arrived before it. */
  function changeRoom(room: string, change: ChatMessage[] | ((entries: ChatMessage[]) => ChatMessage[])) {
    applyArrivals();
    setMessages(room, change);
  }

  function ensureConversation(room: string, peer: DmConversation) {
    if (dmConversations().some((conversation) => conversation.room === room)) return;
    setDmConversations((list) => [...list, peer]);
  }

  function receiveMessage(frame: Frame) {
    const message = readMessage(frame);
    if (!message) return;
    if (message.ephemeral) {
      changeRoom(message.room, (room = []) => [...room.filter((entry) => entry.id !== message.id), message]);
    } else if (isInRoom(message)) {
      // The room's history comes again after a reconnect: what the room holds already is not new.
      return;
    } else {
      appendMessage(message);
      for (const listener of [...incomingListeners]) {
        try {
          listener(message);
        } catch (error) {
          console.error('incoming message listener failed', error);
        }
      }
    }
    if (!isDmRoom(message.room)) return;
    const own = me()?.userId;
    if (message.userId !== own && message.userId !== 'system') {
      ensureConversation(message.room, {
        room: message.room,
        userId: message.userId,
        name: message.name,
        avatar: message.avatar,
      });
      return;
    }
    const peer = own ? dmPeer(message.room, own) : null;
    if (peer) ensureConversation(message.room, { room: message.room, userId: peer, name: peer, avatar: '' });
  }

  function systemLine(room: string, kind: string, fields: Partial<ChatMessage> = {}) {
    appendMessage({
      id: fields.id ?? uuid(),
      room,
      userId: 'system',
      name: fields.name ?? '',
      avatar: '',
      content: '',
      ts: fields.ts ?? Date.now(),
      kind,
      ...(fields.to !== undefined ? { to: fields.to } : {}),
      ...(fields.from !== undefined ? { from: fields.from } : {}),
    });
  }

  function deleteMessages(room: string, ids: string[]) {
    const doomed = new Set(ids);
    changeRoom(room, (entries = []) =>
      entries.map((entry) => {
        if (!doomed.has(entry.id)) return entry;
        const { gif: _gif, links: _links, everyone: _everyone, ...kept } = entry;
        return { ...kept, content: '', deleted: true as const };
      }),
    );
  }

  const handlers: FrameHandlers = {
    msg: receiveMessage,
    sys: (frame) => {
      const room = text(frame.room);
      const kind = text(frame.kind);
      if (!room || !kind) return;
      systemLine(room, kind, {
        id: text(frame.id),
        name: text(frame.name),
        ts: num(frame.ts),
        to: text(frame.to),
        from: text(frame.from),
      });
    },
    msg_del: (frame) => {
      const room = text(frame.room);
      if (!room) return;
      const ids = list(frame.ids) ? texts(frame.ids) : [text(frame.id)].filter((id): id is string => !!id);
      deleteMessages(room, ids);
    },
    online: (frame) => {
      setOnlineSet(new Set(texts(frame.users)));
    },
    userOnline: (frame) => {
      const userId = text(frame.userId);
      if (!userId) return;
      const online = frame.online === true;
      // Until the first full list the set stays unknown, so that no direct message is refused on a guess.
      setOnlineSet((known) => {
        if (!known) return known;
        const next = new Set(known);
        if (online) next.add(userId);
        else next.delete(userId);
        return next;
      });
      const conversation = dmConversations().find((entry) => entry.userId === userId);
      if (conversation) systemLine(conversation.room, online ? 'join' : 'leave', { name: conversation.name });
    },
    dmBlocked: () => pushToast({ kind: 'error', key: 'chat.dmBlocked' }),
  };

  // --- sending and conversations ----------------------------------------------------------------------------

  function dmPeerOffline(room: string): boolean {
    const own = me()?.userId;
    const known = onlineSet();
    if (!isDmRoom(room) || !known || !own) return false;
    const peer = dmPeer(room, own);
    return peer !== null && !known.has(peer);
  }

  function mayChat(room: string): boolean {
    if (parts.myTimeout()) return false;
    if (dmPeerOffline(room)) {
      pushToast({ kind: 'error', key: 'chat.dmPeerOffline' });
      return false;
    }
    return true;
  }

  function sendMessage(room: string, content: string, gif?: Gif, replyToId?: string) {
    const trimmed = content.trim();
    if ((!trimmed && !gif) || !mayChat(room)) return;
    send({
      t: 'msg',
      room,
      content: trimmed,
      ...(gif ? { gif: readGif(gif) } : {}),
      ...(replyToId ? { replyToId } : {}),
    });
  }

  function sendAction(room: string, content: string) {
    const trimmed = content.trim();
    if (!trimmed || !mayChat(room)) return;
    send({ t: 'msg', room, content: trimmed, action: true });
  }

  function openDm(peer: { userId: string; name: string; avatar?: string }) {
    const own = me()?.userId;
    if (!own || peer.userId === own) return;
    const room = dmRoom(own, peer.userId);
    ensureConversation(room, { room, userId: peer.userId, name: peer.name, avatar: peer.avatar ?? '' });
    setActiveRoom(room);
  }

  function closeDm(room: string) {
    if (activeRoom() === room) setActiveRoom(GLOBAL_ROOM);
    setDmConversations((list) => list.filter((conversation) => conversation.room !== room));
    changeRoom(room, undefined as unknown as ChatMessage[]);
  }

  return {
    handlers,
    messages,
    activeRoom,
    dmConversations,
    syncChannelRoom,
    /** A new socket is subscribed to no room yet. */
    forgetSubscription: () => void (subscribedRoom = null),
    sendMessage,
    sendAction,
    dismissMessage: (room: string, id: string) =>
      changeRoom(room, (entries = []) => entries.filter((entry) => entry.id !== id)),
    setActiveRoom,
    openDm,
    closeDm,
    dmPeerOffline,
    onIncomingMessage: (listener: (message: ChatMessage) => void) => {
      incomingListeners.add(listener);
      return () => void incomingListeners.delete(listener);
    },
    dispose: () => {
      if (arrivalFrame !== undefined) cancelAnimationFrame(arrivalFrame);
    },
  };
}
