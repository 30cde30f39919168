// What members do to one another: move and kick from voice, tap, ban, rename, remove a chat message and report a
// message or a member. Rights come from the rights guard; on top of it a member outranks another by the roles
// a test gives them (a lower position ranks higher; a member without roles has no rank and protects nobody),
// and an action on a member ranked at or above the actor is refused. Owners (`bypass`) outrank everyone.
import { authStateOf } from '../auth.mjs';
import { channelFlags } from './channels.mjs';
import { emptyChat, isTimedOut, sendToMember, sendToRoom, setMemberTimeout, voiceStates } from './chat.mjs';
import { renameMember } from './members.mjs';
import { bad, done, notFound } from './replies.mjs';
import {
  closeReportsOfMessage,
  emptyReports,
  fileMessageReport,
  fileUserReport,
  reportRoutes,
} from './reports.mjs';
import { meOf } from './roles.mjs';

const TAP_COOLDOWN_MS = 10_000;
// Messages older than this can no longer be removed or reported.
const MESSAGE_WINDOW_MS = 24 * 60 * 60 * 1000;
const REPORTS_PER_MINUTE = 5;
const REPORT_REASONS = ['spam', 'harassment', 'inappropriate', 'other'];
const NOTE_MAX = 500;
const NICKNAME_MAX = 32;
const SECOND = 1000;
const DAY = 24 * 60 * 60 * SECOND;
const TIMEOUT_RANGE = [10 * SECOND, 28 * DAY];
const BAN_RANGE = [60 * SECOND, 365 * DAY];
const PURGE_MAX = 100;

export const emptyModeration = () => ({
  // The accepted actions, oldest first: { kind, by, ...body }.
  actions: [],
  // "sender>target" -> the time of the last tap.
  taps: new Map(),
  // member id -> the times of their recent reports.
  reportTimes: new Map(),
  // member id -> { id, userId, name, reason, until }: the banned members.
  bans: new Map(),
  reports: emptyReports(),
});

const moderationOf = (state) => (state.moderation ??= emptyModeration());
const chatOf = (state) => (state.chat ??= emptyChat());
const isText = (value) => typeof value === 'string' && value !== '';
const refused = (status, code) => ({ status, body: { code } });

/** The position of the member's highest role; Infinity without roles. */
function rankOf(state, userId) {
  const held = state.roles.memberships.get(userId) ?? [];
  const positions = state.roles.roles.filter((role) => held.includes(role.id)).map((role) => role.position);
  return Math.min(Infinity, ...positions);
}

/** Whether `target` ranks at or above `member`, so that `member` may not act on them. */
function protects(state, member, targetId) {
  if (targetId === member.id || meOf(state, member).bypass === true) return false;
  const target = rankOf(state, targetId);
  return target !== Infinity && target <= rankOf(state, member.id);
}

const channelName = (state, channelId) =>
  state.channels?.channels.find((channel) => channel.id === channelId)?.name ?? null;

/** The channel a member is in: from a socket's voice state, else from the connected list a test sets. */
function voiceChannelOf(state, userId) {
  const own = voiceStates(state).find((entry) => entry.member.id === userId)?.voice.channelId;
  return own ?? state.members?.online.find((user) => user.userId === userId)?.channelId ?? null;
}

const byFields = (member) => ({
  by: member.name,
  byId: member.id,
  byAvatar: member.image ?? null,
  ts: Date.now(),
});
const record = (state, kind, member, body) =>
  moderationOf(state).actions.push({ kind, by: member.id, ...body });

function move(state, member, body) {
  if (!isText(body?.userId) || !isText(body?.toChannelId)) return bad('userId and toChannelId are required');
  if (!channelName(state, body.toChannelId)) return notFound;
  if (!channelFlags(state, body.toChannelId).canMoveTo) return refused(403, 'forbidden');
  if (protects(state, member, body.userId)) return refused(403, 'target_protected');
  const from = voiceChannelOf(state, body.userId);
  if (!from) return refused(409, 'not_in_voice');
  record(state, 'move', member, body);
  const reached = sendToMember(state, body.userId, {
    t: 'move',
    channelId: body.toChannelId,
    from: channelName(state, from),
    to: channelName(state, body.toChannelId),
    ...byFields(member),
  });
  return { delivered: reached > 0 };
}

function kick(state, member, body) {
  if (!isText(body?.userId) || !isText(body?.channelId)) return bad('channelId and userId are required');
  if (protects(state, member, body.userId)) return refused(403, 'target_protected');
  if (voiceChannelOf(state, body.userId) !== body.channelId) return refused(409, 'not_in_voice');
  record(state, 'kick', member, body);
  sendToMember(state, body.userId, {
    t: 'kicked',
    from: channelName(state, body.channelId),
    ...byFields(member),
  });
  // The kicked member is out of the channel's room too, not only told to leave it.
  state.roomServer?.removeParticipant?.('channel-' + body.channelId, body.userId);
  return done;
}

function tap(state, member, body) {
  if (!isText(body?.userId)) return bad('userId is required');
  const { taps } = moderationOf(state);
  const key = member.id + '>' + body.userId;
  if (Date.now() - (taps.get(key) ?? -Infinity) < TAP_COOLDOWN_MS) return refused(429, 'cooldown');
  taps.set(key, Date.now());
  record(state, 'tap', member, body);
  sendToMember(state, body.userId, { t: 'tap', fromUserId: member.id, fromName: member.name });
  return done;
}

const inRange = (value, [min, max]) => Number.isInteger(value) && value >= min && value <= max;

function ban(state, member, body) {
  if (!isText(body?.userId)) return bad('userId is required');
  if (body.reason !== undefined && typeof body.reason !== 'string') return bad('reason is not a text');
  if (body.durationMs !== undefined && !inRange(body.durationMs, BAN_RANGE))
    return refused(400, 'bad_duration');
  const target = authStateOf(state).users.get(body.userId);
  if (!target) return refused(404, 'not_found');
  if (protects(state, member, body.userId)) return refused(403, 'target_protected');
  record(state, 'ban', member, body);
  moderationOf(state).bans.set(body.userId, {
    id: body.userId,
    userId: body.userId,
    name: target.name,
    image: target.image ?? null,
    reason: body.reason ?? null,
    banReason: body.reason ?? '',
    until: body.durationMs === undefined ? null : Date.now() + body.durationMs,
  });
  return done;
}

function unban(state, member, userId) {
  const { bans } = moderationOf(state);
  if (!bans.delete(userId)) return notFound;
  record(state, 'unban', member, { userId });
  return done;
}

function timeout(state, member, body) {
  if (!isText(body?.userId)) return bad('userId is required');
  if (body.reason !== undefined && typeof body.reason !== 'string') return bad('reason is not a text');
  if (!inRange(body.durationMs, TIMEOUT_RANGE)) return refused(400, 'bad_duration');
  if (!authStateOf(state).users.has(body.userId)) return refused(404, 'not_found');
  if (protects(state, member, body.userId)) return refused(403, 'outranked');
  record(state, 'timeout', member, body);
  setMemberTimeout(state, body.userId, Date.now() + body.durationMs, body.reason ?? null);
  return done;
}

function untimeout(state, member, userId) {
  if (!isTimedOut(state, userId)) return refused(409, 'not_timed_out');
  if (protects(state, member, userId)) return refused(403, 'outranked');
  record(state, 'untimeout', member, { userId });
  setMemberTimeout(state, userId, null);
  return done;
}

function rename(state, member, userId, body) {
  if (typeof body?.name !== 'string' || typeof body.lock !== 'boolean')
    return bad('name and lock are required');
  const name = body.name.trim();
  if (name === '' || name.length > NICKNAME_MAX) return bad('the name must have 1 to 32 characters');
  if (protects(state, member, userId)) return refused(403, 'target_protected');
  record(state, 'rename', member, { userId, name, lock: body.lock });
  return renameMember(state, userId, name, body.lock);
}

const isRecent = (message) => Date.now() - message.ts <= MESSAGE_WINDOW_MS;

function removeMessage(state, member, id) {
  const { sent } = chatOf(state);
  const message = sent.get(id);
  if (!message) return notFound;
  if (!isRecent(message)) return refused(410, 'expired');
  if (protects(state, member, message.userId)) return refused(403, 'outranked');
  sent.delete(id);
  record(state, 'removeMessage', member, { id });
  closeReportsOfMessage(state, moderationOf(state).reports, member, id);
  sendToRoom(state, message.room, message.userId, { t: 'msg_del', room: message.room, ids: [id] });
  return done;
}

/**
 * Removes the newest `count` messages of the room (of one member when `userId` is given); messages of members
 * the actor does not outrank stay and are counted as skipped.
 */
function purge(state, member, body) {
  if (!isText(body?.room)) return bad('room is required');
  if (!inRange(body.count, [1, PURGE_MAX])) return bad('count must be a whole number from 1 to 100');
  if (body.userId !== undefined && !isText(body.userId)) return bad('userId is not a text');
  const { sent } = chatOf(state);
  // Newest first: by time, and among messages of the same millisecond the later one first.
  const newest = [...sent]
    .reverse()
    .filter(([, message]) => message.room === body.room && (!body.userId || message.userId === body.userId))
    .sort(([, a], [, b]) => b.ts - a.ts)
    .slice(0, body.count);
  const removed = newest.filter(([, message]) => !protects(state, member, message.userId));
  for (const [id] of removed) sent.delete(id);
  record(state, 'purge', member, body);
  if (removed.length > 0) {
    sendToRoom(state, body.room, member.id, {
      t: 'msg_del',
      room: body.room,
      ids: removed.map(([id]) => id),
    });
  }
  return { removed: removed.length, skipped: newest.length - removed.length };
}

// A report's reason and note, or the refusal of a malformed one.
function readReport(body) {
  if (!REPORT_REASONS.includes(body?.reason))
    return { refusal: bad('reason is not one of ' + REPORT_REASONS) };
  if (body.note !== undefined && (typeof body.note !== 'string' || body.note.length > NOTE_MAX))
    return { refusal: bad('note must be a text of at most 500 characters') };
  return { report: { reason: body.reason, ...(body.note === undefined ? {} : { note: body.note }) } };
}

// A member sends a few reports a minute at most.
function reportAllowed(state, member) {
  const { reportTimes } = moderationOf(state);
  const recent = (reportTimes.get(member.id) ?? []).filter((at) => Date.now() - at < 60_000);
  if (recent.length >= REPORTS_PER_MINUTE) return false;
  reportTimes.set(member.id, [...recent, Date.now()]);
  return true;
}

function reportMessage(state, member, id, body) {
  const { report, refusal } = readReport(body);
  if (refusal) return refusal;
  const message = chatOf(state).sent.get(id);
  if (!message) return refused(404, 'not_found');
  if (message.userId === member.id) return refused(400, 'own');
  if (!isRecent(message)) return refused(410, 'expired');
  if (!reportAllowed(state, member)) return refused(429, 'cooldown');
  record(state, 'reportMessage', member, { id, ...report });
  fileMessageReport(state, moderationOf(state).reports, member, id, message, report);
  return done;
}

function reportUser(state, member, userId, body) {
  const { report, refusal } = readReport(body);
  if (refusal) return refusal;
  if (!authStateOf(state).users.has(userId)) return refused(404, 'not_found');
  if (userId === member.id) return refused(400, 'own');
  if (!reportAllowed(state, member)) return refused(429, 'cooldown');
  record(state, 'reportUser', member, { userId, ...report });
  fileUserReport(state, moderationOf(state).reports, member, userId, report);
  return done;
}

export const routes = [
  {
    method: 'POST',
    path: '/api/voice/move',
    signedIn: true,
    handle: ({ state, member, body }) => move(state, member, body),
  },
  {
    method: 'POST',
    path: '/api/voice/kick',
    right: 'Kick Members',
    handle: ({ state, member, body }) => kick(state, member, body),
  },
  {
    method: 'POST',
    path: '/api/voice/tap',
    signedIn: true,
    handle: ({ state, member, body }) => tap(state, member, body),
  },
  {
    method: 'POST',
    path: '/api/bans',
    right: 'Ban Members',
    handle: ({ state, member, body }) => ban(state, member, body),
  },
  {
    method: 'GET',
    path: '/api/bans',
    right: 'Ban Members',
    handle: ({ state }) => [...moderationOf(state).bans.values()],
  },
  {
    method: 'DELETE',
    path: '/api/bans/:id',
    right: 'Ban Members',
    handle: ({ state, member, params }) => unban(state, member, params.id),
  },
  {
    method: 'POST',
    path: '/api/timeouts',
    right: 'Timeout Members',
    handle: ({ state, member, body }) => timeout(state, member, body),
  },
  {
    method: 'DELETE',
    path: '/api/timeouts/:id',
    right: 'Timeout Members',
    handle: ({ state, member, params }) => untimeout(state, member, params.id),
  },
  {
    method: 'POST',
    path: '/api/messages/purge',
    right: 'Manage Messages',
    handle: ({ state, member, body }) => purge(state, member, body),
  },
  {
    method: 'PUT',
    path: '/api/users/:id/nickname',
    right: 'Manage Nicknames',
    handle: ({ state, member, params, body }) => rename(state, member, params.id, body),
  },
  {
    method: 'DELETE',
    path: '/api/messages/:id',
    right: 'Manage Messages',
    handle: ({ state, member, params }) => removeMessage(state, member, params.id),
  },
  {
    method: 'POST',
    path: '/api/messages/:id/report',
    signedIn: true,
    handle: ({ state, member, params, body }) => reportMessage(state, member, params.id, body),
  },
  {
    method: 'POST',
    path: '/api/users/:id/report',
    signedIn: true,
    handle: ({ state, member, params, body }) => reportUser(state, member, params.id, body),
  },
  ...reportRoutes((state) => moderationOf(state).reports),
];

export function moderationControl(state) {
  return {
    /** The accepted moderation actions, oldest first: { kind, by, ... }. */
    moderationActions() {
      return moderationOf(state).actions;
    },
    /** The message and member reports as kept, oldest first: { message, user }. */
    reportRecords() {
      return structuredClone(moderationOf(state).reports);
    },
    /** Makes a sent chat message `ageMs` old, as if it were sent then. */
    ageMessage(id, ageMs) {
      const message = chatOf(state).sent.get(id);
      if (message) message.ts = Date.now() - ageMs;
    },
  };
}
