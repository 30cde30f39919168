// The fake bodycam endpoints: the configuration, memory-room tokens with their replacements and the outage,
// and an administrator's stop that reaches the sharing member over the realtime socket.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { after, before, beforeEach, test } from 'node:test';
import { WebSocket } from 'ws';
import { startService } from './service.mjs';

let service;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => service.control.reset());

async function request(token, path, init = {}) {
  const response = await fetch(service.origin + path, {
    ...init,
    headers: {
      authorization: 'Bearer ' + token,
      'content-type': 'application/json',
    },
  });
  const text = await response.text();
  let body = text;
  try {
    body = JSON.parse(text);
  } catch {
    // a text body stays text
  }
  return { status: response.status, body };
}

test('answers the configuration and a memory-room token per role; replies and the outage replace them', async () => {
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  assert.deepEqual((await request(token, '/api/bodycam/config')).body, {
    config: { width: 1280, height: 720, fps: 30, maxBitrate: 2_500_000 },
  });
  const share = await request(token, '/api/bodycam/token?role=share');
  assert.equal(share.body.url, 'memory:bodycam');
  assert.match(share.body.token, /^memory-bodycam-share-u1-/);
  assert.equal((await request(token, '/api/bodycam/token?role=admin')).status, 400);

  service.control.setBodycamTokenConfig({
    width: 640,
    height: 360,
    fps: 10,
    maxBitrate: 500_000,
  });
  assert.deepEqual((await request(token, '/api/bodycam/token?role=view')).body.config, {
    width: 640,
    height: 360,
    fps: 10,
    maxBitrate: 500_000,
  });
  service.control.setBodycamTokenReply('share', {
    status: 502,
    text: '<html>Bad gateway</html>',
  });
  assert.deepEqual(await request(token, '/api/bodycam/token?role=share'), {
    status: 502,
    body: '<html>Bad gateway</html>',
  });
  service.control.setBodycamOutage(true);
  assert.equal((await request(token, '/api/bodycam/config')).status, 503);
  assert.equal((await request(token, '/api/bodycam/token?role=view')).status, 503);
  assert.deepEqual(service.control.bodycamRequests(), {
    configRequests: 2,
    tokens: ['share', 'view', 'share', 'view'],
    viewInstances: [null, null],
    stops: [],
  });
});

test('view tokens record their instance and carry the expiry a test sets in their claims', async () => {
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  const claimsOf = (viewToken) => JSON.parse(Buffer.from(viewToken.split('.')[1], 'base64url').toString());
  const plain = await request(token, '/api/bodycam/token?role=view&instance=popmap');
  assert.equal(plain.body.token.split('.').length, 1);
  service.control.setBodycamViewTokenExp(1_900_000_000);
  const expiring = await request(token, '/api/bodycam/token?role=view&instance=popcams');
  assert.deepEqual(claimsOf(expiring.body.token), { sub: 'u1', exp: 1_900_000_000 });
  assert.equal(expiring.body.url, 'memory:bodycam');
  const share = await request(token, '/api/bodycam/token?role=share');
  assert.match(share.body.token, /^memory-bodycam-share-u1-/);
  assert.deepEqual(service.control.bodycamRequests().viewInstances, ['popmap', 'popcams']);
});

test("an administrator's stop takes the member off the sharers and tells them who stopped it", async () => {
  const bea = service.control.addMember({ id: 'u2', name: 'Bea' });
  const socket = new WebSocket(
    service.origin.replace('http', 'ws') + '/ws/chat?' + new URLSearchParams({ token: bea, device: 'd2' }),
  );
  const frames = [];
  socket.on('message', (data) => frames.push(JSON.parse(String(data))));
  await once(socket, 'open');
  const until = async (check) => {
    const deadline = Date.now() + 5000;
    while (!check() && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 20));
    assert.ok(check(), JSON.stringify(frames));
  };
  await until(() => frames.some((frame) => frame.t === 'ready'));
  socket.send(JSON.stringify({ t: 'bodycam', on: true }));
  await until(() => frames.some((frame) => frame.t === 'bodycam' && frame.sharers.length === 1));
  const [sharer] = frames.find((frame) => frame.t === 'bodycam').sharers;
  assert.equal(sharer.robloxId, 'roblox-u2', 'the game account the map finds her player by');

  const ana = service.control.addMember({ id: 'u1', name: 'Ana' });
  const stop = (body) =>
    request(ana, '/api/bodycam/stop', {
      method: 'POST',
      body: JSON.stringify(body),
    });
  assert.equal((await stop({ userId: 'u2' })).status, 403);
  service.control.setMe({ isAdmin: true });
  assert.equal((await stop({ userId: 'u2' })).status, 204);
  await until(() => frames.some((frame) => frame.t === 'bodycam_stop'));
  assert.deepEqual(
    frames.filter((frame) => frame.t === 'bodycam_stop'),
    [{ t: 'bodycam_stop', by: 'Ana' }],
  );
  assert.deepEqual(frames.filter((frame) => frame.t === 'bodycam').at(-1), {
    t: 'bodycam',
    sharers: [],
  });
  assert.deepEqual(await stop({ userId: 'u2' }), {
    status: 409,
    body: { code: 'not_sharing' },
  });
  assert.equal((await stop({})).status, 400);
  socket.close();
});
