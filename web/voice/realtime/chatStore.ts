// The page's one realtime connection to the community service: chat rooms, voice presence, the map and dispatch
// feeds, and the notices that tell other stores to reload. Received frames change reactive state; sends go out
// only while the socket is open.
import { batch, createEffect, createSignal, on, type Accessor } from 'solid-js';
import { createStore, reconcile } from 'solid-js/store';
import type { Gif } from '../../foundation/api/gifs';
import { pushToast } from '../../foundation/feedback/toasts';
import { confirmDialog } from '../../foundation/feedback/confirm';
import { defaultCallMaxAgeS } from '../../map/callExpiry';
import { DEFAULT_ROAD_ALERT_OPTIONS, type RoadAlertOption } from '../../map/roadAlerts';
import { getShell } from '../../shell/shell';
import type { ChannelToRejoin } from '../channelToRejoin';
import type { VoiceLogEntry } from '../engine/voiceLog';
import type { ReceivedWhisper } from '../engine/whisperHistory';
import { playCue, playSound } from '../sounds/cues';
import type { SoundEvent } from '../sounds/soundEvents';
import { flag, frames, isFrame, list, num, parseFrame, text, texts, type Frame } from './fields';
import { fixOnMap, nextLostSignals, playersOnMap, type LostSignal } from './mapFeed';
import { participantsByChannel, presenceUsers, type VoiceParticipant } from './presence';
import { realtimeUrl } from './realtimeUrl';
import { reconnectDelay } from './reconnectDelay';
import { channelRoom, dmPeer, dmRoom, GLOBAL_ROOM, isDmRoom } from './rooms';
import { dispatch, handleNotice } from './notices';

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

export interface ChannelActivityEntry {
  id: string;
  userId: string;
  name: string;
  avatar: string;
  kind: 'join' | 'leave';
  ts: number;
}

export interface MapSelf {
  x: number;
  y: number;
  street?: unknown;
  postal?: unknown;
}

/** A duty status as sent: the status text, and the unit's details where the caller has them. */
export interface DutyStatusInput {
  status: string;
  plate?: string;
  vehicle?: string;
  vehicleColor?: string;
  vehicleColorName?: string;
  notes?: string;
}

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

const ROOM_CAP = 200;
const ACTIVITY_CAP = 200;
const SPEAKING_HOLD_MS = 250;
const CLOCK_MS = 1000;
const OPEN = 1;

// What a new BOLO sends; anything else the caller's object holds stays behind.
const BOLO_FIELDS = [
  'personDesc',
  'vehicleDesc',
  'vehicleColor',
  'vehicleColorName',
  'vehicleModel',
  'plate',
  'reason',
  'location',
] as const;

const placeNames: Record<string, string> = { desktop: 'el escritorio', mobile: 'el móvil', web: 'la web' };

/** Where another session of the member runs, as the take-over texts name it. */
export function placeText(frame: Frame): string {
  const label = text(frame.label)?.trim();
  if (label) return label;
  return placeNames[text(frame.where) ?? ''] ?? 'otro dispositivo';
}

const uuid = () => crypto.randomUUID();
const byId = (records: Frame[], key: string) =>
  Object.fromEntries(
    records.flatMap((record) => (typeof record[key] === 'string' ? [[record[key], record]] : [])),
  );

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

export function createChatStore(options: ChatStoreOptions) {
  const { voice, preferences } = options;
  const openSocket = options.openSocket ?? ((url: string) => new WebSocket(url));
  const callMaxAgeS = options.callMaxAgeS ?? (() => defaultCallMaxAgeS);
  const random = options.random ?? Math.random;
  const whisperingTo = () => voice.whisperingTo?.() ?? [];

  const [connected, setConnected] = createSignal(false);
  const [me, setMe] = createSignal<{ userId: string; name: string; avatar: string } | null>(null);
  const [messages, setMessages] = createStore<Record<string, ChatMessage[]>>({});
  const [gifsEnabled, setGifsEnabled] = createSignal(false);
  const [globalGifs, setGlobalGifs] = createSignal(false);
  const [presenceByChannel, setPresenceByChannel] = createStore<Record<string, VoiceParticipant[]>>({});
  const [channelCounts, setChannelCounts] = createStore<Record<string, number>>({});
  const [mapPlayers, setMapPlayers] = createSignal<Frame[]>([]);
  const [mapAlarms, setMapAlarms] = createSignal<unknown[]>([]);
  const [mapSelf, setMapSelf] = createSignal<MapSelf | null>(null);
  const [mapCivilians, setMapCivilians] = createSignal<unknown[]>([]);
  const [mapProfileNames, setMapProfileNames] = createSignal<unknown>({});
  const [mapLostSignals, setMapLostSignals] = createSignal<LostSignal[]>([]);
  const [qrrs, setQrrs] = createSignal<unknown[]>([]);
  const [roadAlerts, setRoadAlerts] = createSignal<unknown[]>([]);
  const [roadAlertOptions, setRoadAlertOptions] = createSignal<unknown[]>(DEFAULT_ROAD_ALERT_OPTIONS);
  const [dutyStatuses, setDutyStatuses] = createSignal<Record<string, Frame>>({});
  const [channelStatuses, setChannelStatuses] = createSignal<Record<string, Frame>>({});
  const [bolos, setBolos] = createSignal<Frame[]>([]);
  const [bodycamSharers, setBodycamSharers] = createSignal<Frame[]>([]);
  const [activeRoom, setActiveRoom] = createSignal(GLOBAL_ROOM);
  const [channelActivity, setChannelActivity] = createSignal<ChannelActivityEntry[]>([]);
  const [dmConversations, setDmConversations] = createSignal<DmConversation[]>([]);
  const [takenOverBy, setTakenOverBy] = createSignal<string | null>(null);
  const [now, setNow] = createSignal(Date.now());
  const [timeouts, setTimeouts] = createSignal<Record<string, number>>({});
  const [ownTimeout, setOwnTimeout] = createSignal<{ until: number; reason: string | null } | null>(null);
  // The members connected now; unknown (null) until the service's first full list.
  const [onlineSet, setOnlineSet] = createSignal<ReadonlySet<string> | null>(null);

  let socket: WebSocket | null = null;
  // The socket the service greeted with the member's identity; remote control is taken only from it.
  let greetedSocket: WebSocket | null = null;
  let reconnectTimer: ReturnType<typeof setTimeout> | undefined;
  let reconnectAttempt = 0;
  let reconnectSuppressed = false;
  let takeoverRequested = false;
  let rejoinChannel: string | null = options.channelToRejoin?.take() ?? null;
  let baselinePending = true;
  let opens = 0;
  let disposed = false;
  let subscribedRoom: string | null = null;
  let lastSeenChannel: string | null = null;
  let lastVoiceKey: string | null = null;
  let lastSpeaking = false;
  let speakingOffTimer: ReturnType<typeof setTimeout> | undefined;
  let clockTimer: ReturnType<typeof setInterval> | undefined;
  let mapSubscribers = 0;
  let mapSubscribed = false;
  let mapMemory = new Map<string, string>();
  let lastPlayers: Frame[] = [];
  let offMapPlayers = 0;
  let lastQrrList: string | null = null;
  let whisperers = new Set<string>();
  let activityChannel: string | null = null;
  let activitySet = new Map<string, { name: string; avatar: string }>();
  const incomingListeners = new Set<(message: ChatMessage) => void>();
  const bodycamStopListeners = new Set<(by: string) => void>();
  const roadsListeners = new Set<() => void>();

  /** The one way out: an open socket gets the frame as JSON, anything else drops it. */
  function send(frame: Frame) {
    if (socket && socket.readyState === OPEN) socket.send(JSON.stringify(frame));
  }

  const voiceCue = (event: SoundEvent) => {
    if (preferences.voiceCuesEnabled()) playCue(event, preferences.voiceCueVolume() / 100);
  };

  // --- connection -----------------------------------------------------------------------------------------------

  function connect() {
    clearTimeout(reconnectTimer);
    reconnectTimer = undefined;
    const opened = openSocket(realtimeUrl());
    socket = opened;
    opened.onopen = () => socket === opened && handleOpen();
    opened.onmessage = (event) => socket === opened && handleFrame(event.data);
    opened.onerror = () => opened.close();
    opened.onclose = () => socket === opened && handleClose();
  }

  function scheduleReconnect() {
    if (reconnectSuppressed || disposed || reconnectTimer !== undefined) return;
    const delay = reconnectDelay(reconnectAttempt++, random);
    reconnectTimer = setTimeout(() => {
      reconnectTimer = undefined;
      if (!reconnectSuppressed && !disposed) connect();
    }, delay);
  }

  function closeSocket() {
    const closing = socket;
    socket = null;
    closing?.close();
  }

  function handleOpen() {
    opens += 1;
    batch(() => {
      setConnected(true);
      baselinePending = true;
      subscribedRoom = null;
    });
    syncChannelRoom();
    sendVoiceState();
    if (mapSubscribed) send({ t: 'submap', callMaxAgeS: callMaxAgeS() });
    if (opens > 1) dispatch('tolvo:channels-updated');
  }

  function handleClose() {
    socket = null;
    batch(() => {
      setConnected(false);
      lastVoiceKey = null;
      clearMapFeed();
      setRoadAlerts([]);
      setBolos([]);
      setBodycamSharers([]);
    });
    scheduleReconnect();
  }

  // The socket's own close event arrives later and is ignored once `socket` no longer names it.
  function dropConnection() {
    closeSocket();
    handleClose();
  }

  // --- channel room and voice state -----------------------------------------------------------------------------

  function syncChannelRoom() {
    if (!connected()) return;
    const channel = voice.currentChannelId();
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
      if (channel && preferences.autoOpenChannelChat()) setActiveRoom(channelRoom(channel));
    }
  }

  function sendVoiceState() {
    if (!connected()) return;
    const state = {
      channelId: voice.currentChannelId(),
      muted: voice.muted(),
      deafened: voice.deafened(),
      whisperingTo: whisperingTo(),
    };
    const key = JSON.stringify(state);
    const speaking = voice.localSpeaking();
    clearTimeout(speakingOffTimer);
    speakingOffTimer = undefined;
    const sendState = (value: boolean) => {
      send({ t: 'voice', ...state, speaking: value });
      lastVoiceKey = key;
      lastSpeaking = value;
    };
    if (!speaking && lastSpeaking) {
      if (key !== lastVoiceKey) sendState(true);
      speakingOffTimer = setTimeout(() => {
        speakingOffTimer = undefined;
        sendState(false);
      }, SPEAKING_HOLD_MS);
      return;
    }
    if (speaking === lastSpeaking && key === lastVoiceKey) return;
    sendState(speaking);
  }

  createEffect(on(voice.currentChannelId, syncChannelRoom, { defer: true }));
  createEffect(
    on(
      [
        voice.currentChannelId,
        voice.muted,
        voice.deafened,
        voice.localSpeaking,
        () => whisperingTo().join('\n'),
      ],
      sendVoiceState,
      { defer: true },
    ),
  );
  createEffect(
    on(
      callMaxAgeS,
      (seconds) => {
        if (mapSubscribed) send({ t: 'submap', callMaxAgeS: seconds });
      },
      { defer: true },
    ),
  );

  // --- chat -----------------------------------------------------------------------------------------------------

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

  // --- presence -------------------------------------------------------------------------------------------------

  function receivePresence(frame: Frame) {
    const users = presenceUsers(frame.users);
    const own = me()?.userId ?? null;
    const ownChannel = voice.currentChannelId();
    const built = participantsByChannel(users, own, ownChannel);
    setPresenceByChannel(reconcile(built.byChannel, { key: 'identity' }));
    setChannelCounts(reconcile(isFrame(frame.counts) ? (frame.counts as Record<string, number>) : {}));
    voice.notePresence?.(
      users.map((user) => ({
        userId: user.userId,
        channelId: user.channelId ?? null,
        deafened: user.deafened,
        whisperingTo: user.whisperingTo,
      })),
    );
    if (preferences.pttSoundsEnabled() && !voice.deafened()) {
      if ([...built.whisperers].some((id) => !whisperers.has(id))) {
        playSound('whisper', preferences.cueVolume() / 100);
      }
    }
    whisperers = built.whisperers;
    noteActivity(users, own, ownChannel);
  }

  function noteActivity(users: ReturnType<typeof presenceUsers>, own: string | null, channel: string | null) {
    const current = new Map(
      users
        .filter((user) => channel && user.channelId === channel && user.userId !== own)
        .map((user) => [user.userId, { name: user.name || user.userId, avatar: user.avatar }]),
    );
    if (channel !== activityChannel) {
      setChannelActivity([]);
    } else if (!baselinePending) {
      const ts = Date.now();
      const entry = (userId: string, kind: 'join' | 'leave', who: { name: string; avatar: string }) => ({
        id: `${ts}_${kind}_${userId}`,
        userId,
        name: who.name,
        avatar: who.avatar,
        kind,
        ts,
      });
      const left = [...activitySet]
        .filter(([id]) => !current.has(id))
        .map(([id, who]) => entry(id, 'leave', who));
      const joined = [...current]
        .filter(([id]) => !activitySet.has(id))
        .map(([id, who]) => entry(id, 'join', who));
      if (left.length || joined.length) {
        setChannelActivity((log) => [...left, ...joined, ...log].slice(0, ACTIVITY_CAP));
        if (joined.length) voiceCue('channelJoin');
        if (left.length) voiceCue('channelLeave');
      }
    }
    baselinePending = false;
    activityChannel = channel;
    activitySet = current;
  }

  // --- map feed -------------------------------------------------------------------------------------------------

  function changed(key: string, value: unknown): boolean {
    const json = JSON.stringify(value) ?? 'undefined';
    if (mapMemory.get(key) === json) return false;
    mapMemory.set(key, json);
    return true;
  }

  function receiveMap(frame: Frame) {
    const received = frames(frame.players);
    const players = playersOnMap(received);
    // A feed that keeps sending broken positions is told once, not with every frame.
    const offMap = received.length - players.length;
    if (offMap > 0 && offMapPlayers === 0) console.warn(`[map] feed: dropped ${offMap} players off the map`);
    offMapPlayers = offMap;
    const hidden = list(frame.hidden) ? texts(frame.hidden) : undefined;
    const lost = nextLostSignals(mapLostSignals(), lastPlayers, players, hidden, Date.now());
    lastPlayers = players;
    const meFrame = isFrame(frame.me) ? frame.me : {};
    const x = num(meFrame.x);
    const y = num(meFrame.y);
    const self = fixOnMap(x, y) ? { x: x!, y: y!, street: meFrame.street, postal: meFrame.postal } : null;
    batch(() => {
      if (changed('lost', lost)) setMapLostSignals(lost);
      if (changed('players', players)) setMapPlayers(players);
      const alarms = list(frame.alarms) ?? [];
      if (changed('alarms', alarms)) setMapAlarms(alarms);
      if (changed('me', self)) setMapSelf(self);
      const civilians = list(frame.civilians) ?? [];
      if (changed('civilians', civilians)) setMapCivilians(civilians);
      const profiles = frame.profiles ?? {};
      if (changed('profiles', profiles)) setMapProfileNames(profiles);
      if ('qrrs' in frame) {
        const listed = list(frame.qrrs) ?? [];
        if (changed('qrrs', listed) && JSON.stringify(listed) !== lastQrrList) setQrrs(listed);
      }
    });
  }

  function clearMapFeed() {
    mapMemory = new Map();
    lastPlayers = [];
    setMapPlayers([]);
    setMapAlarms([]);
    setMapSelf(null);
    setMapCivilians([]);
    setMapProfileNames({});
    setMapLostSignals([]);
    setQrrs([]);
  }

  // --- timeouts -------------------------------------------------------------------------------------------------

  function runClock() {
    setNow(Date.now());
    const needed = Object.keys(timeouts()).length > 0 || ownTimeout() !== null;
    if (needed && clockTimer === undefined) clockTimer = setInterval(runClock, CLOCK_MS);
    if (!needed && clockTimer !== undefined) {
      clearInterval(clockTimer);
      clockTimer = undefined;
    }
  }

  // --- platform conflicts ---------------------------------------------------------------------------------------

  function receiveConflict(frame: Frame) {
    if (takeoverRequested) {
      takeoverRequested = false;
      reconnectSuppressed = false;
      send({ t: 'platform_takeover' });
      return;
    }
    reconnectSuppressed = true;
    const asked = socket;
    void confirmDialog({
      titleKey: 'chat.takeoverTitle',
      messageKey: 'chat.takeoverMessage',
      confirmKey: 'chat.takeoverConfirm',
      params: { where: placeText(frame) },
    }).then((yes) => {
      if (socket !== asked || disposed) return;
      if (yes) {
        reconnectSuppressed = false;
        send({ t: 'platform_takeover' });
      } else {
        send({ t: 'platform_cancel' });
        dropConnection();
      }
    });
  }

  function receiveTakenOver(frame: Frame) {
    reconnectSuppressed = true;
    setConnected(false);
    setTakenOverBy(placeText(frame));
    rejoinChannel = voice.currentChannelId() ?? rejoinChannel;
    void voice.leaveChannel();
  }

  function reconnect() {
    takeoverRequested = true;
    reconnectSuppressed = false;
    clearTimeout(reconnectTimer);
    reconnectTimer = undefined;
    dropConnection();
    connect();
  }

  // --- received frames ------------------------------------------------------------------------------------------

  function receiveReady(frame: Frame) {
    greetedSocket = socket;
    takeoverRequested = false;
    reconnectAttempt = 0;
    setTakenOverBy(null);
    if (rejoinChannel) {
      const channel = rejoinChannel;
      rejoinChannel = null;
      void voice.joinChannel(channel);
    }
    setGifsEnabled(frame.gifs === true);
    setGlobalGifs(frame.globalGifs === true);
    setMe({
      userId: text(frame.userId) ?? '',
      name: text(frame.name) ?? '',
      avatar: text(frame.avatar) ?? '',
    });
  }

  function receiveMove(frame: Frame) {
    const channelId = text(frame.channelId);
    if (!channelId || (!voice.currentChannelId() && !voice.connecting())) return;
    baselinePending = true;
    void voice.joinChannel(channelId, { silent: true });
    voiceCue('moved');
    const by = text(frame.by);
    const from = text(frame.from);
    const to = text(frame.to);
    if (by !== undefined) {
      voice.noteVoiceLog({
        kind: 'move',
        byId: text(frame.byId) ?? '',
        byName: by,
        byAvatar: text(frame.byAvatar) ?? null,
        from: from ?? null,
        to: to ?? null,
        ts: num(frame.ts) ?? Date.now(),
      });
    }
    if (by && from && to)
      pushToast({ kind: 'info', key: 'voice.movedByToast', params: { name: by, from, to } });
    else pushToast({ kind: 'info', key: 'voice.movedToast' });
  }

  function receiveKicked(frame: Frame) {
    const by = text(frame.by) ?? '';
    const from = text(frame.from);
    voice.noteVoiceLog({
      kind: 'kick',
      byId: text(frame.byId) ?? '',
      byName: by,
      byAvatar: text(frame.byAvatar) ?? null,
      from: from ?? null,
      to: '',
      ts: num(frame.ts) ?? Date.now(),
    });
    voiceCue('moved');
    // Out of the channel: the service drops the member's room connection too.
    void voice.leaveChannel();
    if (from) pushToast({ kind: 'info', key: 'voice.kickedToast', params: { name: by, from } });
    else pushToast({ kind: 'info', key: 'voice.kickedToastNoChannel', params: { name: by } });
  }

  const handlers: Record<string, (frame: Frame) => void> = {
    ready: receiveReady,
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
    presence: receivePresence,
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
    whispered: (frame) => {
      const fromUserId = text(frame.fromUserId);
      const toChannelId = text(frame.toChannelId);
      if (!fromUserId || !toChannelId) return;
      voice.noteWhisperReceived?.({
        fromUserId,
        fromName: text(frame.fromName) ?? fromUserId,
        fromAvatar: text(frame.fromAvatar),
        fromChannelId: text(frame.fromChannelId) ?? null,
        toChannelId,
        direct: flag(frame.direct),
        reply: flag(frame.reply),
        ts: num(frame.ts) ?? Date.now(),
      });
    },
    move: receiveMove,
    kicked: receiveKicked,
    tap: (frame) => {
      const name = text(frame.fromName);
      playSound('tap', 1);
      pushToast({ kind: 'info', message: name ? `👋 ${name}` : '👋' });
    },
    map: receiveMap,
    qrrs: (frame) => {
      const listed = list(frame.list) ?? [];
      lastQrrList = JSON.stringify(listed);
      setQrrs(listed);
    },
    qrr_failed: (frame) => {
      const reason = text(frame.reason);
      if (reason === 'cooldown') {
        pushToast({ kind: 'info', key: 'qrr.cooldown', params: { seconds: num(frame.retryIn) ?? 0 } });
      } else if (reason === 'forbidden') pushToast({ kind: 'error', key: 'qrr.forbidden' });
      else if (reason === 'off-duty') pushToast({ kind: 'error', key: 'qrr.offDuty' });
      else pushToast({ kind: 'error', key: 'qrr.noPosition' });
    },
    road_alerts: (frame) => setRoadAlerts(list(frame.list) ?? []),
    road_alert_options: (frame) => {
      const options = list(frame.options);
      if (options) setRoadAlertOptions(options);
    },
    road_alert_failed: (frame) => {
      const reason = text(frame.reason) ?? '';
      const known = ['forbidden', 'full', 'cooldown'].includes(reason);
      pushToast({ kind: 'error', key: `roadAlert.failed.${known ? reason : 'invalid'}` });
    },
    roads: () => {
      if (!getShell()) return;
      for (const listener of [...roadsListeners]) listener();
    },
    duty: (frame) => setDutyStatuses(byId(frames(frame.statuses), 'userId')),
    chstatus: (frame) => setChannelStatuses(byId(frames(frame.statuses), 'channelId')),
    chstatus_denied: () => pushToast({ kind: 'error', key: 'sidebar.statusNotInChannel' }),
    bolo: (frame) =>
      setBolos(
        frames(frame.bolos)
          .filter((bolo) => text(bolo.id) !== undefined && num(bolo.since) !== undefined)
          .sort((a, b) => (b.since as number) - (a.since as number)),
      ),
    bodycam: (frame) =>
      setBodycamSharers(
        frames(frame.sharers)
          .filter((sharer) => text(sharer.userId) !== undefined && num(sharer.since) !== undefined)
          .sort((a, b) => (a.since as number) - (b.since as number)),
      ),
    bodycam_stop: (frame) => {
      const by = text(frame.by) ?? '';
      for (const listener of [...bodycamStopListeners]) {
        try {
          listener(by);
        } catch (error) {
          console.error('bodycam stop listener failed', error);
        }
      }
    },
    timeouts: (frame) => {
      const entries = frames(frame.users).flatMap((user) => {
        const userId = text(user.userId);
        const until = num(user.until);
        return userId && until !== undefined ? [[userId, until] as const] : [];
      });
      setTimeouts(Object.fromEntries(entries));
      runClock();
    },
    timeout_me: (frame) => {
      const until = num(frame.until);
      setOwnTimeout(until === undefined ? null : { until, reason: text(frame.reason) ?? null });
      runClock();
    },
    dmBlocked: () => pushToast({ kind: 'error', key: 'chat.dmBlocked' }),
    restricted: (frame) => {
      reconnectSuppressed = true;
      clearTimeout(reconnectTimer);
      reconnectTimer = undefined;
      dropConnection();
      dispatch('tolvo:restricted', frame);
    },
    platform_conflict: receiveConflict,
    platform_taken_over: receiveTakenOver,
    // Whatever the service routes to this socket would steer this window, so only a signed-in socket that is
    // still this page's own may do it.
    control: (frame) => {
      if (text(frame.action) === undefined || !socket || greetedSocket !== socket) return;
      dispatch('tolvo:control', frame);
    },
  };

  function handleFrame(data: unknown) {
    const frame = parseFrame(data);
    if (!frame) return;
    const handler = handlers[frame.t];
    if (handler) handler(frame);
    else handleNotice(frame);
  }

  // --- operations -----------------------------------------------------------------------------------------------

  const timeoutUntil = (userId: string): number | null => timeouts()[userId] ?? null;
  const isTimedOut = (userId: string) => (timeoutUntil(userId) ?? 0) > now();
  const myTimeout = () => {
    const own = ownTimeout();
    return own && own.until > now() ? own : null;
  };

  function dmPeerOffline(room: string): boolean {
    const own = me()?.userId;
    const known = onlineSet();
    if (!isDmRoom(room) || !known || !own) return false;
    const peer = dmPeer(room, own);
    return peer !== null && !known.has(peer);
  }

  function mayChat(room: string): boolean {
    if (myTimeout()) return false;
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

  function subscribeMap() {
    mapSubscribers += 1;
    if (mapSubscribers > 1) return;
    mapSubscribed = true;
    send({ t: 'submap', callMaxAgeS: callMaxAgeS() });
  }

  function unsubscribeMap() {
    if (mapSubscribers === 0) return;
    mapSubscribers -= 1;
    if (mapSubscribers > 0) return;
    mapSubscribed = false;
    send({ t: 'unsubmap' });
    batch(clearMapFeed);
  }

  const listen = <T>(set: Set<T>, listener: T) => {
    set.add(listener);
    return () => void set.delete(listener);
  };

  function dispose() {
    disposed = true;
    options.channelToRejoin?.keep(voice.currentChannelId() ?? rejoinChannel);
    reconnectSuppressed = true;
    clearTimeout(reconnectTimer);
    clearTimeout(speakingOffTimer);
    clearInterval(clockTimer);
    if (arrivalFrame !== undefined) cancelAnimationFrame(arrivalFrame);
    closeSocket();
  }

  connect();

  return {
    connected,
    me,
    messages,
    gifsEnabled,
    globalGifs,
    presenceByChannel,
    channelCounts,
    mapPlayers,
    mapAlarms,
    mapSelf,
    mapCivilians,
    mapProfileNames,
    mapLostSignals,
    qrrs,
    roadAlerts,
    roadAlertOptions,
    dutyStatuses,
    channelStatuses,
    bolos,
    bodycamSharers,
    activeRoom,
    channelActivity,
    dmConversations,
    takenOverBy,
    now,
    sendMessage,
    sendAction,
    dismissMessage: (room: string, id: string) =>
      changeRoom(room, (entries = []) => entries.filter((entry) => entry.id !== id)),
    setActiveRoom,
    openDm,
    closeDm,
    dmPeerOffline,
    isTimedOut,
    timeoutUntil,
    myTimeout,
    subscribeMap,
    unsubscribeMap,
    refreshMap: () => {
      if (mapSubscribed) send({ t: 'submap', callMaxAgeS: callMaxAgeS() });
    },
    setQrr: (on: boolean) => send({ t: 'qrr', on }),
    addRoadAlert: (alert: Frame) => send({ ...alert, t: 'road_alert' }),
    clearRoadAlert: (id: string) => send({ t: 'road_alert_clear', id }),
    extendRoadAlert: (id: string, minutes: number) => send({ t: 'road_alert_extend', id, minutes }),
    saveRoadAlertOptions: (options: RoadAlertOption[]) => send({ t: 'road_alert_options', options }),
    setDutyStatus: (status: DutyStatusInput) => send({ t: 'duty', ...status }),
    setChannelStatus: (channelId: string, statusText: string) =>
      send({ t: 'chstatus', channelId, text: statusText }),
    createBolo: (bolo: Frame) =>
      send({ t: 'bolo', ...Object.fromEntries(BOLO_FIELDS.map((field) => [field, bolo[field]])) }),
    clearBolo: (id: string) => send({ t: 'bolo_clear', id }),
    setBodycamSharing: (on: boolean) => send({ t: 'bodycam', on }),
    onBodycamStopped: (listener: (by: string) => void) => listen(bodycamStopListeners, listener),
    onIncomingMessage: (listener: (message: ChatMessage) => void) => listen(incomingListeners, listener),
    /** The road network store listens here for the service's "roads" notice. */
    onRoadsMessage: (listener: () => void) => listen(roadsListeners, listener),
    sendControlEvent: (event: string, payload?: unknown) =>
      send({ t: 'control_event', event, payload: payload ?? null }),
    reconnect,
    dispose,
  };
}

export type ChatStore = ReturnType<typeof createChatStore>;
