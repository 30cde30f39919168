import assert from 'node:assert/strict';
import { test } from 'node:test';
import { signRoomToken, TokenRefusal, verifyRoomToken } from './token.mjs';

const keys = { apiKey: 'APIkey', apiSecret: 'a-secret-of-the-test-service-0123456789' };
const now = Date.UTC(2026, 0, 1);
const token = (overrides = {}) => signRoomToken({ ...keys, identity: 'u1', room: 'channel-1', now, ...overrides });
const swapClaims = (signed, change) => {
  const [header, claims, signature] = signed.split('.');
  const changed = change(JSON.parse(Buffer.from(claims, 'base64url').toString()));
  return [header, Buffer.from(JSON.stringify(changed)).toString('base64url'), signature].join('.');
};

test('a token signed with the key names its identity, room and rights', () => {
  const grant = verifyRoomToken(token({ name: 'Ana', canPublish: false }), { ...keys, now: now + 1000 });
  assert.deepEqual(grant, {
    identity: 'u1',
    name: 'Ana',
    metadata: '',
    room: 'channel-1',
    canPublish: false,
    canSubscribe: true,
    canPublishData: true,
  });
});

test('tokens that do not let their bearer in are refused with the reason', () => {
  const cases = [
    ['not a token', 'hello', /not a signed token/],
    ['another secret', token({ apiSecret: 'another-secret-0123456789abcdef' }), /signature/],
    ['another key', token({ apiKey: 'other' }), /unknown API key/],
    ['claims changed after signing', swapClaims(token(), (c) => ({ ...c, sub: 'admin' })), /signature/],
    ['expired', token({ ttlSeconds: 60, now: now - 61_000 }), /expired/],
    ['not valid yet', token({ now: now + 3600_000 }), /not valid yet/],
    ['no room', token({ room: '' }), /permissions denied/],
  ];
  for (const [what, given, reason] of cases) {
    assert.throws(() => verifyRoomToken(given, { ...keys, now }), (error) => {
      assert.ok(error instanceof TokenRefusal, what);
      assert.equal(error.status, 401, what);
      assert.match(error.message, reason, what);
      return true;
    });
  }
});
