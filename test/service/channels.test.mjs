// The fake service's channel tree: its routes with path parameters, the checks on what they are sent, the
// "channels" realtime message after every change, and the voice token of a channel the member may not join.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { after, before, beforeEach, test } from 'node:test';
import { WebSocket } from 'ws';
import { channelRecord } from './routes/channels.mjs';
import { permissionMask } from './rights.mjs';
import { startService } from './service.mjs';
import { callService } from './serviceCall.mjs';

let service;
let token;
const channel = (id, name, position) => channelRecord({ id, name, categoryId: 'a', position });
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  token = service.control.setMember({ id: 'u1', name: 'Ana' });
  grantManageChannels('u1');
  service.control.setChannels(
    [
      { id: 'a', name: 'Police', icon: null, color: 0, parentId: null, position: 0 },
      { id: 'a1', name: 'Units', icon: null, color: 0, parentId: 'a', position: 0 },
    ],
    [channel('c1', 'One', 0), channel('c2', 'Two', 1)],
  );
});

const call = (route, method = 'GET', body) => callService(service.origin, token, method, route, body);

function grantManageChannels(userId) {
  service.control.setRoles([
    {
      id: 'staff',
      name: 'Staff',
      color: 0,
      position: 0,
      permissions: permissionMask(['Manage Channels']),
      groupId: null,
    },
  ]);
  service.control.setUserRoles(userId, ['staff']);
}

test('a member without the right to manage channels changes nothing of the tree', async () => {
  service.control.setUserRoles('u1', []);
  const override = { targetId: 'r', type: 'role', allow: '1', deny: '0' };
  for (const [method, route, body] of [
    ['POST', '/api/channels', { name: 'New', categoryId: 'a' }],
    ['PUT', '/api/channels/c1', { name: 'Renamed' }],
    ['PUT', '/api/channels/reorder', { categoryId: 'a', orderedIds: ['c2', 'c1'] }],
    ['DELETE', '/api/channels/c1'],
    ['POST', '/api/categories', { name: 'New' }],
    ['PUT', '/api/categories/a', { name: 'Renamed' }],
    ['DELETE', '/api/categories/a1'],
    ['PUT', '/api/channels/c1/overrides', override],
    ['PUT', '/api/categories/a/overrides', override],
    ['DELETE', '/api/categories/a/overrides'],
  ]) {
    assert.equal((await call(route, method, body)).status, 403, `${method} ${route}`);
  }
  const tree = (await call('/api/channels')).body;
  assert.deepEqual(
    tree.channels.map((channel) => channel.name),
    ['One', 'Two'],
  );
  assert.deepEqual((await call('/api/channels/c1/overrides')).body, []);
});

// A greeted realtime socket of the member, collecting its "channels" messages.
async function listen() {
  const socket = new WebSocket(service.origin.replace('http', 'ws') + '/ws/chat?device=d&token=' + token);
  const messages = [];
  let wake = () => {};
  socket.on('message', (data) => {
    const frame = JSON.parse(String(data));
    if (frame.t === 'channels') messages.push(frame);
    wake();
  });
  await once(socket, 'open');
  const until = (count) =>
    new Promise((resolve) => {
      wake = () => messages.length >= count && resolve(messages);
      wake();
    });
  return { socket, until };
}

const tree = async () => (await call('/api/channels')).body;

test('every change answers as the service does and tells the pages, naming deleted channels', async () => {
  const page = await listen();
  const created = await call('/api/channels', 'POST', { name: 'Three', categoryId: 'a', userLimit: 5 });
  assert.equal(created.status, 200);
  assert.equal(created.body.position, 2);
  assert.equal(created.body.canConnect, true);
  const category = await call('/api/categories', 'POST', {
    name: 'Fire',
    parentId: null,
    color: 0xff0000,
    icon: '🚒',
  });
  assert.equal(category.body.color, 0xff0000);

  const steps = [
    ['PUT', '/api/channels/c1', { name: 'Uno', color: 0x00ff00, systemMessage: 'Hi', userLimit: 10 }],
    ['PUT', '/api/categories/a1', { name: 'Units!', parentId: null }],
    ['PUT', '/api/channels/reorder', { categoryId: 'a', orderedIds: ['c2', 'c1'] }],
    ['PUT', '/api/categories/reorder', { parentId: null, orderedIds: ['a1', 'a'] }],
    ['PUT', '/api/channels/c1/overrides', { targetId: 'r1', type: 'role', allow: '32', deny: '0' }],
    ['PUT', '/api/categories/a/overrides', { targetId: 'g1', type: 'group', allow: '0', deny: '256' }],
    ['DELETE', '/api/channels/' + created.body.id],
    ['DELETE', '/api/categories/a'],
  ];
  for (const [method, route, body] of steps) {
    assert.equal((await call(route, method, body)).status, 204, method + ' ' + route);
  }
  const messages = await page.until(2 + steps.length);
  assert.deepEqual(
    messages.map((message) => message.deleted ?? null),
    [null, null, null, null, null, null, null, null, [created.body.id], null],
  );

  const after = await tree();
  assert.deepEqual(
    after.categories.map(({ id, parentId, position }) => [id, parentId, position]),
    [
      ['a1', null, 0],
      [category.body.id, null, 1],
    ],
  );
  assert.deepEqual(
    after.channels.map(({ id, name, categoryId, position, color }) => [
      id,
      name,
      categoryId,
      position,
      color,
    ]),
    [
      ['c1', 'Uno', null, 1, 0x00ff00],
      ['c2', 'Two', null, 0, 0],
    ],
  );
  assert.deepEqual((await call('/api/channels/c1/overrides')).body, [
    { targetId: 'r1', type: 'role', allow: '32', deny: '0' },
  ]);
  // The category's overrides went with it.
  assert.equal((await call('/api/categories/a/overrides')).status, 404);
  page.socket.close();
});

test('an override that allows and denies nothing is removed; another target keeps its own', async () => {
  await call('/api/channels/c1/overrides', 'PUT', { targetId: 'r1', type: 'role', allow: '32', deny: '0' });
  await call('/api/channels/c1/overrides', 'PUT', { targetId: 'r1', type: 'group', allow: '64', deny: '0' });
  await call('/api/channels/c1/overrides', 'PUT', { targetId: 'r1', type: 'role', allow: '0', deny: '0' });
  assert.deepEqual((await call('/api/channels/c1/overrides')).body, [
    { targetId: 'r1', type: 'group', allow: '64', deny: '0' },
  ]);
});

test("clearing a category's overrides clears those below it and of their channels, and no others", async () => {
  const tree = service.control.channelTree();
  service.control.setChannels(
    [...tree.categories, { id: 'b', name: 'Fire', icon: null, color: 0, parentId: null, position: 1 }],
    [
      ...tree.channels,
      { ...channel('c3', 'Three', 0), categoryId: 'a1' },
      { ...channel('c4', 'Four', 0), categoryId: 'b' },
    ],
  );
  const override = { targetId: 'r1', type: 'role', allow: '32', deny: '0' };
  for (const route of [
    'categories/a',
    'categories/a1',
    'categories/b',
    'channels/c1',
    'channels/c3',
    'channels/c4',
  ])
    await call(`/api/${route}/overrides`, 'PUT', override);
  assert.equal((await call('/api/categories/a/overrides', 'DELETE')).status, 204);
  assert.deepEqual(Object.keys(service.control.channelTree().overrides).sort(), ['category:b', 'channel:c4']);
  assert.equal((await call('/api/categories/ghost/overrides', 'DELETE')).status, 404);
});

test('the player and online lists answer what the test set', async () => {
  service.control.setPlayers([{ Player: 'Ana:1', Team: 'Police' }]);
  service.control.setOnline([{ userId: 'u1', name: 'Ana', channelId: null }]);
  assert.deepEqual((await call('/api/players')).body, [{ Player: 'Ana:1', Team: 'Police' }]);
  assert.deepEqual((await call('/api/online')).body, {
    users: [{ userId: 'u1', name: 'Ana', channelId: null }],
  });
});

test('what a route cannot take is refused and changes nothing', async () => {
  const before = await tree();
  const refusals = [
    ['PUT', '/api/channels/c1', { color: '#ff0000' }, 400],
    ['PUT', '/api/channels/c1', { userLimit: 100 }, 400],
    ['PUT', '/api/channels/c1', { systemMessage: 'x'.repeat(2001) }, 400],
    ['PUT', '/api/channels/c1', { canConnect: false }, 400],
    ['PUT', '/api/channels/nope', { name: 'x' }, 404],
    ['PUT', '/api/categories/a', { parentId: 'a1' }, 400],
    ['PUT', '/api/categories/reorder', { parentId: 'a1', orderedIds: ['a'] }, 400],
    ['PUT', '/api/channels/reorder', { categoryId: 'a', orderedIds: ['c1', 'ghost'] }, 400],
    ['PUT', '/api/channels/c1/overrides', { targetId: 'r1', type: 'member', allow: '1', deny: '0' }, 400],
    ['PUT', '/api/channels/c1/overrides', { targetId: 'r1', type: 'role', allow: 'lots', deny: '0' }, 400],
    ['POST', '/api/channels', { name: 'x', categoryId: 'ghost' }, 400],
    ['DELETE', '/api/channels/ghost', undefined, 404],
  ];
  for (const [method, route, body, status] of refusals) {
    assert.equal(
      (await call(route, method, body)).status,
      status,
      method + ' ' + route + ' ' + JSON.stringify(body),
    );
  }
  assert.deepEqual(await tree(), before);
});

test("a path parameter is one decoded segment, and the fixed reorder path is not a channel's", async () => {
  service.control.setChannels([], [{ id: 'a/b c', name: 'Odd', categoryId: null, position: 0 }]);
  assert.equal(
    (await call('/api/channels/' + encodeURIComponent('a/b c'), 'PUT', { name: 'Even' })).status,
    204,
  );
  assert.equal((await tree()).channels[0].name, 'Even');
  assert.equal((await call('/api/channels/a/b', 'PUT', { name: 'x' })).status, 404);
  assert.equal(
    (await call('/api/channels/reorder', 'PUT', { categoryId: null, orderedIds: ['a/b c'] })).status,
    204,
  );
});

test("the member's flags come from the control, and a channel the member may not connect to gives no token", async () => {
  const page = await listen();
  assert.equal((await call('/api/livekit/token?channelId=c1')).status, 200);
  service.control.setChannelFlags('c1', { canConnect: false, locked: true });
  await page.until(1);
  const c1 = (await tree()).channels.find((channel) => channel.id === 'c1');
  assert.equal(c1.canConnect, false);
  assert.equal(c1.locked, true);
  assert.equal(c1.canWhisper, true);
  assert.deepEqual(await call('/api/livekit/token?channelId=c1'), {
    status: 403,
    body: { error: 'Missing permission to connect' },
  });
  assert.equal((await call('/api/livekit/token?channelId=c2')).status, 200);
  service.control.setChannelFlags('c2', { locked: true });
  assert.equal((await call('/api/livekit/token?channelId=c2')).status, 403);
  page.socket.close();
});
