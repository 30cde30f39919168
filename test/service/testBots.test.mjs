// The fake service's test bots: the limit, presence that only the owner hears, the channel rules that refuse a
// join and kick a bot whose roles change, whispers in presence, and bots of other members out of reach.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { WebSocket } from 'ws';
import { startService } from './service.mjs';

let service;
const tokens = {};
const channel = (id, fields = {}) => ({
  id,
  name: 'Channel ' + id,
  categoryId: null,
  position: 0,
  ...fields,
});
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  tokens.u1 = service.control.addMember({ id: 'u1', name: 'Ana', permissions: ['Test Bots'] });
  tokens.u2 = service.control.addMember({ id: 'u2', name: 'Bea', permissions: ['Test Bots'] });
  service.control.setChannels([], [channel('c1'), channel('c2'), channel('full', { userLimit: 1 })]);
});

async function call(userId, route, method = 'GET', body) {
  const response = await fetch(service.origin + '/api/test-bots' + route, {
    method,
    headers: { authorization: 'Bearer ' + tokens[userId], 'content-type': 'application/json' },
    body: body && JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : undefined };
}

// A greeted socket of `userId` in voice in `channelId`; `bots()` is what its newest presence lists as bots.
async function inVoice(userId, channelId) {
  const socket = new WebSocket(`${service.origin.replace('http', 'ws')}/ws/chat?token=${tokens[userId]}`);
  let latest = null;
  const waiters = new Set();
  socket.on('message', (data) => {
    const frame = JSON.parse(String(data));
    if (frame.t !== 'presence') return;
    latest = frame;
    for (const wake of waiters) wake();
  });
  await new Promise((resolve) => socket.once('open', resolve));
  socket.send(JSON.stringify({ t: 'voice', channelId }));
  const bots = () => (latest?.users ?? []).filter((user) => user.bot);
  // Resolves once the newest presence passes `check`.
  const until = (check) =>
    new Promise((resolve) => {
      const wake = () => check(bots()) && (waiters.delete(wake), resolve(bots()));
      waiters.add(wake);
      wake();
    });
  await until(() => latest !== null);
  return { socket, bots, until };
}

test('a member makes bots up to the limit, and only the owner sees them in presence', async () => {
  service.control.setTestBotMax(2);
  const ana = await inVoice('u1', 'c1');
  const bea = await inVoice('u2', 'c1');
  const first = (await call('u1', '', 'POST', { name: 'Robo' })).body;
  assert.match(first.id, /^bot_/);
  assert.equal((await call('u1', '', 'POST', {})).status, 200);
  assert.equal((await call('u1', '', 'POST', {})).status, 409);
  assert.equal((await call('u1', `/${first.id}/join`, 'POST', { channelId: 'c1' })).body.ok, true);
  const seen = await ana.until((bots) => bots.length === 1);
  assert.deepEqual(
    seen.map(({ userId, name, channelId, bot }) => ({ userId, name, channelId, bot })),
    [{ userId: first.id, name: 'Robo', channelId: 'c1', bot: true }],
  );
  assert.deepEqual(bea.bots(), []);
  const listed = (await call('u1', '')).body;
  assert.deepEqual([listed.bots.length, listed.max], [2, 2]);
  assert.equal((await call('u2', `/${first.id}/say`, 'POST')).status, 404);
  ana.socket.close();
  bea.socket.close();
});

test('joins are refused by the channel rules; losing the needed role kicks the bot', async () => {
  service.control.setBotChannelRoles('c2', ['police']);
  const bot = (await call('u1', '', 'POST', {})).body;
  const join = async (channelId) => (await call('u1', `/${bot.id}/join`, 'POST', { channelId })).body;
  assert.equal((await call('u1', `/${bot.id}/say`, 'POST')).body.reason, 'not-in-channel');
  assert.equal((await join('nowhere')).reason, 'unknown-channel');
  assert.equal((await join('c2')).reason, 'no-permission');
  const ana = await inVoice('u1', 'full');
  assert.equal((await join('full')).reason, 'full');
  await call('u1', `/${bot.id}/roles`, 'PUT', { roleIds: ['police'] });
  assert.equal((await join('c2')).ok, true);
  assert.equal((await join('c2')).reason, 'same-channel');
  const roles = (await call('u1', `/${bot.id}/roles`, 'PUT', { roleIds: [] })).body;
  assert.deepEqual([roles.kicked, roles.channelId], [true, null]);
  ana.socket.close();
});

test("a bot's whisper to its owner names the owner's channel in presence; an empty one stops it", async () => {
  const ana = await inVoice('u1', 'c1');
  const bot = (await call('u1', '', 'POST', {})).body;
  await call('u1', `/${bot.id}/join`, 'POST', { channelId: 'c2' });
  const whisper = (await call('u1', `/${bot.id}/whisper`, 'POST', { toOwner: true })).body;
  assert.deepEqual(whisper.bot.whisper, { toOwner: true });
  const [seen] = await ana.until((bots) => bots[0]?.whisperingTo.length === 1);
  assert.deepEqual([seen.whisperingTo, seen.whisperDirect], [['c1'], true]);
  await call('u1', `/${bot.id}/whisper`, 'POST', {});
  await ana.until((bots) => bots[0]?.whisperingTo.length === 0);
  await call('u1', `/${bot.id}`, 'DELETE');
  await ana.until((bots) => bots.length === 0);
  ana.socket.close();
});
