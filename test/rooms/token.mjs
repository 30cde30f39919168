// Room access tokens: JSON Web Tokens signed with HMAC-SHA256 under an API key and its secret, carrying the
// member's identity and a "video" grant that names the room and what the member may do there.
import { createHmac, timingSafeEqual } from 'node:crypto';

const encode = (value) => Buffer.from(JSON.stringify(value)).toString('base64url');
const signature = (secret, text) => createHmac('sha256', secret).update(text).digest();

/** A token for `identity` in `room`, valid `ttlSeconds` from `now` (milliseconds since the epoch). */
export function signRoomToken({
  apiKey,
  apiSecret,
  identity,
  name = identity,
  room,
  canPublish = true,
  canSubscribe = true,
  canPublishData = true,
  metadata = '',
  ttlSeconds = 6 * 3600,
  now = Date.now(),
}) {
  const issued = Math.floor(now / 1000);
  const claims = {
    iss: apiKey,
    sub: identity,
    name,
    nbf: issued,
    exp: issued + ttlSeconds,
    metadata,
    video: { room, roomJoin: true, canPublish, canSubscribe, canPublishData, canUpdateOwnMetadata: true },
  };
  const unsigned = `${encode({ alg: 'HS256', typ: 'JWT' })}.${encode(claims)}`;
  return `${unsigned}.${signature(apiSecret, unsigned).toString('base64url')}`;
}

/** Why a token does not let its bearer in; the message is what the server answers. */
export class TokenRefusal extends Error {
  constructor(message, status = 401) {
    super(message);
    this.status = status;
  }
}

function decodePart(part) {
  try {
    const value = JSON.parse(Buffer.from(part, 'base64url').toString('utf8'));
    return value !== null && typeof value === 'object' ? value : null;
  } catch {
    return null;
  }
}

/**
 * The identity, name, metadata and grant of a token that was signed with `apiSecret` under `apiKey`, is in
 * force at `now` and lets its bearer join a named room; a TokenRefusal otherwise.
 */
export function verifyRoomToken(token, { apiKey, apiSecret, now = Date.now() }) {
  const parts = typeof token === 'string' ? token.split('.') : [];
  if (parts.length !== 3) throw new TokenRefusal('invalid token: not a signed token');
  const [header, claims] = parts.slice(0, 2).map(decodePart);
  if (!header || !claims || header.alg !== 'HS256') throw new TokenRefusal('invalid token: malformed');
  const expected = signature(apiSecret, `${parts[0]}.${parts[1]}`);
  const given = Buffer.from(parts[2], 'base64url');
  if (given.length !== expected.length || !timingSafeEqual(given, expected))
    throw new TokenRefusal('invalid token: signature does not match');
  if (claims.iss !== apiKey) throw new TokenRefusal('invalid token: unknown API key');
  const seconds = now / 1000;
  if (typeof claims.exp !== 'number' || claims.exp <= seconds) throw new TokenRefusal('invalid token: token is expired');
  if (typeof claims.nbf === 'number' && claims.nbf > seconds + 60)
    throw new TokenRefusal('invalid token: token is not valid yet');
  const grant = claims.video;
  if (typeof claims.sub !== 'string' || !claims.sub) throw new TokenRefusal('invalid token: no identity');
  if (!grant || grant.roomJoin !== true || typeof grant.room !== 'string' || !grant.room)
    throw new TokenRefusal('permissions denied: the token grants no room to join');
  return {
    identity: claims.sub,
    name: typeof claims.name === 'string' ? claims.name : claims.sub,
    metadata: typeof claims.metadata === 'string' ? claims.metadata : '',
    room: grant.room,
    canPublish: grant.canPublish !== false,
    canSubscribe: grant.canSubscribe !== false,
    canPublishData: grant.canPublishData !== false,
  };
}
