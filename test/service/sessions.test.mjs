// The fake service's sessions: a member lists only their own with the calling one marked and the live ones
// online, signs out one of them or all the others, never another member's; a signed-out token is refused and
// its sockets hear "session-revoked" as they close.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { after, before, beforeEach, test } from 'node:test';
import { WebSocket } from 'ws';
import { callService } from './serviceCall.mjs';
import { startService } from './service.mjs';

const ana = { id: 'u1', name: 'Ana' };
const firefox = 'Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0';

let service;
let here;
let laptop;
let phone;
let stranger;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  here = service.control.addMember(ana);
  laptop = service.control.addMember(ana, undefined, { userAgent: firefox, ipAddress: '203.0.113.7' });
  phone = service.control.addMember(ana, undefined, { userAgent: 'okhttp/4.9.0' });
  stranger = service.control.addMember({ id: 'u2', name: 'Bea' });
});

const list = (token) => callService(service.origin, token, 'GET', '/api/sessions');
const idOf = async (token) => (await list(token)).body.sessions.find((session) => session.current).id;

// A realtime socket of `token` with the frames it got, open.
async function connect(token, query = {}) {
  const search = new URLSearchParams({
    platform: 'desktop',
    device: 'd1',
    deviceLabel: 'Linux',
    token,
    ...query,
  });
  const socket = new WebSocket(service.origin.replace('http', 'ws') + '/ws/chat?' + search);
  const frames = [];
  socket.on('message', (data) => frames.push(JSON.parse(String(data)).t));
  await once(socket, 'open');
  return { socket, frames, closed: once(socket, 'close') };
}

test("lists the member's own sessions, marks the calling one, and says which are online", async () => {
  const live = await connect(laptop, { appVersion: '3.2.0' });
  const { status, body } = await list(here);
  assert.equal(status, 200);
  const laptopId = await idOf(laptop);
  assert.deepEqual(
    body.sessions.map(({ id, createdAt, ...rest }) => {
      assert.ok(!Number.isNaN(Date.parse(createdAt)));
      return id === laptopId ? { laptop: rest } : rest;
    }),
    [
      { current: true },
      {
        laptop: {
          current: false,
          online: { platform: 'desktop', deviceLabel: 'Linux', appVersion: '3.2.0' },
          userAgent: firefox,
          ipAddress: '203.0.113.7',
        },
      },
      { current: false, userAgent: 'okhttp/4.9.0' },
    ],
  );
  live.socket.close();
  assert.equal((await list(undefined)).status, 401);
});

test('signing one session out refuses its token and tells its sockets, and this one stays', async () => {
  const live = await connect(laptop);
  const answer = await callService(service.origin, here, 'DELETE', `/api/sessions/${await idOf(laptop)}`);
  assert.equal(answer.status, 204);
  const [code] = await live.closed;
  assert.equal(code, 1000);
  assert.ok(live.frames.includes('session-revoked'), `frames: ${live.frames}`);
  assert.equal((await list(laptop)).status, 401);
  assert.equal((await list(here)).body.sessions.length, 2);
});

test("another member's session, or one that does not exist, is not found and stays signed in", async () => {
  for (const id of [await idOf(stranger), 'no-such-session']) {
    const answer = await callService(
      service.origin,
      here,
      'DELETE',
      `/api/sessions/${encodeURIComponent(id)}`,
    );
    assert.equal(answer.status, 404, id);
  }
  assert.equal((await list(stranger)).status, 200);
});

test('signing the others out leaves only the calling session and counts the ones closed', async () => {
  const live = await connect(phone);
  const answer = await callService(service.origin, here, 'POST', '/api/sessions/revoke-others');
  assert.deepEqual(answer, { status: 200, body: { revoked: 2 } });
  await live.closed;
  assert.ok(live.frames.includes('session-revoked'));
  for (const token of [laptop, phone]) assert.equal((await list(token)).status, 401);
  assert.deepEqual(
    (await list(here)).body.sessions.map((session) => session.current),
    [true],
  );
  assert.equal((await list(stranger)).status, 200);
});
