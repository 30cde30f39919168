// The realtime socket. A connection with a live session's token (or cookie) is greeted with "ready", naming the member; any
// other connection is closed at once. Several members may be connected, each from several devices: a member's
// second device is asked to take over before it is greeted. Chat, voice presence, the map feed and the dispatch
// lists are relayed as the real service relays them; remote control travels only between one member's sockets.
import { randomUUID } from 'node:crypto';
import { authStateOf, sessionByToken, sessionOf } from '../auth.mjs';
import { verifiedGif } from './gifs.mjs';
import { roadAlertMessages } from './roadAlerts.mjs';
import { holdsRight, meOf } from './roles.mjs';

const POLICY_VIOLATION = 1008;
const MANAGE_BOLO = 1n << 17n;
// How long the service keeps a BOLO.
const BOLO_LIFETIME_MS = 4 * 60 * 60 * 1000;

export const emptyChat = () => ({
  // ws socket -> { member, device, platform, label, active, rooms, map, voice, received }
  connections: new Map(),
  gifs: { gifs: false, globalGifs: false },
  // userId -> { until, reason }
  timeouts: new Map(),
  // Members who take no direct messages.
  dmOff: new Set(),
  // userId -> fields every message of the member carries, as the real service adds them: links, everyone,
  // system, nameStyle.
  messageFields: new Map(),
  // Client message type -> reason: the list messages the service refuses.
  refusals: new Map(),
  lists: {
    duty: new Map(),
    chstatus: new Map(),
    qrrs: new Map(),
    roadAlerts: new Map(),
    bolos: new Map(),
    sharers: new Map(),
  },
  roadAlertOptions: null,
  // message id -> { room, userId, ts, content, gif }: what the moderation routes remove and report.
  sent: new Map(),
  // owner id -> the presence entries of the owner's test bots, which only the owner sees.
  bots: new Map(),
  // Members who are here without a socket of this service (the demo community's): presence entries
  // { userId, name, avatar, channelId, muted, deafened, speaking, whisperingTo }, which every member sees, online
  // and, with a channel, in voice.
  residents: [],
});

const chatOf = (state) => (state.chat ??= emptyChat());
const isText = (value) => typeof value === 'string';

function sendTo(connections, message) {
  const text = JSON.stringify(message);
  for (const [socket] of connections) socket.send(text);
  return connections.length;
}

const activeConnections = (chat) => [...chat.connections].filter(([, c]) => c.active);

/** Sends `message` to every greeted socket; answers how many got it. */
export const broadcast = (state, message) => sendTo(activeConnections(chatOf(state)), message);
const memberConnections = (chat, userId) => [...chat.connections].filter(([, c]) => c.member.id === userId);

/** The open sockets of one session, greeted or not, with their connections. */
export const sessionConnections = (state, sessionId) =>
  [...chatOf(state).connections].filter(([, c]) => c.sessionId === sessionId);

/** Sends `message` to every greeted socket of the member; answers how many got it. */
export const sendToMember = (state, userId, message) =>
  sendTo(
    memberConnections(chatOf(state), userId).filter(([, c]) => c.active),
    message,
  );

/** Sends `message` to every greeted socket of each owner of the service. */
export function sendToOwners(state, message) {
  for (const user of authStateOf(state).users.values()) {
    if (meOf(state, user).bypass === true) sendToMember(state, user.id, message);
  }
}

/** Sends `message` to the sockets that hear `room` as a message of `userId` reaches them; answers how many. */
export const sendToRoom = (state, room, userId, message) =>
  sendTo(roomMembers(chatOf(state), room, { member: { id: userId } }), message);

/** Times `userId` out until `until` (Unix ms), or ends the timeout with null, and tells everyone. */
export function setMemberTimeout(state, userId, until, reason = null) {
  const chat = chatOf(state);
  if (until === null) chat.timeouts.delete(userId);
  else chat.timeouts.set(userId, { until, reason });
  const users = [...chat.timeouts]
    .filter(([, entry]) => entry.until > Date.now())
    .map(([id, entry]) => ({
      userId: id,
      until: entry.until,
    }));
  sendTo(activeConnections(chat), { t: 'timeouts', users });
  sendTo(memberConnections(chat, userId), until === null ? { t: 'timeout_me' } : { t: 'timeout_me', until, reason });
}

/** Whether `userId` is timed out now. */
export const isTimedOut = (state, userId) => (chatOf(state).timeouts.get(userId)?.until ?? 0) > Date.now();

/** The voice state of each greeted socket in voice: { member, voice }. */
export const voiceStates = (state) =>
  activeConnections(chatOf(state))
    .filter(([, c]) => c.voice)
    .map(([, c]) => ({ member: c.member, voice: c.voice }));

// The residents who have not come in with a socket of their own as well.
function residentsAway(chat) {
  const connected = new Set(activeConnections(chat).map(([, c]) => c.member.id));
  return chat.residents.filter((resident) => !connected.has(resident.userId));
}

function onlineIds(chat) {
  const connected = activeConnections(chat).map(([, c]) => c.member.id);
  return [...new Set([...connected, ...residentsAway(chat).map((resident) => resident.userId)])];
}

function presence(chat, viewerId) {
  const users = activeConnections(chat)
    .filter(([, c]) => c.voice)
    .map(([, c]) => ({
      userId: c.member.id,
      name: c.member.name,
      avatar: c.member.image ?? '',
      ...c.voice,
    }))
    .concat(residentsAway(chat).filter((resident) => resident.channelId))
    .concat(chat.bots.get(viewerId) ?? []);
  const counts = {};
  for (const user of users) if (user.channelId) counts[user.channelId] = (counts[user.channelId] ?? 0) + 1;
  return { t: 'presence', users, counts };
}

// Each greeted socket hears the presence its member sees.
function sendPresence(chat) {
  for (const entry of activeConnections(chat)) sendTo([entry], presence(chat, entry[1].member.id));
}

/** Replaces the presence entries of `ownerId`'s test bots and sends everyone the presence again. */
export function setBotPresence(state, ownerId, entries) {
  const chat = chatOf(state);
  chat.bots.set(ownerId, entries);
  sendPresence(chat);
}

/** The other member of a direct room: the sender's own id and the "_" beside it come off one end. */
function dmPeer(room, ownId) {
  const pair = room.slice(3);
  if (pair.startsWith(ownId + '_')) return pair.slice(ownId.length + 1);
  if (pair.endsWith('_' + ownId)) return pair.slice(0, -ownId.length - 1);
  return null;
}

function roomMembers(chat, room, sender) {
  if (room === 'global') return activeConnections(chat);
  if (room.startsWith('channel_')) return activeConnections(chat).filter(([, c]) => c.rooms.has(room));
  if (room.startsWith('dm_')) {
    const peer = dmPeer(room, sender.member.id);
    return activeConnections(chat).filter(([, c]) => c.member.id === sender.member.id || c.member.id === peer);
  }
  return [];
}

// How many of a room's newest messages a member who comes in is sent.
const HISTORY_LIMIT = 50;

/** The newest messages of `room` still kept, oldest first, as they were sent. */
function roomHistory(chat, room) {
  return [...chat.sent.values()]
    .filter((entry) => entry.room === room && entry.frame)
    .slice(-HISTORY_LIMIT)
    .map((entry) => ({ ...entry.frame, ts: entry.ts }));
}

function sendHistory(chat, socket, room) {
  for (const frame of roomHistory(chat, room)) socket.send(JSON.stringify(frame));
}

// The lists a member who comes in is sent when they hold anything.
const GREETING_LISTS = ['duty', 'bolo'];

function greet(chat, socket, connection) {
  connection.active = true;
  const { member } = connection;
  socket.send(
    JSON.stringify({
      t: 'ready',
      userId: member.id,
      name: member.name,
      avatar: member.image ?? '',
      ...chat.gifs,
    }),
  );
  sendTo(activeConnections(chat), { t: 'online', users: onlineIds(chat) });
  sendTo(activeConnections(chat), {
    t: 'userOnline',
    userId: member.id,
    online: true,
  });
  for (const list of GREETING_LISTS) {
    const message = listMessages[list](chat.lists);
    if (Object.values(message).some((value) => Array.isArray(value) && value.length > 0))
      socket.send(JSON.stringify(message));
  }
  const inVoice = presence(chat, member.id);
  if (inVoice.users.length > 0) socket.send(JSON.stringify(inVoice));
  sendHistory(chat, socket, 'global');
}

const listMessages = {
  duty: (lists) => ({ t: 'duty', statuses: [...lists.duty.values()] }),
  chstatus: (lists) => ({
    t: 'chstatus',
    statuses: [...lists.chstatus.values()],
  }),
  qrr: (lists) => ({ t: 'qrrs', list: [...lists.qrrs.values()] }),
  bolo: (lists) => ({ t: 'bolo', bolos: [...lists.bolos.values()] }),
  bodycam: (lists) => ({ t: 'bodycam', sharers: [...lists.sharers.values()] }),
};

// A refused list message answers its sender with what the real service sends.
const refusalMessages = {
  qrr: (reason) => ({ t: 'qrr_failed', reason }),
  chstatus: () => ({ t: 'chstatus_denied' }),
};

// Each client message: what it changes and which list goes to everyone after it (none: nothing changed).
const listUpdates = {
  // "available" is how a unit goes off its status: it leaves the list.
  duty: (lists, frame, member, state) => (
    frame.status === 'available'
      ? lists.duty.delete(member.id)
      : lists.duty.set(member.id, { ...frame, t: undefined, userId: member.id, ...gameAccountOf(state, member) }),
    'duty'
  ),
  chstatus: (lists, frame, member) =>
    isText(frame.channelId) &&
    lists.chstatus.set(frame.channelId, {
      channelId: frame.channelId,
      text: frame.text,
      by: member.id,
    }) &&
    'chstatus',
  qrr: (lists, frame, member) => (markMember(lists.qrrs, member, frame.on === true), 'qrr'),
  // Posts and clears of a member without "Manage BOLO" are not broadcast, as the service does.
  bolo: (lists, frame, member, state) => {
    if (!holdsRight(state, member, MANAGE_BOLO)) return null;
    const id = randomUUID();
    const since = Date.now();
    lists.bolos.set(id, {
      ...frame,
      t: undefined,
      id,
      by: member.id,
      createdByName: member.name,
      since,
      expiresAt: since + BOLO_LIFETIME_MS,
    });
    return 'bolo';
  },
  bolo_clear: (lists, frame, member, state) =>
    holdsRight(state, member, MANAGE_BOLO) && lists.bolos.delete(frame.id) && 'bolo',
  // A sharer carries their game account id, by which the map shows their bodycam in their player's card.
  bodycam: (lists, frame, member, state) => (
    markMember(lists.sharers, member, frame.on === true, gameAccountOf(state, member)), 'bodycam'
  ),
};

// The member's game account id, as the map matches players by it; nothing for a member without a linked account.
function gameAccountOf(state, member) {
  const linked = authStateOf(state).accounts.find(
    (account) => account.userId === member.id && account.providerId === 'roblox',
  );
  return linked ? { robloxId: linked.accountId } : {};
}

// Puts the member on a list of who is doing something since now, or takes them off it.
function markMember(list, member, on, details = {}) {
  if (on)
    list.set(member.id, {
      userId: member.id,
      name: member.name,
      since: Date.now(),
      ...details,
    });
  else list.delete(member.id);
}

// A member who enters a channel's room gets the channel's system message, for them alone.
function sendChannelSystemMessage(state, socket, room) {
  if (!room.startsWith('channel_')) return;
  const channelId = room.slice('channel_'.length);
  const channel = state.channels?.channels.find((entry) => entry.id === channelId);
  if (!channel?.systemMessage) return;
  socket.send(
    JSON.stringify({
      t: 'msg',
      id: randomUUID(),
      room,
      userId: 'system',
      name: 'System',
      avatar: '',
      content: channel.systemMessage,
      ts: Date.now(),
      system: true,
    }),
  );
}

/**
 * Sends `content` into `room` as `member` wrote it at `ts` ({ gif, replyToId, action } beside it) to those who hear
 * the room; a message of the global room or a channel is kept for those who come in later. `sender` is the
 * connection it came from, for a direct room.
 */
export function postMessage(state, member, room, content, extra = {}, sender = { member }, ts = Date.now()) {
  const chat = chatOf(state);
  const { gif, replyToId, action } = extra;
  const id = randomUUID();
  const message = {
    t: 'msg',
    id,
    room,
    userId: member.id,
    name: member.name,
    avatar: member.image ?? '',
    roleIds: member.roleIds ?? [],
    content,
    ts,
    ...(gif ? { gif } : {}),
    ...(replyToId ? { replyToId } : {}),
    ...(action === true ? { action: true } : {}),
    ...chat.messageFields.get(member.id),
  };
  const kept = room === 'global' || room.startsWith('channel_');
  chat.sent.set(id, { room, userId: member.id, ts, content, gif, ...(kept ? { frame: message } : {}) });
  sendTo(roomMembers(chat, room, sender), message);
  return id;
}

function receive(state, socket, connection, frame) {
  const chat = chatOf(state);
  connection.received.push(frame);
  const { member } = connection;
  if (frame.t === 'platform_takeover' && !connection.active) {
    for (const [other, c] of memberConnections(chat, member.id)) {
      if (other === socket || !c.active) continue;
      c.active = false;
      other.send(
        JSON.stringify({
          t: 'platform_taken_over',
          where: connection.platform,
          label: connection.label,
        }),
      );
    }
    return greet(chat, socket, connection);
  }
  if (frame.t === 'platform_cancel' && !connection.active) return socket.close(1000, 'cancelled');
  // Remote control stays among the member's own sockets.
  if (frame.t === 'control' || frame.t === 'control_event') {
    return sendTo(
      memberConnections(chat, member.id).filter(([other]) => other !== socket),
      frame,
    );
  }
  if (!connection.active) return;
  if (frame.t === 'sub' && isText(frame.room)) {
    if (frame.room.startsWith('channel_') && !connection.rooms.has(frame.room)) sendHistory(chat, socket, frame.room);
    connection.rooms.add(frame.room);
    sendChannelSystemMessage(state, socket, frame.room);
  } else if (frame.t === 'unsub' && isText(frame.room)) connection.rooms.delete(frame.room);
  else if (frame.t === 'submap') connection.map = true;
  else if (frame.t === 'unsubmap') connection.map = false;
  else if (frame.t === 'voice') {
    const { channelId = null, muted = false, deafened = false, speaking = false, whisperingTo = [] } = frame;
    connection.voice = { channelId, muted, deafened, speaking, whisperingTo };
    sendPresence(chat);
  } else if (frame.t === 'msg' && isText(frame.room) && isText(frame.content)) {
    const timeout = chat.timeouts.get(member.id);
    if (timeout && timeout.until > Date.now()) return;
    if (frame.room.startsWith('dm_') && chat.dmOff.has(dmPeer(frame.room, member.id))) {
      return socket.send(JSON.stringify({ t: 'dmBlocked' }));
    }
    const { room, content, gif, replyToId, action } = frame;
    // Only a GIF this service handed out may be posted; any other address is dropped with its message.
    if (gif !== undefined && !verifiedGif(state, gif)) return;
    postMessage(state, member, room, content, { gif, replyToId, action: action === true }, connection);
  } else if (roadAlertMessages[frame.t]) {
    const refusal = chat.refusals.get(frame.t);
    const answer =
      refusal === undefined ? roadAlertMessages[frame.t](state, chat, frame, member) : { refused: refusal };
    if (answer.refused !== undefined)
      return socket.send(JSON.stringify({ t: 'road_alert_failed', reason: answer.refused }));
    sendTo(activeConnections(chat), answer.broadcast);
  } else if (listUpdates[frame.t]) {
    const refusal = chat.refusals.get(frame.t);
    if (refusal !== undefined) return socket.send(JSON.stringify((refusalMessages[frame.t] ?? (() => frame))(refusal)));
    applyListFrame(state, member, frame);
  }
}

/** Changes a list as `member`'s frame asks, under the same rights, and sends the list to everyone after it. */
export function applyListFrame(state, member, frame) {
  const chat = chatOf(state);
  const list = listUpdates[frame.t](chat.lists, frame, member, state);
  if (list) sendTo(activeConnections(chat), listMessages[list](chat.lists));
  return Boolean(list);
}

/** Replaces the members who are here without a socket (see `residents`) and tells everyone. */
export function setResidents(state, residents) {
  const chat = chatOf(state);
  chat.residents = residents;
  sendTo(activeConnections(chat), { t: 'online', users: onlineIds(chat) });
  sendPresence(chat);
}

export const sockets = [
  {
    path: '/ws/chat',
    connect: (socket, { state, url, request }) => {
      // A page signed in by the service's cookie sends no token; its handshake carries the cookie.
      const signedIn = sessionByToken(state, url.searchParams.get('token')) ?? sessionOf(state, request);
      const member = signedIn?.user;
      if (!member) {
        socket.close(POLICY_VIOLATION, 'unauthorized');
        return;
      }
      const chat = chatOf(state);
      const connection = {
        member,
        sessionId: signedIn.session.id,
        device: url.searchParams.get('device') ?? '',
        appVersion: url.searchParams.get('appVersion') ?? '',
        platform: url.searchParams.get('platform') ?? '',
        label: url.searchParams.get('deviceLabel') ?? '',
        active: false,
        rooms: new Set(),
        map: false,
        voice: null,
        received: [],
      };
      state.sockets.add(socket);
      chat.connections.set(socket, connection);
      socket.on('message', (data) => {
        let frame;
        try {
          frame = JSON.parse(String(data));
        } catch {
          return;
        }
        if (frame && typeof frame === 'object' && isText(frame.t)) receive(state, socket, connection, frame);
      });
      socket.on('close', () => {
        state.sockets.delete(socket);
        chat.connections.delete(socket);
        if (!connection.active) return;
        if (!memberConnections(chat, member.id).some(([, c]) => c.active)) {
          sendTo(activeConnections(chat), {
            t: 'userOnline',
            userId: member.id,
            online: false,
          });
        }
        if (connection.voice) sendPresence(chat);
      });
      const holder = memberConnections(chat, member.id).find(
        ([other, c]) => other !== socket && c.active && c.device !== connection.device,
      );
      if (holder)
        socket.send(
          JSON.stringify({
            t: 'platform_conflict',
            where: holder[1].platform,
            label: holder[1].label,
          }),
        );
      else greet(chat, socket, connection);
    },
  },
];

/** Who a control message is for: everyone, one member's sockets, or one socket by device or label. */
function selected(chat, { userId, device, label } = {}) {
  return [...chat.connections].filter(
    ([, c]) =>
      (userId === undefined || c.member.id === userId) &&
      (device === undefined || c.device === device) &&
      (label === undefined || c.label === label),
  );
}

/** The realtime part of the service's control API. */
export function chatControl(state) {
  return {
    /** Sends `message` as it stands to every matching socket ({ userId, device, label }); answers how many. */
    pushTo(message, to = {}) {
      return sendTo(selected(chatOf(state), to), message);
    },
    /**
     * Sends one map frame to the sockets that subscribed to the map; a member named in `selves` (user id ->
     * { x, y, street }) hears their own position in it as `me`.
     */
    pushMap(frame, selves = {}) {
      const subscribed = [...chatOf(state).connections].filter(([, c]) => c.active && c.map);
      for (const entry of subscribed) {
        const self = selves[entry[1].member.id];
        sendTo([entry], { ...frame, t: 'map', ...(self ? { me: self } : {}) });
      }
      return subscribed.length;
    },
    /** What the matching sockets sent, in order. */
    received(to = {}) {
      return selected(chatOf(state), to).flatMap(([, c]) => c.received);
    },
    /** The open sockets: member, device, platform, label and whether each was greeted. */
    connections() {
      return [...chatOf(state).connections.values()].map(({ member, device, platform, label, active }) => ({
        userId: member.id,
        device,
        platform,
        label,
        active,
      }));
    },
    /** Drops the matching sockets' connections, as a failing service would; answers how many. */
    closeSockets(to = {}) {
      const closing = selected(chatOf(state), to);
      for (const [socket] of closing) socket.terminate();
      return closing.length;
    },
    setGifs(gifs, globalGifs = gifs) {
      chatOf(state).gifs = { gifs, globalGifs };
    },
    /** Times `userId` out until `until` (Unix ms) and tells everyone; null ends it. */
    setTimeout(userId, until, reason = null) {
      setMemberTimeout(state, userId, until, reason);
    },
    /** Fields added to every message `userId` sends ({ links, everyone, system, nameStyle }); null ends it. */
    setMessageFields(userId, fields) {
      if (fields === null) chatOf(state).messageFields.delete(userId);
      else chatOf(state).messageFields.set(userId, structuredClone(fields));
    },
    setDmOff(userId, off = true) {
      if (off) chatOf(state).dmOff.add(userId);
      else chatOf(state).dmOff.delete(userId);
    },
    /** Posts `content` into `room` as the member `userId` at `ts` (Unix ms); answers the message id. */
    postAs(userId, room, content, ts = Date.now()) {
      const member = authStateOf(state).users.get(userId);
      if (!member) throw new Error('no such member: ' + userId);
      return postMessage(state, member, room, content, {}, { member }, ts);
    },
    /** Applies a list frame ({ t: "duty" | "bolo" | ..., ... }) as the member `userId` sent it; answers whether it changed. */
    listFrameAs(userId, frame) {
      const member = authStateOf(state).users.get(userId);
      if (!member || !listUpdates[frame?.t]) throw new Error('no such member or list: ' + userId + ' ' + frame?.t);
      return applyListFrame(state, member, frame);
    },
    /** The members here without a socket, as presence entries (see `residents`). */
    setResidents(residents) {
      setResidents(state, structuredClone(residents));
    },
    /** Makes the list message `type` ("qrr", "road_alert", "chstatus", ...) refused with `reason`; null allows it. */
    refuseList(type, reason) {
      if (reason === null) chatOf(state).refusals.delete(type);
      else chatOf(state).refusals.set(type, reason);
    },
  };
}
