// The fake service's character profiles and the privacy preference: a member reaches only their own
// profiles, a fourth is refused, a banned one cannot be changed, a locked name is kept, activating leaves
// one active, and each change reaches the member's sockets.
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
  tokens.u1 = service.control.addMember({ id: 'u1', name: 'Ana' });
  tokens.u2 = service.control.addMember({ id: 'u2', name: 'Bea' });
});

const call = (userId, route, method = 'GET', body) =>
  callService(service.origin, tokens[userId], method, route, body);

const fields = (name) => ({
  name,
  occupation: 'Medic',
  defaultChannelId: null,
});
const statuses = () => service.control.profilesOf('u1').map((profile) => [profile.name, profile.status]);

test('three profiles at most, the first active, and only the own ones listed', async () => {
  for (const name of ['A', 'B', 'C'])
    assert.equal((await call('u1', '/api/profiles', 'POST', fields(name))).status, 200);
  const fourth = await call('u1', '/api/profiles', 'POST', fields('D'));
  assert.equal(fourth.status, 400);
  assert.deepEqual(statuses(), [
    ['A', 'active'],
    ['B', 'inactive'],
    ['C', 'inactive'],
  ]);
  assert.deepEqual((await call('u2', '/api/profiles')).body, []);
  const [own] = service.control.profilesOf('u1');
  assert.equal(
    (
      await call('u2', `/api/profiles/${own.id}`, 'PUT', {
        occupation: 'Thief',
      })
    ).status,
    404,
  );
  assert.equal((await call('u2', `/api/profiles/${own.id}`, 'DELETE')).status, 404);
});

test('a locked name is kept, a banned profile refuses edits, activating leaves one active', async () => {
  await call('u1', '/api/profiles', 'POST', fields('A'));
  const second = (await call('u1', '/api/profiles', 'POST', fields('B'))).body;
  service.control.setNameLocked(second.id, true);
  const edited = await call('u1', `/api/profiles/${second.id}`, 'PUT', {
    name: 'Renamed',
    occupation: 'Chief',
  });
  assert.deepEqual([edited.body.name, edited.body.occupation], ['B', 'Chief']);

  assert.equal((await call('u1', `/api/profiles/${second.id}/activate`, 'PUT')).status, 200);
  assert.deepEqual(statuses(), [
    ['A', 'inactive'],
    ['B', 'active'],
  ]);
  service.control.setProfileBanned(second.id, true);
  assert.equal((await call('u1', `/api/profiles/${second.id}`, 'PUT', { occupation: 'X' })).status, 403);
  assert.equal((await call('u1', `/api/profiles/${second.id}/activate`, 'PUT')).status, 403);
});

test('fields over their limits or a blank name are refused', async () => {
  for (const body of [fields('x'.repeat(33)), fields('  '), { ...fields('A'), bio: 'x'.repeat(301) }]) {
    assert.equal((await call('u1', '/api/profiles', 'POST', body)).status, 400);
  }
  assert.deepEqual(statuses(), []);
});

test("each change tells the member's sockets the list changed and which profile is active", async () => {
  const socket = new WebSocket(
    `${service.origin.replace('http', 'ws')}/ws/chat?device=d1&token=${tokens.u1}`,
  );
  const frames = [];
  let wake = () => {};
  socket.on('message', (data) => {
    frames.push(JSON.parse(String(data)));
    wake();
  });
  const frame = (t) =>
    new Promise((resolve) => {
      wake = () => frames.some((seen) => seen.t === t) && resolve(frames.find((seen) => seen.t === t));
      wake();
    });
  await once(socket, 'open');
  await frame('ready');
  const created = (await call('u1', '/api/profiles', 'POST', fields('A'))).body;
  assert.deepEqual(await frame('profile'), { t: 'profile', id: created.id });
  assert.ok(frames.some((seen) => seen.t === 'profile-renamed'));
  socket.close();
});

test('the direct-messages preference starts allowed and keeps a stored value', async () => {
  assert.equal((await call('u1', '/api/preferences')).body.allowDms, true);
  assert.equal((await call('u1', '/api/preferences', 'PUT', { allowDms: 'no' })).status, 400);
  assert.equal((await call('u1', '/api/preferences', 'PUT', { allowDms: false })).body.allowDms, false);
  assert.equal((await call('u1', '/api/preferences')).body.allowDms, false);
  assert.equal((await call('u2', '/api/preferences')).body.allowDms, true);
});
