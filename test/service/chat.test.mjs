// The fake service's realtime socket with several members and devices: chat rooms, take-over, and remote control
// that stays among one member's sockets.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { after, before, beforeEach, test } from 'node:test';
import { WebSocket } from 'ws';
import { channelRecord } from './routes/channels.mjs';
import { permissionMask } from './rights.mjs';
import { startService } from './service.mjs';

let service;
before(async () => {
  service = await startService();
});
after(() => service.stop());
beforeEach(() => service.control.reset());

// A socket with every frame it got; `next(t)` answers the first frame of type t not yet taken, waiting for it.
async function connect(token, device, { platform = 'web', label = 'Web' } = {}) {
  const query = new URLSearchParams({
    platform,
    device,
    deviceLabel: label,
    token,
  });
  const socket = new WebSocket(service.origin.replace('http', 'ws') + '/ws/chat?' + query);
  const frames = [];
  const untaken = [];
  const waiting = [];
  socket.on('message', (data) => {
    const frame = JSON.parse(String(data));
    frames.push(frame);
    const wait = waiting.find((w) => w.type === frame.t);
    if (wait) {
      waiting.splice(waiting.indexOf(wait), 1);
      wait.resolve(frame);
    } else untaken.push(frame);
  });
  await once(socket, 'open');
  const next = (type) => {
    const index = untaken.findIndex((frame) => frame.t === type);
    if (index >= 0) return Promise.resolve(untaken.splice(index, 1)[0]);
    return new Promise((resolve) => waiting.push({ type, resolve }));
  };
  const send = (frame) => socket.send(JSON.stringify(frame));
  return {
    socket,
    frames,
    next,
    send,
    of: (type) => frames.filter((f) => f.t === type),
  };
}

// Waits until the socket has had `count` frames of type `t`.
async function eventuallyFrames(socket, t, count) {
  while (socket.of(t).length < count) await socket.next(t);
}

async function twoMembers() {
  const ana = await connect(service.control.addMember({ id: 'u1', name: 'Ana' }), 'ana-pc');
  await ana.next('ready');
  const bea = await connect(service.control.addMember({ id: 'bot_b', name: 'Bea' }), 'bea-pc');
  await bea.next('ready');
  return { ana, bea };
}

test('chat reaches the room members with a service id, and a direct room both of its members', async () => {
  const { ana, bea } = await twoMembers();
  const echoed = bea.next('msg');
  ana.send({ t: 'msg', room: 'global', content: 'hola' });
  const message = await echoed;
  assert.equal(typeof message.id, 'string');
  assert.deepEqual([message.userId, message.name, message.content, message.room], ['u1', 'Ana', 'hola', 'global']);

  const direct = bea.next('msg');
  ana.send({ t: 'msg', room: 'dm_bot_b_u1', content: 'privado' });
  assert.equal((await direct).content, 'privado');

  service.control.setDmOff('bot_b');
  const blocked = ana.next('dmBlocked');
  ana.send({ t: 'msg', room: 'dm_bot_b_u1', content: 'otra' });
  await blocked;
  ana.socket.close();
  bea.socket.close();
});

test("entering a channel's room brings its system message to that member alone", async () => {
  service.control.setChannels(
    [{ id: 'police', name: 'Police', parentId: null, position: 0 }],
    [
      channelRecord({ id: 'dispatch', name: 'Dispatch', categoryId: 'police', systemMessage: '**Rules**' }),
      channelRecord({ id: 'patrol', name: 'Patrol', categoryId: 'police' }),
    ],
  );
  const { ana, bea } = await twoMembers();
  bea.send({ t: 'sub', room: 'channel_dispatch' });
  ana.send({ t: 'sub', room: 'channel_patrol' });
  ana.send({ t: 'sub', room: 'channel_dispatch' });
  const message = await ana.next('msg');
  assert.deepEqual(
    [message.room, message.userId, message.content, message.system],
    ['channel_dispatch', 'system', '**Rules**', true],
  );
  assert.equal((await bea.next('msg')).room, 'channel_dispatch');
  // One message each, and none for the channel without one: a later message of Ana's reaches both after it.
  ana.send({ t: 'msg', room: 'global', content: 'after' });
  assert.equal((await bea.next('msg')).content, 'after');
  assert.equal((await ana.next('msg')).content, 'after');
  assert.deepEqual(
    [ana, bea].map((socket) => socket.of('msg').map((frame) => frame.room)),
    [
      ['channel_dispatch', 'global'],
      ['channel_dispatch', 'global'],
    ],
  );
  ana.socket.close();
  bea.socket.close();
});

test('a second device is asked first, takes over, and the first hears where from', async () => {
  const token = service.control.addMember({ id: 'u1', name: 'Ana' });
  const first = await connect(token, 'pc', {
    platform: 'desktop',
    label: 'Linux',
  });
  await first.next('ready');
  const second = await connect(token, 'phone', {
    platform: 'web',
    label: 'iPhone',
  });
  assert.deepEqual(await second.next('platform_conflict'), {
    t: 'platform_conflict',
    where: 'desktop',
    label: 'Linux',
  });
  const takenOver = first.next('platform_taken_over');
  const greeted = second.next('ready');
  second.send({ t: 'platform_takeover' });
  assert.deepEqual(await takenOver, {
    t: 'platform_taken_over',
    where: 'web',
    label: 'iPhone',
  });
  await greeted;

  const third = await connect(token, 'tablet');
  await third.next('platform_conflict');
  const closed = once(third.socket, 'close');
  third.send({ t: 'platform_cancel' });
  await closed;
  first.socket.close();
  second.socket.close();
});

test('remote control travels only between the sockets of one member', async () => {
  const token = service.control.addMember({ id: 'u1', name: 'Ana' });
  const desk = await connect(token, 'pc');
  await desk.next('ready');
  const browser = await connect(token, 'pc', { label: 'Web 2' });
  await browser.next('ready');
  const stranger = await connect(service.control.addMember({ id: 'u2', name: 'Bo' }), 'other');
  await stranger.next('ready');

  // The service handles a socket's frames in order and writes to each socket in order: once the stranger's
  // later chat line reaches the member, a forwarded control would have reached it first.
  const line = desk.next('msg');
  stranger.send({ t: 'control', action: 'mute' });
  stranger.send({ t: 'msg', room: 'global', content: 'after' });
  await line;
  const forwarded = desk.next('control_event');
  browser.send({ t: 'control_event', event: 'muted', payload: null });
  assert.deepEqual(await forwarded, {
    t: 'control_event',
    event: 'muted',
    payload: null,
  });
  const control = browser.next('control');
  desk.send({ t: 'control', action: 'deafen' });
  assert.equal((await control).action, 'deafen');
  assert.deepEqual(desk.of('control'), []);
  assert.deepEqual(browser.of('control'), [{ t: 'control', action: 'deafen' }]);
  assert.deepEqual(stranger.of('control_event'), []);
  for (const socket of [desk, browser, stranger]) socket.socket.close();
});

test('a page signed in by the session cookie is greeted without a token', async () => {
  const token = service.control.addMember({ id: 'u1', name: 'Ana' });
  const url = service.origin.replace('http', 'ws') + '/ws/chat?platform=web&device=d';
  const socket = new WebSocket(url, {
    headers: {
      cookie: 'better-auth.session_token=' + encodeURIComponent(token),
    },
  });
  const [data] = await once(socket, 'message');
  assert.equal(JSON.parse(String(data)).userId, 'u1');
  socket.close();
});

test('the duty list goes to everyone after each change with the game account, and "available" takes the member off it', async () => {
  const { ana, bea } = await twoMembers();
  const set = bea.next('duty');
  ana.send({ t: 'duty', status: 'Traffic stop', plate: 'ABC' });
  assert.deepEqual((await set).statuses, [
    { status: 'Traffic stop', plate: 'ABC', userId: 'u1', robloxId: 'roblox-u1' },
  ]);
  const cleared = bea.next('duty');
  ana.send({ t: 'duty', status: 'available' });
  assert.deepEqual((await cleared).statuses, []);
  ana.socket.close();
  bea.socket.close();
});

test('a BOLO of a member with "Manage BOLO" goes to everyone with its poster; anyone else\'s goes nowhere', async () => {
  service.control.setRoles([{ id: 'dispatch', name: 'Dispatch', position: 1, permissions: String(1 << 17) }]);
  service.control.setUserRoles('u1', ['dispatch']);
  const { ana, bea } = await twoMembers();
  bea.send({ t: 'bolo', reason: 'not a manager' });
  const posted = bea.next('bolo');
  ana.send({ t: 'bolo', reason: 'Robbery', plate: 'ABC' });
  const [bolo] = (await posted).bolos;
  assert.equal(bolo.reason, 'Robbery');
  assert.equal(bolo.createdByName, 'Ana');
  assert.ok(bolo.expiresAt > bolo.since);
  bea.send({ t: 'bolo_clear', id: bolo.id });
  const cleared = bea.next('bolo');
  ana.send({ t: 'bolo_clear', id: bolo.id });
  assert.deepEqual((await cleared).bolos, []);
  assert.equal(bea.of('bolo').length, 2);
  ana.socket.close();
  bea.socket.close();
});

test("a member who comes in hears the kept global chat once, a channel's on entering it, and the duty, BOLO and bodycam lists", async () => {
  // Ana is an owner by her own flag alone: her BOLO goes to everyone without any role.
  const ana = await connect(service.control.addMember({ id: 'u1', name: 'Ana', bypass: true }), 'ana-pc');
  await ana.next('ready');
  ana.send({ t: 'sub', room: 'channel_patrol' });
  for (const [room, content] of [
    ['global', 'uno'],
    ['channel_patrol', 'en patrulla'],
    ['global', 'dos'],
  ])
    ana.send({ t: 'msg', room, content });
  ana.send({ t: 'duty', status: 'Traffic stop' });
  ana.send({ t: 'bolo', reason: 'Robbery' });
  ana.send({ t: 'bodycam', on: true });
  await ana.next('bolo');
  await ana.next('bodycam');

  const token = service.control.addMember({ id: 'u3', name: 'Cy' });
  // Frames come in order: once Ana's later line reaches Cy, everything the service sent before it has come.
  const heardAll = async (cy) => {
    for (const room of ['channel_patrol', 'channel_patrol', 'channel_dispatch']) cy.send({ t: 'sub', room });
    const line = cy.next('qrrs');
    ana.send({ t: 'qrr', on: false });
    await line;
  };
  const pc = await connect(token, 'cy-pc');
  await pc.next('ready');
  await heardAll(pc);
  // A second device that takes over is greeted, and sent all of it, once more: once for that socket.
  const phone = await connect(token, 'cy-phone');
  await phone.next('platform_conflict');
  phone.send({ t: 'platform_takeover' });
  await phone.next('ready');
  await heardAll(phone);
  for (const [name, cy] of [
    ['pc', pc],
    ['phone', phone],
  ]) {
    assert.deepEqual(
      cy.of('msg').map((frame) => [frame.room, frame.content, frame.name]),
      [
        ['global', 'uno', 'Ana'],
        ['global', 'dos', 'Ana'],
        ['channel_patrol', 'en patrulla', 'Ana'],
      ],
      name,
    );
    assert.deepEqual(
      cy.of('duty').map((frame) => frame.statuses.map((entry) => entry.status)),
      [['Traffic stop']],
      name,
    );
    assert.deepEqual(
      cy.of('bolo').map((frame) => frame.bolos.map((bolo) => bolo.reason)),
      [['Robbery']],
      name,
    );
    assert.deepEqual(
      cy.of('bodycam').map((frame) => frame.sharers.map((sharer) => [sharer.userId, sharer.robloxId])),
      [[['u1', 'roblox-u1']]],
      name,
    );
  }
  // Lists that hold nothing are not sent at all.
  ana.send({ t: 'duty', status: 'available' });
  ana.send({ t: 'bolo_clear', id: ana.of('bolo')[0].bolos[0].id });
  ana.send({ t: 'bodycam', on: false });
  await eventuallyFrames(ana, 'bolo', 2);
  await eventuallyFrames(ana, 'bodycam', 2);
  const bo = await connect(service.control.addMember({ id: 'u4', name: 'Bo' }), 'bo-pc');
  await bo.next('ready');
  const line = bo.next('qrrs');
  ana.send({ t: 'qrr', on: false });
  await line;
  assert.deepEqual([bo.of('duty'), bo.of('bolo'), bo.of('bodycam')], [[], [], []]);
  for (const socket of [ana, pc, phone, bo]) socket.socket.close();
});

test("road alerts and police options change only by the team's right; every change goes to everyone", async () => {
  service.control.setRoles([
    { id: 'dot', name: 'DOT', position: 1, permissions: permissionMask(['Manage Road Alerts']) },
  ]);
  service.control.setUserRoles('u1', ['dot']);
  const { ana, bea } = await twoMembers();
  const works = { kind: 'works', group: 'dt', shape: 'point', points: [[1, 2]], blocks: 'slow', minutes: 30 };

  bea.send({ t: 'road_alert', ...works });
  assert.deepEqual(await bea.next('road_alert_failed'), { t: 'road_alert_failed', reason: 'forbidden' });
  ana.send({ t: 'road_alert', ...works, group: 'police', kind: 'control' });
  assert.equal((await ana.next('road_alert_failed')).reason, 'forbidden');

  const listed = bea.next('road_alerts');
  ana.send({ t: 'road_alert', ...works });
  const [alert] = (await listed).list;
  assert.deepEqual([alert.kind, alert.points, alert.by, alert.minutes], ['works', [[1, 2]], 'Ana', undefined]);
  assert.equal(alert.expiresAt - alert.since, 30 * 60_000);

  bea.send({ t: 'road_alert_extend', id: alert.id, minutes: 30 });
  assert.equal((await bea.next('road_alert_failed')).reason, 'forbidden');
  const extended = bea.next('road_alerts');
  ana.send({ t: 'road_alert_extend', id: alert.id, minutes: 30 });
  assert.equal((await extended).list[0].expiresAt - alert.since, 60 * 60_000);

  bea.send({ t: 'road_alert_clear', id: alert.id });
  assert.equal((await bea.next('road_alert_failed')).reason, 'forbidden');
  const cleared = bea.next('road_alerts');
  ana.send({ t: 'road_alert_clear', id: alert.id });
  assert.deepEqual((await cleared).list, []);

  ana.send({ t: 'road_alert_options', options: [{ id: 'radar', kind: 'radar' }] });
  assert.equal((await ana.next('road_alert_failed')).reason, 'forbidden');
  service.control.setRoles([
    { id: 'dot', name: 'Police', position: 1, permissions: permissionMask(['Manage Police Alerts']) },
  ]);
  const saved = bea.next('road_alert_options');
  ana.send({ t: 'road_alert_options', options: [{ id: 'radar', kind: 'radar', name: 'Radar' }] });
  assert.deepEqual((await saved).options, [{ id: 'radar', kind: 'radar', name: 'Radar' }]);
  assert.equal(bea.of('road_alerts').length, 3);
  ana.socket.close();
  bea.socket.close();
});

test("a member's messages carry the fields a test set, and user info answers what was set or the member", async () => {
  const { ana, bea } = await twoMembers();
  service.control.setMessageFields('u1', {
    links: ['https://a.test'],
    everyone: true,
    system: true,
  });
  const decorated = bea.next('msg');
  ana.send({
    t: 'msg',
    room: 'global',
    content: '[enlace bloqueado]',
    replyToId: 'm0',
  });
  const message = await decorated;
  assert.deepEqual(
    [message.links, message.everyone, message.system, message.replyToId],
    [['https://a.test'], true, true, 'm0'],
  );

  const info = async (id, token) =>
    await fetch(`${service.origin}/api/users/${id}/info`, {
      headers: { authorization: `Bearer ${token}` },
    });
  const token = service.control.addMember({ id: 'u3', name: 'Cleo' });
  assert.deepEqual(await (await info('bot_b', token)).json(), {
    profile: null,
    style: null,
    badges: [],
    betaTester: false,
    roleIds: [],
    allowDms: true,
    robloxId: null,
    robloxUsername: null,
    robloxDisplayName: null,
    realName: 'Bea',
    image: null,
  });
  service.control.setUserInfo('u1', {
    profile: { name: 'Ana P', avatar: null },
    robloxId: 7,
  });
  assert.equal((await (await info('u1', token)).json()).profile.name, 'Ana P');
  assert.equal((await info('nobody', token)).status, 404);
  assert.deepEqual(
    ['u1', 'bot_b', 'nobody'].map((id) => service.control.userInfoRequests(id)),
    [1, 1, 1],
  );
  ana.socket.close();
  bea.socket.close();
});
