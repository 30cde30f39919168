// Whispers: the whisper room's token (the room server's whisper room, or a "memory:" room of the page) and
// the whisper control. The service
// decides which asked targets the member may reach: channels whose `canWhisper` flag is on, members in
// voice when the member holds "Whisper User"; listeners are the members in voice there. Each listener's
// sockets hear "whispered", unless the listener blocks the member's whispers. A reply goes to the last
// member who whispered into the member's channel. A test can make the next start answer
// "no-source-channel" once.
import { roomToken } from '../roomTokens.mjs';
import { channelFlags } from './channels.mjs';
import { sendToMember, voiceStates } from './chat.mjs';
import { preferencesOf } from './preferences.mjs';
import { bad } from './replies.mjs';
import { meOf } from './roles.mjs';

const ADMINISTRATOR = 1n;
const WHISPER_USER = 1n << 37n;

export const emptyWhispers = () => ({
  noSourceOnce: false,
  // Every start, stop or reply body, with the sender's id, in order.
  requests: [],
  // channel id -> the id of the member who whispered into it last.
  lastInto: new Map(),
});

const whispersOf = (state) => (state.whispers ??= emptyWhispers());
const isTextList = (value) => Array.isArray(value) && value.every((item) => typeof item === 'string');

function mayWhisperUsers(state, member) {
  const me = meOf(state, member);
  return me.bypass === true || (BigInt(me.permissions) & (WHISPER_USER | ADMINISTRATOR)) !== 0n;
}

function start(state, member, body) {
  const whispers = whispersOf(state);
  const inVoice = voiceStates(state);
  const own = inVoice.find((entry) => entry.member.id === member.id)?.voice.channelId ?? null;
  if (whispers.noSourceOnce || own === null) {
    whispers.noSourceOnce = false;
    return { targets: [], userTargets: [], listeners: [], reason: 'no-source-channel' };
  }
  let channelIds = body.channelIds;
  let userIds = isTextList(body.userIds) ? body.userIds : [];
  if (body.reply === true) {
    const last = whispers.lastInto.get(own);
    channelIds = [];
    userIds = last ? [last] : [];
  }
  const targets = [...new Set(channelIds)].filter((id) => id !== own && channelFlags(state, id).canWhisper);
  const present = new Map(inVoice.map((entry) => [entry.member.id, entry]));
  const userTargets =
    body.reply === true || mayWhisperUsers(state, member)
      ? [...new Set(userIds)].filter((id) => id !== member.id && present.get(id)?.voice.channelId)
      : [];
  const hearers = new Map();
  for (const entry of inVoice) {
    if (entry.member.id === member.id || entry.voice.deafened) continue;
    if (targets.includes(entry.voice.channelId))
      hearers.set(entry.member.id, { channelId: entry.voice.channelId, direct: false });
  }
  for (const id of userTargets) hearers.set(id, { channelId: present.get(id).voice.channelId, direct: true });
  const listeners = [];
  for (const [id, { channelId, direct }] of hearers) {
    if (preferencesOf(state, id).whisperBlocks.includes(member.id)) continue;
    listeners.push(id);
    whispers.lastInto.set(channelId, member.id);
    sendToMember(state, id, {
      t: 'whispered',
      fromUserId: member.id,
      fromName: member.name,
      fromAvatar: member.image ?? '',
      fromChannelId: own,
      toChannelId: channelId,
      direct,
      reply: body.reply === true,
      ts: Date.now(),
    });
  }
  return { targets, userTargets, listeners };
}

export const routes = [
  {
    method: 'GET',
    path: '/api/livekit/whisper-token',
    signedIn: true,
    // With a room server every member's whisper room is the community's one: each member publishes there
    // and lets only its listeners receive.
    handle: ({ state, member }) =>
      roomToken(state, member, {
        room: 'whisper',
        memoryUrl: 'memory:whisper-' + encodeURIComponent(member.id),
        memoryPrefix: 'memory-whisper',
      }),
  },
  {
    method: 'POST',
    path: '/api/whisper',
    signedIn: true,
    handle: ({ state, member, body }) => {
      if (body === null || typeof body !== 'object' || !isTextList(body.channelIds))
        return bad('channelIds is not a list of ids');
      whispersOf(state).requests.push({ userId: member.id, ...body });
      const stopping = body.channelIds.length === 0 && body.reply !== true && !body.userIds?.length;
      return stopping ? { ok: true } : start(state, member, body);
    },
  },
];

/** The whisper part of the service's control API. */
export function whisperControl(state) {
  return {
    /** The next whisper start answers "no-source-channel" once. */
    failNextWhisperSource() {
      whispersOf(state).noSourceOnce = true;
    },
    /** Every whisper request body, with the sender's `userId`, in order. */
    whisperRequests() {
      return whispersOf(state).requests;
    },
  };
}
