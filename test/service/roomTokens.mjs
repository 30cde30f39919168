// Room tokens for the rooms a member joins. With a room server (`state.roomServer`: its url and the API key
// and secret it checks tokens with) they are signed tokens for it; without one they name rooms of the
// page's in-memory kind ("memory:" urls), for the tests that want no network.
import { randomUUID } from 'node:crypto';
import { signRoomToken } from '../rooms/token.mjs';

/**
 * { token, url } for `member` in `room`, or, without a room server, a memory room's: `memoryUrl` and a token
 * that starts with `memoryPrefix`. `rights` are canPublish and canSubscribe (both true unless given); the token's
 * identity is the member's id unless `identity` names another (a second connection of the member's own).
 */
export function roomToken(state, member, { room, memoryUrl, memoryPrefix, rights = {}, identity = member.id }) {
  const server = state.roomServer;
  if (!server) return { token: `${memoryPrefix}-${member.id}-${randomUUID()}`, url: memoryUrl };
  const token = signRoomToken({
    apiKey: server.apiKey,
    apiSecret: server.apiSecret,
    identity,
    name: member.name ?? member.id,
    room,
    ...rights,
  });
  return { token, url: server.url };
}
