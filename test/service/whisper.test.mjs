// The fake service's whispers: the targets it permits, the listeners it names and tells, the reply, the
// one-time "no-source-channel", and the preferences record with the whisper blocks.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { after, before, beforeEach, test } from 'node:test';
import { WebSocket } from 'ws';
import { startService } from './service.mjs';
import { callService } from './serviceCall.mjs';

let service;
const tokens = {};
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  for (const [id, name] of [
    ['u1', 'Ana'],
    ['u2', 'Bea'],
    ['u3', 'Cai'],
  ]) {
    tokens[id] = service.control.addMember({ id, name });
  }
});

const call = (userId, route, method = 'GET', body) =>
  callService(service.origin, tokens[userId], method, route, body);

// A greeted socket of `userId` in voice channel `channelId`, collecting its "whispered" messages.
async function inVoice(userId, channelId, extra = {}) {
  const socket = new WebSocket(
    `${service.origin.replace('http', 'ws')}/ws/chat?device=${userId}&token=${tokens[userId]}`,
  );
  const whispered = [];
  let wake = () => {};
  let presenceSeen = () => {};
  socket.on('message', (data) => {
    const frame = JSON.parse(String(data));
    if (frame.t === 'whispered') {
      whispered.push(frame);
      wake();
    }
    if (frame.t === 'presence' && frame.users.some((user) => user.userId === userId)) presenceSeen();
  });
  await once(socket, 'open');
  const seen = new Promise((resolve) => (presenceSeen = resolve));
  socket.send(JSON.stringify({ t: 'voice', channelId, muted: false, deafened: false, ...extra }));
  await seen;
  const until = (count) =>
    new Promise((resolve) => {
      wake = () => whispered.length >= count && resolve(whispered);
      wake();
    });
  return { socket, whispered, until };
}

const sockets = [];
async function voices(entries) {
  const made = [];
  for (const [userId, channelId, extra] of entries) made.push(await inVoice(userId, channelId, extra));
  sockets.push(...made);
  return made;
}
after(() => sockets.forEach((socket) => socket.socket.close()));

test('a channel whisper reaches the listeners there, unless the channel refuses whispers', async () => {
  const [, bea, cai] = await voices([
    ['u1', 'own'],
    ['u2', 'b'],
    ['u3', 'c', { deafened: true }],
  ]);
  service.control.setChannelFlags('c', { canWhisper: true });
  service.control.setChannelFlags('x', { canWhisper: false });
  const answer = await call('u1', '/api/whisper', 'POST', {
    channelIds: ['b', 'c', 'x', 'own'],
    userIds: [],
  });
  assert.deepEqual(answer.body, { targets: ['b', 'c'], userTargets: [], listeners: ['u2'] });
  assert.deepEqual(
    (await bea.until(1)).map(({ fromUserId, fromName, fromChannelId, toChannelId, direct, reply }) => ({
      fromUserId,
      fromName,
      fromChannelId,
      toChannelId,
      direct,
      reply,
    })),
    [
      {
        fromUserId: 'u1',
        fromName: 'Ana',
        fromChannelId: 'own',
        toChannelId: 'b',
        direct: false,
        reply: false,
      },
    ],
  );
  // Cai is deafened and is told nothing.
  const [ana] = sockets.slice(-3);

  // Bea replies: the reply goes back to Ana.
  const reply = await call('u2', '/api/whisper', 'POST', { channelIds: [], reply: true });
  assert.deepEqual(reply.body, { targets: [], userTargets: ['u1'], listeners: ['u1'] });
  assert.equal((await ana.until(1))[0].reply, true);
  assert.equal(cai.whispered.length, 0);
  assert.deepEqual((await call('u1', '/api/whisper', 'POST', { channelIds: [] })).body, { ok: true });
});

test('member targets need "Whisper User"; a block drops the whisper', async () => {
  await voices([
    ['u1', 'own'],
    ['u2', 'b'],
  ]);
  const toBea = () => call('u1', '/api/whisper', 'POST', { channelIds: [], userIds: ['u2'] });
  assert.deepEqual((await toBea()).body.userTargets, []);
  service.control.setRoles([{ id: 'r', name: 'Whisperer', position: 1, permissions: String(1n << 37n) }]);
  service.control.setUserRoles('u1', ['r']);
  assert.deepEqual((await toBea()).body, { targets: [], userTargets: ['u2'], listeners: ['u2'] });
  await call('u2', '/api/preferences', 'PUT', { whisperBlocks: ['u1'] });
  assert.deepEqual((await toBea()).body.listeners, []);
});

test('"no-source-channel" comes once when asked for, and always outside voice', async () => {
  await voices([['u1', 'own']]);
  service.control.failNextWhisperSource();
  const start = () => call('u1', '/api/whisper', 'POST', { channelIds: ['b'], userIds: [] });
  assert.equal((await start()).body.reason, 'no-source-channel');
  assert.deepEqual((await start()).body.targets, ['b']);
  assert.equal(
    (await call('u2', '/api/whisper', 'POST', { channelIds: ['b'] })).body.reason,
    'no-source-channel',
  );
  assert.equal(service.control.whisperRequests().length, 3);
});

test('the preferences record keeps the whisper blocks and refuses a list of anything else', async () => {
  assert.deepEqual((await call('u1', '/api/preferences')).body, { allowDms: true, whisperBlocks: [] });
  assert.deepEqual((await call('u1', '/api/preferences', 'PUT', { whisperBlocks: ['u2'] })).body, {
    allowDms: true,
    whisperBlocks: ['u2'],
  });
  assert.equal((await call('u1', '/api/preferences', 'PUT', { whisperBlocks: [3] })).status, 400);
  assert.deepEqual((await call('u1', '/api/preferences')).body, { allowDms: true, whisperBlocks: ['u2'] });
  const token = await call('u1', '/api/livekit/whisper-token');
  assert.equal(token.body.url, 'memory:whisper-u1');
});
