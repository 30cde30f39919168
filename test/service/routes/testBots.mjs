// The members' private test bots: at most a few each, seen in voice presence by their owner alone. A bot joins,
// leaves, talks and whispers on command; what it may do is decided by the channels a test sets: a channel may
// ask for one of some roles (a bot without one is refused "no-permission", and one that loses it is kicked),
// and the member's own channel flags and user limits hold for bots too.
import { randomUUID } from 'node:crypto';
import { channelFlags } from './channels.mjs';
import { setBotPresence, voiceStates } from './chat.mjs';
import { bad, done, notFound } from './replies.mjs';
import { meOf } from './roles.mjs';

export const emptyTestBots = () => ({
  max: 5,
  // bot id -> { owner, bot }
  bots: new Map(),
  // channel id -> the role ids of which a bot needs one there
  channelRoles: new Map(),
});

const botsOf = (state) => (state.testBots ??= emptyTestBots());
const ownBots = (state, member) =>
  [...botsOf(state).bots.values()].filter((entry) => entry.owner === member.id).map((entry) => entry.bot);
const channelOf = (state, id) => state.channels?.channels.find((channel) => channel.id === id) ?? null;
const isIdList = (value) => Array.isArray(value) && value.every((id) => typeof id === 'string');

/** The roles the member may give bots: those ranked below the member's highest role, or all for staff. */
function assignable(state, member) {
  const me = meOf(state, member);
  const roles = state.roles.roles.filter((role) => !role.isEveryone);
  if (me.bypass || me.isAdmin) return roles.map((role) => role.id);
  const best = Math.min(Infinity, ...me.roles.map((role) => role.position));
  return roles.filter((role) => role.position > best).map((role) => role.id);
}

function presenceEntry(state, owner, bot) {
  const ownerChannel = voiceStates(state).find((entry) => entry.member.id === owner)?.voice.channelId;
  const whisperingTo = bot.whisper?.toOwner
    ? [ownerChannel].filter(Boolean)
    : bot.whisper
      ? [bot.whisper.channelId]
      : [];
  return {
    userId: bot.id,
    name: bot.name,
    avatar: bot.avatar,
    channelId: bot.channelId,
    muted: bot.muted,
    deafened: bot.deafened,
    speaking: bot.speaking,
    bot: true,
    whisperingTo,
    whisperDirect: bot.whisper?.toOwner === true,
  };
}

function changed(state, member) {
  const entries = ownBots(state, member)
    .filter((bot) => bot.channelId)
    .map((bot) => presenceEntry(state, member.id, bot));
  setBotPresence(state, member.id, entries);
}

const mayBeIn = (state, bot, channelId) => {
  const needed = botsOf(state).channelRoles.get(channelId);
  return !needed || needed.some((id) => bot.roleIds.includes(id));
};

function joinRefusal(state, bot, channelId) {
  const channel = channelOf(state, channelId);
  if (!channel) return 'unknown-channel';
  if (bot.channelId === channelId) return 'same-channel';
  if (!channelFlags(state, channelId).canConnect || !mayBeIn(state, bot, channelId)) return 'no-permission';
  const inside = voiceStates(state).filter((entry) => entry.voice.channelId === channelId).length;
  if (channel.userLimit > 0 && inside >= channel.userLimit) return 'full';
  return null;
}

function whisperRefusal(state, bot, body) {
  if (body.toOwner !== true && body.channelId === undefined) return null;
  if (!bot.channelId) return 'not-in-channel';
  if (body.channelId === undefined) return null;
  if (!channelOf(state, body.channelId)) return 'unknown-channel';
  return channelFlags(state, body.channelId).canWhisper ? null : 'no-permission';
}

// The member's own bot by the path's id, or the refusal.
function withBot(handler) {
  return ({ state, member, params, body }) => {
    const entry = botsOf(state).bots.get(params.id);
    if (!entry || entry.owner !== member.id) return notFound;
    const answer = handler(state, entry.bot, body ?? {});
    changed(state, member);
    return answer;
  };
}

const guarded = { right: 'Test Bots' };

export const routes = [
  {
    method: 'GET',
    path: '/api/test-bots',
    ...guarded,
    handle: ({ state, member }) => ({
      bots: ownBots(state, member),
      max: botsOf(state).max,
      assignable: assignable(state, member),
    }),
  },
  {
    method: 'POST',
    path: '/api/test-bots',
    ...guarded,
    handle: ({ state, member, body }) => {
      const bots = botsOf(state);
      const own = ownBots(state, member);
      if (own.length >= bots.max) return { status: 409, body: { code: 'limit', max: bots.max } };
      if (body?.name !== undefined && (typeof body.name !== 'string' || body.name.trim() === ''))
        return bad('name is not a text');
      const bot = {
        id: 'bot_' + randomUUID(),
        name: body?.name?.trim() ?? 'Bot ' + (own.length + 1),
        avatar: '',
        roleIds: [],
        channelId: null,
        muted: false,
        deafened: false,
        speaking: false,
        whisper: null,
      };
      bots.bots.set(bot.id, { owner: member.id, bot });
      return bot;
    },
  },
  {
    method: 'PATCH',
    path: '/api/test-bots/:id',
    ...guarded,
    handle: withBot((state, bot, body) => {
      if (typeof body.name === 'string' && body.name.trim() !== '') bot.name = body.name.trim();
      else if (typeof body.muted === 'boolean') bot.muted = body.muted;
      else return bad('a change is { name } or { muted }');
      return bot;
    }),
  },
  {
    method: 'PUT',
    path: '/api/test-bots/:id/roles',
    ...guarded,
    handle: withBot((state, bot, body) => {
      if (!isIdList(body.roleIds)) return bad('roleIds is not a list of ids');
      bot.roleIds = [...new Set(body.roleIds)];
      const kicked = bot.channelId !== null && !mayBeIn(state, bot, bot.channelId);
      if (kicked) Object.assign(bot, { channelId: null, whisper: null });
      return { ...bot, kicked };
    }),
  },
  {
    method: 'POST',
    path: '/api/test-bots/:id/join',
    ...guarded,
    handle: withBot((state, bot, body) => {
      if (body.channelId === null) {
        Object.assign(bot, { channelId: null, whisper: null });
        return { ok: true, bot };
      }
      const reason = joinRefusal(state, bot, body.channelId);
      if (reason) return { ok: false, reason, bot };
      bot.channelId = body.channelId;
      return { ok: true, bot };
    }),
  },
  {
    method: 'POST',
    path: '/api/test-bots/:id/say',
    ...guarded,
    handle: withBot((state, bot) => {
      if (!bot.channelId) return { ok: false, reason: 'not-in-channel' };
      if (bot.muted) return { ok: false, reason: 'muted' };
      return { ok: true };
    }),
  },
  {
    method: 'POST',
    path: '/api/test-bots/:id/whisper',
    ...guarded,
    handle: withBot((state, bot, body) => {
      const reason = whisperRefusal(state, bot, body);
      if (reason) return { ok: false, reason, bot };
      bot.whisper =
        body.toOwner === true ? { toOwner: true } : body.channelId ? { channelId: body.channelId } : null;
      return { ok: true, bot };
    }),
  },
  {
    method: 'DELETE',
    path: '/api/test-bots/:id',
    ...guarded,
    handle: withBot((state, bot) => {
      botsOf(state).bots.delete(bot.id);
      return done;
    }),
  },
];

export function testBotControl(state) {
  return {
    /** How many bots a member may have. */
    setTestBotMax(max) {
      botsOf(state).max = max;
    },
    /** A bot then needs one of `roleIds` to be in `channelId`; null lifts the rule. */
    setBotChannelRoles(channelId, roleIds) {
      if (roleIds === null) botsOf(state).channelRoles.delete(channelId);
      else botsOf(state).channelRoles.set(channelId, [...roleIds]);
    },
    /** Every member's bots as kept: [{ owner, bot }]. */
    testBotRecords() {
      return structuredClone([...botsOf(state).bots.values()]);
    },
  };
}
