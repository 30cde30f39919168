// The fake service's report queue: a reported message and member listed under "open" with what the moderator
// reads, a removed message closing every report of it as "removed", dismiss and reopen, the "report" push to
// moderators only, and the rights on the queue and the bans.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { WebSocket } from 'ws';
import { callService } from './serviceCall.mjs';
import { startService } from './service.mjs';

let service;
const tokens = {};
const sockets = [];
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  for (const socket of sockets.splice(0)) socket.close();
  service.control.reset();
  tokens.mod = service.control.addMember({ id: 'mod', name: 'Mod', permissions: ['Manage Messages'] });
  tokens.ana = service.control.addMember({ id: 'ana', name: 'Ana', image: 'https://pics.test/ana.png' });
  tokens.bea = service.control.addMember({ id: 'bea', name: 'Bea' });
});

const call = (who, method, path, body) => callService(service.origin, tokens[who], method, path, body);

/** A greeted socket of `who`; `frames` is what it heard, `next(check)` the first frame passing `check`. */
async function connect(who) {
  const socket = new WebSocket(`${service.origin.replace('http', 'ws')}/ws/chat?token=${tokens[who]}`);
  sockets.push(socket);
  const frames = [];
  const waiters = new Set();
  socket.on('message', (data) => {
    frames.push(JSON.parse(String(data)));
    for (const wake of waiters) wake();
  });
  const next = (check) =>
    new Promise((resolve) => {
      const wake = () => {
        const found = frames.find(check);
        if (found) waiters.delete(wake) && resolve(found);
      };
      waiters.add(wake);
      wake();
    });
  await next((frame) => frame.t === 'ready');
  return { socket, frames, next };
}

async function sent(who, content) {
  const { socket, next } = await connect(who);
  socket.send(JSON.stringify({ t: 'msg', room: 'global', content }));
  return (await next((frame) => frame.t === 'msg' && frame.content === content)).id;
}

const listed = async (path) => (await call('mod', 'GET', path)).body.reports;

test('a reported message waits under "open" with its author, text and reporter', async () => {
  const id = await sent('ana', 'line one\n<b>line two</b>');
  assert.equal(
    (await call('bea', 'POST', `/api/messages/${id}/report`, { reason: 'spam', note: 'again' })).status,
    204,
  );
  const [report] = await listed('/api/reports?status=open');
  assert.deepEqual(
    { ...report, id: undefined, createdAt: undefined, messageTs: undefined },
    {
      id: undefined,
      messageId: id,
      room: 'global',
      authorName: 'Ana',
      authorAvatar: 'https://pics.test/ana.png',
      content: 'line one\n<b>line two</b>',
      gifUrl: null,
      reason: 'spam',
      note: 'again',
      reporterName: 'Bea',
      createdAt: undefined,
      messageTs: undefined,
      status: 'open',
      resolvedBy: null,
    },
  );
  assert.deepEqual(await listed('/api/reports?status=closed'), []);
});

test('removing a message closes every report of it as "removed" by the moderator', async () => {
  const id = await sent('ana', 'twice reported');
  tokens.cy = service.control.addMember({ id: 'cy', name: 'Cy' });
  await call('bea', 'POST', `/api/messages/${id}/report`, { reason: 'spam' });
  await call('cy', 'POST', `/api/messages/${id}/report`, { reason: 'other' });
  assert.equal((await call('mod', 'DELETE', `/api/messages/${id}`)).status, 204);
  assert.deepEqual(await listed('/api/reports?status=open'), []);
  const closed = await listed('/api/reports?status=closed');
  assert.deepEqual(
    closed.map((report) => [report.reporterName, report.status, report.resolvedBy]),
    [
      ['Cy', 'removed', 'Mod'],
      ['Bea', 'removed', 'Mod'],
    ],
  );
});

test('dismiss closes a member report, reopen opens it again, and moderators hear each change', async () => {
  const moderator = await connect('mod');
  const bystander = await connect('bea');
  await call('bea', 'POST', '/api/users/ana/report', { reason: 'harassment' });
  await moderator.next((frame) => frame.t === 'report' && frame.new === true && frame.kind === 'user');
  const [report] = await listed('/api/user-reports?status=open');
  assert.deepEqual([report.targetId, report.targetName, report.reporterName], ['ana', 'Ana', 'Bea']);

  assert.equal(
    (await call('mod', 'PUT', `/api/user-reports/${report.id}`, { status: 'dismissed' })).status,
    204,
  );
  assert.deepEqual(
    (await listed('/api/user-reports?status=closed')).map((entry) => [entry.status, entry.resolvedBy]),
    [['dismissed', 'Mod']],
  );
  await call('mod', 'PUT', `/api/user-reports/${report.id}`, { status: 'open' });
  assert.deepEqual(
    (await listed('/api/user-reports?status=open')).map((entry) => [entry.status, entry.resolvedBy]),
    [['open', null]],
  );
  await moderator.next((frame) => frame.t === 'report' && frame.new === undefined);
  assert.equal(
    bystander.frames.some((frame) => frame.t === 'report'),
    false,
  );
});

test('the queue and the bans answer 403 without their rights, and a status must be one of the kind', async () => {
  const refused = [
    ['GET', '/api/reports?status=open'],
    ['GET', '/api/user-reports?status=open'],
    ['PUT', '/api/reports/r1', { status: 'dismissed' }],
    ['GET', '/api/bans'],
    ['POST', '/api/bans', { userId: 'ana' }],
    ['DELETE', '/api/bans/ana'],
  ];
  for (const [method, path, body] of refused)
    assert.equal((await call('bea', method, path, body)).status, 403, method + ' ' + path);
  assert.equal((await call('mod', 'POST', '/api/bans', { userId: 'ana' })).status, 403);

  await call('bea', 'POST', '/api/users/ana/report', { reason: 'spam' });
  const [report] = await listed('/api/user-reports?status=open');
  assert.equal(
    (await call('mod', 'PUT', `/api/user-reports/${report.id}`, { status: 'removed' })).status,
    400,
  );
  assert.equal((await call('mod', 'GET', '/api/reports?status=all')).status, 400);
});

test('a ban lists the member with their picture and reason', async () => {
  tokens.boss = service.control.addMember({ id: 'boss', name: 'Boss', permissions: ['Ban Members'] });
  await call('boss', 'POST', '/api/bans', { userId: 'ana', reason: 'raid' });
  await call('boss', 'POST', '/api/bans', { userId: 'bea' });
  const bans = (await call('boss', 'GET', '/api/bans')).body;
  assert.deepEqual(
    bans.map(({ id, name, image, banReason }) => ({ id, name, image, banReason })),
    [
      { id: 'ana', name: 'Ana', image: 'https://pics.test/ana.png', banReason: 'raid' },
      { id: 'bea', name: 'Bea', image: null, banReason: '' },
    ],
  );
  assert.equal((await call('boss', 'DELETE', '/api/bans/ana')).status, 204);
  assert.deepEqual(
    (await call('boss', 'GET', '/api/bans')).body.map((ban) => ban.id),
    ['bea'],
  );
});
