// The fake service's beta programme: the member's status, the application's limits and waiting rules, the
// release channel, the Discord link, and the owner's reviews with their "beta-update" pushes.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { WebSocket } from 'ws';
import { callService } from './serviceCall.mjs';
import { startService } from './service.mjs';

let service;
let owner;
let ana;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  owner = service.control.addMember({ id: 'o1', name: 'Olga', bypass: true });
  ana = service.control.addMember({ id: 'u1', name: 'Ana' });
});
const call = (token, method, path, body) => callService(service.origin, token, method, path, body);
const application = {
  motivation: '  I find bugs and write them up well.  ',
  platform: 'windows',
  frequency: 'daily',
  department: 'police',
  reportedBugs: true,
  bugExample: ' ',
  specs: ' Ryzen 5 ',
  acceptRules: true,
  appVersion: '0.57.0',
};

/** The member's realtime socket, greeted; `heard()` waits for its next "beta-update" frame. */
async function betaUpdates(token) {
  const query = new URLSearchParams({ platform: 'web', device: 'd-' + token, deviceLabel: 'Web', token });
  const socket = new WebSocket(service.origin.replace('http', 'ws') + '/ws/chat?' + query);
  const frames = [];
  let arrived = () => {};
  await new Promise((ready) =>
    socket.on('message', (data) => {
      const frame = JSON.parse(String(data));
      if (frame.t === 'ready') ready();
      if (frame.t === 'beta-update') (frames.push(frame), arrived());
    }),
  );
  const heard = async () => {
    while (frames.length === 0) await new Promise((resolve) => (arrived = resolve));
    return frames.shift();
  };
  return { socket, heard };
}

test('an application within its limits is pending, trimmed, and a second one waits for its review', async () => {
  const before = (await call(ana, 'GET', '/api/beta')).body;
  assert.deepEqual(before, {
    member: false,
    application: null,
    channel: 'stable',
    discord: { enabled: true, url: 'https://discord.test/channels/beta', joined: false },
  });
  const outOfLimits = [
    { motivation: 'x'.repeat(19) + '   ' },
    { motivation: 'x'.repeat(1001) },
    { platform: 'linux' },
    { specs: '  ' },
    { specs: 'x'.repeat(201) },
    { extra: 'x'.repeat(1001) },
    { acceptRules: false },
  ];
  for (const change of outOfLimits) {
    assert.equal((await call(ana, 'POST', '/api/beta/apply', { ...application, ...change })).status, 400);
  }
  const sent = await call(ana, 'POST', '/api/beta/apply', application);
  assert.equal(sent.status, 200);
  assert.equal(sent.body.application.status, 'pending');
  const [listed] = (await call(owner, 'GET', '/api/admin/beta')).body.applications;
  assert.deepEqual(
    [listed.userName, listed.motivation, listed.specs, listed.bugExample, listed.appVersion],
    ['Ana', 'I find bugs and write them up well.', 'Ryzen 5', null, '0.57.0'],
  );
  assert.equal((await call(ana, 'POST', '/api/beta/apply', application)).status, 409);
  assert.equal((await call(ana, 'GET', '/api/admin/beta')).status, 403);
});

test('reviews make and unmake testers, push "beta-update" to the member and set when they may apply again', async () => {
  const { socket, heard } = await betaUpdates(ana);
  await call(ana, 'POST', '/api/beta/apply', application);
  const approved = await call(owner, 'PUT', '/api/admin/beta/u1', { status: 'approved', reason: 'ignored' });
  assert.deepEqual([approved.body.application.status, approved.body.application.reason], ['approved', null]);
  assert.deepEqual(await heard(), { t: 'beta-update', status: 'approved' });
  assert.equal((await call(ana, 'GET', '/api/me')).body.betaMember, true);
  assert.equal((await call(ana, 'PUT', '/api/beta/channel', { channel: 'beta' })).status, 204);
  assert.equal((await call(ana, 'GET', '/api/beta')).body.channel, 'beta');

  assert.equal(
    (await call(owner, 'PUT', '/api/admin/beta/u1', { status: 'rejected', reason: 'x'.repeat(501) })).status,
    400,
  );
  await call(owner, 'PUT', '/api/admin/beta/u1', { status: 'rejected', reason: '  Too many crashes ' });
  const status = (await call(ana, 'GET', '/api/beta')).body;
  assert.deepEqual(
    [status.member, status.channel, status.application.status, status.application.reason],
    [false, 'stable', 'rejected', 'Too many crashes'],
  );
  assert.ok(Date.parse(status.application.reapplyAt) > Date.now());
  const tooSoon = await call(ana, 'POST', '/api/beta/apply', application);
  assert.equal(tooSoon.status, 429);
  assert.ok(tooSoon.body.retryIn > 0);
  assert.equal((await call(ana, 'PUT', '/api/beta/channel', { channel: 'beta' })).status, 403);

  service.control.setBetaApplication('u1', { status: 'rejected', reapplyAt: '2020-01-01T00:00:00.000Z' });
  assert.equal((await call(ana, 'POST', '/api/beta/apply', application)).status, 200);
  assert.equal((await call(owner, 'DELETE', '/api/admin/beta/u1')).status, 204);
  assert.equal((await call(ana, 'GET', '/api/beta')).body.application, null);
  assert.equal((await call(owner, 'DELETE', '/api/admin/beta/u1')).status, 404);
  socket.close();
});

test('the Discord link is for testers, and opening it joins the member once', async () => {
  assert.equal((await call(ana, 'POST', '/api/beta/discord/link')).status, 403);
  service.control.setBetaApplication('u1', {});
  await call(owner, 'PUT', '/api/admin/beta/u1', { status: 'approved', reason: null });
  const { socket, heard } = await betaUpdates(ana);
  const { url } = (await call(ana, 'POST', '/api/beta/discord/link')).body;
  assert.equal(new URL(url).origin, service.origin);
  assert.equal((await fetch(url)).status, 200);
  assert.deepEqual(await heard(), { t: 'beta-update', discord: 'joined' });
  assert.equal((await call(ana, 'GET', '/api/beta')).body.discord.joined, true);
  assert.equal((await fetch(url)).status, 404);
  socket.close();
});
