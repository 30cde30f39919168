// The bodycam: the stream configuration, room tokens for sharing and viewing (the room server's bodycam
// room, or a memory room, as the voice tokens do), and an administrator's stop of another member's bodycam,
// which reaches that member as the realtime "bodycam_stop". Controls set the configuration, replace a token answer, give view tokens an
// expiry, and take both endpoints down as an outage.
import { broadcast, chatControl, emptyChat } from './chat.mjs';
import { roomToken } from '../roomTokens.mjs';
import { bad } from './replies.mjs';
import { meOf } from './roles.mjs';

export const emptyBodycam = () => ({
  config: { width: 1280, height: 720, fps: 30, maxBitrate: 2_500_000 },
  // A config handed out with every token, or null.
  tokenConfig: null,
  // role -> the answer that replaces the token's: { status, body } or { status, text }.
  tokenReplies: new Map(),
  outage: false,
  configRequests: 0,
  // The roles of the token requests, oldest first, and the instances the view requests named (null for none).
  tokens: [],
  viewInstances: [],
  // The expiry (seconds since the epoch) view tokens carry in their claims, or null for tokens without one.
  viewTokenExp: null,
  // The POST /api/bodycam/stop bodies, oldest first.
  stops: [],
});

// A token shaped as a signed one (header, claims, signature): what a viewer reads its expiry from.
const base64url = (value) => Buffer.from(JSON.stringify(value)).toString('base64url');
const withClaims = (signature, claims) => `${base64url({ alg: 'none' })}.${base64url(claims)}.${signature}`;

export const bodycamOf = (state) => (state.bodycam ??= emptyBodycam());
const outage = { status: 503, text: 'Service Unavailable' };

// A reply with a text body, as a proxy in front of the service sends one.
const replyOf = ({ status, body, text }) =>
  text === undefined ? { status, body } : { status, bytes: Buffer.from(text), type: 'text/plain' };

export const routes = [
  {
    method: 'GET',
    path: '/api/bodycam/config',
    signedIn: true,
    handle: ({ state }) => {
      const bodycam = bodycamOf(state);
      bodycam.configRequests += 1;
      return bodycam.outage ? replyOf(outage) : { config: bodycam.config };
    },
  },
  {
    method: 'GET',
    path: '/api/bodycam/token',
    signedIn: true,
    handle: ({ state, url, member }) => {
      const bodycam = bodycamOf(state);
      const role = url.searchParams.get('role');
      if (role !== 'share' && role !== 'view') return { status: 400, body: { error: 'role must be share or view' } };
      bodycam.tokens.push(role);
      if (role === 'view') bodycam.viewInstances.push(url.searchParams.get('instance'));
      if (bodycam.outage) return replyOf(outage);
      const replaced = bodycam.tokenReplies.get(role);
      if (replaced) return replyOf(replaced);
      // A viewer is a connection of its own beside the member's share, one for each instance that watches
      // (the main page, each pop-out): one identity for all would have each new one push the others out.
      const instance = url.searchParams.get('instance') ?? 'main';
      const issued = roomToken(state, member, {
        identity: role === 'share' ? member.id : `${member.id}:view:${instance}`,
        room: 'bodycam',
        memoryUrl: 'memory:bodycam',
        memoryPrefix: `memory-bodycam-${role}`,
        rights: { canPublish: role === 'share', canSubscribe: role === 'view' },
      });
      const expiring = role === 'view' && bodycam.viewTokenExp !== null && !state.roomServer;
      const answer = expiring
        ? { ...issued, token: withClaims(issued.token, { sub: member.id, exp: bodycam.viewTokenExp }) }
        : issued;
      return bodycam.tokenConfig ? { ...answer, config: bodycam.tokenConfig } : answer;
    },
  },
  {
    method: 'POST',
    path: '/api/bodycam/stop',
    signedIn: true,
    handle: ({ state, body, member }) => {
      if (typeof body?.userId !== 'string') return bad('userId missing');
      const me = meOf(state, member);
      if (!me.isAdmin && !me.bypass) return { status: 403, body: { code: 'forbidden' } };
      bodycamOf(state).stops.push(body);
      const sharers = (state.chat ??= emptyChat()).lists.sharers;
      if (!sharers.delete(body.userId)) return { status: 409, body: { code: 'not_sharing' } };
      broadcast(state, { t: 'bodycam', sharers: [...sharers.values()] });
      chatControl(state).pushTo({ t: 'bodycam_stop', by: member.name }, { userId: body.userId });
      return { status: 204 };
    },
  },
];

export function bodycamControl(state) {
  return {
    setBodycamConfig(config) {
      bodycamOf(state).config = config;
    },
    /** Hands `config` out with every token from now on; null stops it. */
    setBodycamTokenConfig(config) {
      bodycamOf(state).tokenConfig = config;
    },
    /** Answers the `role` token requests with { status, body } or { status, text } instead; null restores them. */
    setBodycamTokenReply(role, reply) {
      if (reply === null) bodycamOf(state).tokenReplies.delete(role);
      else bodycamOf(state).tokenReplies.set(role, reply);
    },
    /** Takes the configuration and the tokens down (503, a text body), or brings them back. */
    setBodycamOutage(on) {
      bodycamOf(state).outage = on;
    },
    /** Gives view tokens claims with this expiry (seconds since the epoch); null hands out plain ones again. */
    setBodycamViewTokenExp(exp) {
      bodycamOf(state).viewTokenExp = exp;
    },
    bodycamRequests() {
      const { configRequests, tokens, viewInstances, stops } = bodycamOf(state);
      return { configRequests, tokens, viewInstances, stops };
    },
  };
}
