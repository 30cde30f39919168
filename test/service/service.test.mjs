// The fake service answers as the front end expects the community service to,
// and a test can steer it, in the same process or over HTTP.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import net from 'node:net';
import path from 'node:path';
import { after, before, beforeEach, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { WebSocket } from 'ws';
import { startService } from './service.mjs';

let service;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => service.control.reset());

const call = (route, { token, origin, method = 'GET', body, cookie } = {}) =>
  fetch(service.origin + route, {
    method,
    redirect: 'manual',
    headers: {
      ...(token ? { authorization: 'Bearer ' + token } : {}),
      ...(origin ? { origin } : {}),
      ...(cookie ? { cookie } : {}),
      ...(body ? { 'content-type': 'application/json' } : {}),
    },
    body: body && JSON.stringify(body),
  });

test('the session and access calls follow the signed-in member and its token', async () => {
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  const cases = [
    ['/api/auth/get-session', undefined, 200, null],
    ['/api/auth/get-session', 'someone-else', 200, null],
    ['/access', undefined, 401, { code: 'unauthorized' }],
  ];
  for (const [route, bearer, status, body] of cases) {
    const response = await call(route, { token: bearer });
    assert.equal(response.status, status, route);
    assert.deepEqual(await response.json(), body, route);
  }
  const session = await (await call('/api/auth/get-session', { token })).json();
  assert.equal(session.user.id, 'u1');
  assert.equal(session.session.token, token);
  service.control.setAccess({ allowed: false, linked: false });
  const access = await (await call('/access', { token })).json();
  assert.equal(access.allowed, false);
  assert.equal(access.linked, false);

  assert.equal((await call('/api/auth/sign-out', { token, method: 'POST' })).status, 200);
  assert.equal(await (await call('/api/auth/get-session', { token })).json(), null);
});

test('a sign-in through the fake provider page is the member of the other routes until sign-out', async () => {
  const start = await call('/api/auth/sign-in/social', {
    method: 'POST',
    body: { provider: 'discord', callbackURL: 'http://localhost:5173/' },
  });
  const provider = await fetch((await start.json()).url, { redirect: 'manual' });
  assert.equal(provider.headers.get('location'), 'http://localhost:5173/');
  const cookie = provider.headers.get('set-cookie').split(';')[0];
  assert.equal((await call('/access', { cookie })).status, 200);
  assert.equal((await call('/api/roles', { cookie })).status, 200);

  assert.equal((await call('/api/auth/sign-out', { cookie, method: 'POST' })).status, 200);
  assert.equal((await call('/access', { cookie })).status, 401);
  assert.equal((await call('/api/roles', { cookie })).status, 401);
});

test('accepting the legal texts in force is what the access answer reports next', async () => {
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  service.control.setAccess({ currentLegalVersion: '3', acceptedLegalVersion: '2' });
  const accept = (body, bearer = token) =>
    call('/api/account/accept-legal', { token: bearer, method: 'POST', body });
  for (const [body, bearer, status] of [
    [{ version: '3', ageConfirmed: true }, null, 401],
    [{ version: '2', ageConfirmed: true }, token, 409],
    [{ version: '3' }, token, 400],
  ]) {
    assert.equal((await accept(body, bearer)).status, status, JSON.stringify(body));
    assert.equal((await (await call('/access', { token })).json()).acceptedLegalVersion, '2');
  }
  assert.equal((await accept({ version: '3', ageConfirmed: true })).status, 204);
  assert.equal((await (await call('/access', { token })).json()).acceptedLegalVersion, '3');
});

test('a role preview runs with previewable roles only, and the access answer shows it', async () => {
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  const roles = [
    { id: 'r1', name: 'Policía', color: 0x3366ff, position: 1, icon: '🚓', groupId: 'g1' },
    { id: 'r2', name: 'Admin', color: 0xff0000, position: 2, icon: null, groupId: null },
  ];
  const groups = [{ id: 'g1', name: 'Servicios', parentId: null, position: 0 }];
  service.control.setRoles(roles, groups);
  service.control.setPreviewable(['r1']);
  assert.deepEqual(await (await call('/api/roles', { token })).json(), roles);
  assert.deepEqual(await (await call('/api/role-groups', { token })).json(), groups);
  const preview = async () => (await call('/api/role-preview', { token })).json();
  const rolePreview = async () => (await (await call('/access', { token })).json()).rolePreview;
  assert.deepEqual(await preview(), { previewable: ['r1'], active: null });

  const start = (roleIds) => call('/api/role-preview', { token, method: 'PUT', body: { roleIds } });
  assert.equal((await start(['r1', 'r2'])).status, 400);
  assert.equal(await rolePreview(), null);
  const police = { id: 'r1', name: 'Policía', color: 0x3366ff, icon: '🚓' };
  assert.deepEqual(await (await start(['r1'])).json(), { active: { roles: [police] } });
  assert.deepEqual(await rolePreview(), { roles: [police] });
  assert.deepEqual((await preview()).active, { roles: [police] });

  assert.equal((await call('/api/role-preview', { token, method: 'DELETE' })).status, 204);
  assert.equal(await rolePreview(), null);
  service.control.setPreview([]);
  assert.deepEqual(await rolePreview(), { roles: [] });
});

test('a refused route answers its status until it is allowed again', async () => {
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  service.control.refuse('get', '/access', 503, { code: 'down' });
  const refused = await call('/access', { token });
  assert.equal(refused.status, 503);
  assert.deepEqual(await refused.json(), { code: 'down' });
  service.control.allow('GET', '/access');
  assert.equal((await call('/access', { token })).status, 200);
});

test('voice tokens name memory rooms, and a refused channel answers its reason or no body', async () => {
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  const answer = await call('/api/livekit/token?channelId=' + encodeURIComponent('a b') + '&reserve=1', { token });
  const room = await answer.json();
  assert.equal(room.url, 'memory:a%20b');
  assert.equal(typeof room.token, 'string');
  assert.deepEqual(service.control.voiceTokens(), [{ channelId: 'a b', reserve: true }]);

  service.control.refuseVoice('full', 403, 'Channel full');
  service.control.refuseVoice('down', 500);
  const full = await call('/api/livekit/token?channelId=full', { token });
  assert.equal(full.status, 403);
  assert.deepEqual(await full.json(), { error: 'Channel full' });
  const down = await call('/api/livekit/token?channelId=down', { token });
  assert.equal(down.status, 500);
  assert.equal(await down.text(), '');
  service.control.refuseVoice('full', null);
  assert.equal((await call('/api/livekit/token?channelId=full', { token })).status, 200);
  assert.equal((await call('/api/livekit/token?channelId=full')).status, 401);
});

test('every route family answers the same pages, over either loopback address', async () => {
  const origins = [
    ['app://localhost', true],
    ['http://localhost:5173', true],
    ['http://127.0.0.1:9', true],
    ['http://[::1]:8080', true],
    ['http://localhost.evil.test', false],
    ['https://evil.test', false],
    ['null', false],
  ];
  const port = new URL(service.origin).port;
  for (const host of [`http://127.0.0.1:${port}`, `http://[::1]:${port}`]) {
    for (const route of ['/api/auth/get-session', '/api/roles']) {
      for (const [origin, allowed] of origins) {
        const response = await fetch(host + route, { method: 'OPTIONS', headers: { origin } });
        const label = `${host}${route} from ${origin}`;
        assert.equal(response.headers.get('access-control-allow-origin'), allowed ? origin : null, label);
      }
    }
  }
});

test('a body that is not JSON is a 400 on every route family', async () => {
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  for (const route of ['/api/auth/sign-in/social', '/api/account/accept-legal']) {
    const response = await fetch(service.origin + route, {
      method: 'POST',
      headers: { authorization: 'Bearer ' + token, 'content-type': 'application/json' },
      body: '{"provider": ',
    });
    assert.equal(response.status, 400, route);
  }
});

async function connect(query) {
  const socket = new WebSocket(service.origin.replace('http', 'ws') + '/ws/chat' + query);
  const messages = [];
  socket.on('message', (data) => messages.push(JSON.parse(String(data))));
  const closed = once(socket, 'close');
  await Promise.race([once(socket, 'message'), closed]);
  return { socket, messages, closed };
}

test('the realtime socket greets the member and carries pushed messages', async () => {
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  const member = await connect('?platform=web&token=' + token);
  assert.deepEqual(member.messages[0], {
    t: 'ready',
    userId: 'u1',
    name: 'Ana',
    avatar: '',
    gifs: false,
    globalGifs: false,
  });
  assert.equal(service.control.push({ t: 'online', users: ['u1'] }), 1);
  await once(member.socket, 'message');
  assert.deepEqual(member.messages[1], { t: 'online', users: ['u1'] });

  const stranger = await connect('?platform=web&token=wrong');
  const [code] = await stranger.closed;
  assert.equal(code, 1008);
  member.socket.close();
});

test('run as a program, it prints its origin and takes its orders over HTTP', async () => {
  const main = path.join(path.dirname(fileURLToPath(import.meta.url)), 'main.mjs');
  const child = spawn(process.execPath, [main, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const [line] = await once(child.stdout, 'data');
    const origin = String(line).trim();
    assert.match(origin, /^http:\/\/localhost:\d+$/);
    const order = await fetch(origin + '/__control/setMember', {
      method: 'POST',
      body: JSON.stringify([{ id: 'u2', name: 'Bo' }, 'token-2']),
    });
    assert.deepEqual(await order.json(), { result: 'token-2' });
    const fromPage = await fetch(origin + '/__control/reset', {
      method: 'POST',
      headers: { origin: 'http://localhost:5173', 'content-type': 'text/plain' },
    });
    assert.equal(fromPage.status, 403);
    const session = await fetch(origin + '/api/auth/get-session', {
      headers: { authorization: 'Bearer token-2' },
    });
    assert.equal((await session.json()).user.name, 'Bo');
  } finally {
    child.kill('SIGTERM');
    await once(child, 'exit');
  }
});

test('a connection left idle past the default five seconds still takes the next request', async () => {
  const socket = net.connect(Number(new URL(service.origin).port), '127.0.0.1');
  await once(socket, 'connect');
  let received = '';
  socket.setEncoding('latin1').on('data', (data) => (received += data));
  const answers = () => received.match(/^HTTP\/1\.1 \d+/gm)?.length ?? 0;
  const ask = async (count) => {
    socket.write('GET /api/auth/get-session HTTP/1.1\r\nHost: localhost\r\n\r\n');
    const closed = once(socket, 'close').then(() => {
      throw new Error('the service closed the idle connection');
    });
    const answered = (async () => {
      while (answers() < count) await once(socket, 'data');
    })();
    await Promise.race([closed, answered]);
  };
  await ask(1);
  await new Promise((resolve) => setTimeout(resolve, 6_000));
  await ask(2);
  assert.match(received, /^HTTP\/1\.1 200/m);
  socket.destroy();
});
