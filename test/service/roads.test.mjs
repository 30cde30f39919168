// The fake road network: versions, the owner's save refused for a stale base or a broken network, and the
// helpers' proposals with their limit, review and realtime notices, and the helpers list.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, test } from 'node:test';
import { WebSocket } from 'ws';
import { startService } from './service.mjs';
import { callService } from './serviceCall.mjs';

let service;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => service.control.reset());

const call = (token, method, path, body) => callService(service.origin, token, method, path, body);
const network = {
  v: 1,
  nodes: [
    { id: 0, x: 1, y: 2 },
    { id: 1, x: 5, y: 2 },
  ],
  edges: [{ id: 0, a: 0, b: 1 }],
};

test('a save on the current version moves it on; an old base gets STALE; a broken edge gets its reason', async () => {
  const owner = service.control.setMember({ id: 'u1', name: 'Ana', bypass: true });
  const saved = await call(owner, 'PUT', '/api/admin/map/roads', { baseVersion: 1, network });
  assert.equal(saved.status, 200);
  assert.equal(saved.body.version, 2);
  assert.deepEqual((await call(owner, 'GET', '/api/map/roads')).body.network, network);
  assert.deepEqual((await call(owner, 'GET', '/api/map/roads?v=2')).body, { unchanged: true, version: 2 });
  const stale = await call(owner, 'PUT', '/api/admin/map/roads', { baseVersion: 1, network });
  assert.deepEqual([stale.status, stale.body.code], [409, 'STALE']);
  const broken = { ...network, edges: [{ id: 4, a: 0, b: 9 }] };
  const invalid = await call(owner, 'PUT', '/api/admin/map/roads', { baseVersion: 2, network: broken });
  assert.deepEqual(invalid, {
    status: 400,
    body: { code: 'invalid', reason: 'edgeMissingNode', params: { id: 4 } },
  });
  const helper = service.control.addMember({ id: 'u2', name: 'Bo' });
  assert.equal((await call(helper, 'PUT', '/api/admin/map/roads', { baseVersion: 2, network })).status, 403);
});

test('every save, the owner\'s and a changed network set from outside, tells every member "roads"', async () => {
  const owner = service.control.setMember({ id: 'u1', name: 'Ana', bypass: true });
  const member = service.control.addMember({ id: 'u2', name: 'Bo' });
  const memberHears = await listen(member);
  const ownerHears = await listen(owner);
  await call(owner, 'PUT', '/api/admin/map/roads', { baseVersion: 1, network });
  assert.deepEqual(await memberHears('roads'), { t: 'roads' });
  assert.deepEqual(await ownerHears('roads'), { t: 'roads' });
  service.control.setRoadNetwork(network);
  assert.deepEqual(await memberHears('roads'), { t: 'roads' });
});

// A realtime socket of the member; `next(t)` answers the next frame of type t, waiting for it.
async function listen(token) {
  const query = new URLSearchParams({ platform: 'web', device: 'd-' + token, deviceLabel: 'Web', token });
  const socket = new WebSocket(service.origin.replace('http', 'ws') + '/ws/chat?' + query);
  const untaken = [];
  const waiting = [];
  socket.on('message', (data) => {
    const frame = JSON.parse(String(data));
    const wait = waiting.find((w) => w.type === frame.t);
    if (wait) {
      waiting.splice(waiting.indexOf(wait), 1);
      wait.resolve(frame);
    } else untaken.push(frame);
  });
  sockets.push(socket);
  const next = (type) => {
    const index = untaken.findIndex((frame) => frame.t === type);
    if (index >= 0) return Promise.resolve(untaken.splice(index, 1)[0]);
    return new Promise((resolve) => waiting.push({ type, resolve }));
  };
  await next('ready');
  return next;
}
const sockets = [];
afterEach(() => sockets.splice(0).forEach((socket) => socket.terminate()));

const changes = {
  nodes: [{ id: 9, before: null, after: { id: 9, x: 3, y: 3 } }],
  edges: [
    { id: 0, before: { id: 0, a: 0, b: 1 }, after: null },
    { id: 1, before: { id: 1, a: 0, b: 1 }, after: { id: 1, a: 0, b: 1, name: 'Mayor' } },
  ],
  places: [],
  intersections: [],
};

async function helperAndOwner() {
  const owner = service.control.setMember({ id: 'u1', name: 'Ana', bypass: true });
  const helper = service.control.addMember({ id: 'u2', name: 'Bo', gpsHelper: true });
  return { owner, helper };
}

test('proposals come from helpers only, and a helper with ten waiting is refused another', async () => {
  const { owner, helper } = await helperAndOwner();
  const member = service.control.addMember({ id: 'u3', name: 'Cy' });
  assert.equal(
    (await call(member, 'POST', '/api/map/roads/proposals', { baseVersion: 1, changes })).status,
    403,
  );
  for (let n = 0; n < 10; n += 1) {
    const sent = await call(helper, 'POST', '/api/map/roads/proposals', { baseVersion: 1, changes });
    assert.equal(sent.status, 200);
  }
  const refused = await call(helper, 'POST', '/api/map/roads/proposals', { baseVersion: 1, changes });
  assert.deepEqual([refused.status, refused.body.code], [409, 'too-many']);
  // The limit is each helper's own: another helper may still send, and a withdrawn one frees a place.
  const other = service.control.addMember({ id: 'u4', name: 'Di', gpsHelper: true });
  assert.equal(
    (await call(other, 'POST', '/api/map/roads/proposals', { baseVersion: 1, changes })).status,
    200,
  );
  assert.equal((await call(helper, 'DELETE', '/api/map/roads/proposals/road-1')).status, 200);
  assert.equal(
    (await call(helper, 'POST', '/api/map/roads/proposals', { baseVersion: 1, changes })).status,
    200,
  );
  assert.equal((await call(owner, 'GET', '/api/map/roads/proposals?status=pending')).body.pending, 11);
});

test('lists give summaries: the owner sees every proposal, a helper only their own', async () => {
  const { owner, helper } = await helperAndOwner();
  const other = service.control.addMember({ id: 'u4', name: 'Di', gpsHelper: true });
  await call(helper, 'POST', '/api/map/roads/proposals', { baseVersion: 1, changes, note: ' new road ' });
  await call(other, 'POST', '/api/map/roads/proposals', { baseVersion: 1, changes });
  const listed = await call(owner, 'GET', '/api/map/roads/proposals');
  assert.equal(listed.body.pending, 2);
  const [first] = listed.body.proposals;
  assert.equal(first.changes, undefined);
  assert.deepEqual(
    { ...first, createdAt: typeof first.createdAt },
    {
      id: 'road-1',
      authorName: 'Bo',
      status: 'pending',
      createdAt: 'number',
      baseVersion: 1,
      note: 'new road',
      summary: {
        nodes: { added: 1, removed: 0, modified: 0 },
        edges: { added: 0, removed: 1, modified: 1 },
        places: { added: 0, removed: 0, modified: 0 },
        intersections: { added: 0, removed: 0, modified: 0 },
      },
    },
  );
  const mine = await call(other, 'GET', '/api/map/roads/proposals');
  assert.deepEqual(
    mine.body.proposals.map((proposal) => proposal.id),
    ['road-2'],
  );
  const full = await call(owner, 'GET', '/api/map/roads/proposals/road-1');
  assert.deepEqual([full.body.proposal.authorName, full.body.changes], ['Bo', changes]);
  assert.equal((await call(other, 'GET', '/api/map/roads/proposals/road-1')).status, 404);
});

test('an accept saves the network and moves the version; a reviewed proposal is refused as not-pending', async () => {
  const { owner, helper } = await helperAndOwner();
  const ownerHears = await listen(owner);
  const helperHears = await listen(helper);
  await call(helper, 'POST', '/api/map/roads/proposals', { baseVersion: 1, changes });
  await call(helper, 'POST', '/api/map/roads/proposals', { baseVersion: 1, changes });
  assert.deepEqual(await ownerHears('gps-proposals'), { t: 'gps-proposals', pending: 1 });
  assert.deepEqual(await ownerHears('gps-proposals'), { t: 'gps-proposals', pending: 2 });

  const accept = { baseVersion: 1, network, proposalId: 'road-1', reviewNote: ' thanks ' };
  const saved = await call(owner, 'PUT', '/api/admin/map/roads', accept);
  assert.deepEqual([saved.status, saved.body.version], [200, 2]);
  assert.deepEqual((await call(owner, 'GET', '/api/map/roads')).body.network, network);
  assert.deepEqual(await helperHears('gps-proposal'), {
    t: 'gps-proposal',
    id: 'road-1',
    status: 'accepted',
  });
  assert.deepEqual(await ownerHears('gps-proposals'), { t: 'gps-proposals', pending: 1 });
  const [accepted] = (await call(helper, 'GET', '/api/map/roads/proposals')).body.proposals;
  assert.deepEqual(
    [accepted.status, accepted.acceptedVersion, accepted.reviewNote],
    ['accepted', 2, 'thanks'],
  );

  const again = await call(owner, 'PUT', '/api/admin/map/roads', { ...accept, baseVersion: 2 });
  assert.deepEqual([again.status, again.body.code], [409, 'not-pending']);
  const rejectAccepted = await call(owner, 'POST', '/api/admin/map/roads/proposals/road-1/reject', {
    note: '',
  });
  assert.deepEqual([rejectAccepted.status, rejectAccepted.body.code], [409, 'not-pending']);
  const stale = await call(owner, 'PUT', '/api/admin/map/roads', { ...accept, proposalId: 'road-2' });
  assert.deepEqual([stale.status, stale.body.code], [409, 'STALE']);

  const rejected = await call(owner, 'POST', '/api/admin/map/roads/proposals/road-2/reject', { note: 'no' });
  assert.equal(rejected.status, 200);
  assert.deepEqual(await helperHears('gps-proposal'), {
    t: 'gps-proposal',
    id: 'road-2',
    status: 'rejected',
  });
  assert.deepEqual(await ownerHears('gps-proposals'), { t: 'gps-proposals', pending: 0 });
  assert.equal((await call(helper, 'DELETE', '/api/map/roads/proposals/road-2')).body.code, 'not-pending');
  assert.equal((await call(owner, 'DELETE', '/api/map/roads/proposals/road-2')).status, 200);
  assert.deepEqual(
    (await call(owner, 'GET', '/api/map/roads/proposals')).body.proposals.map((proposal) => proposal.id),
    ['road-1'],
  );
  assert.equal((await call(helper, 'POST', '/api/admin/map/roads/proposals/road-1/reject', {})).status, 403);
});

test('the helpers list names members only and sets who may propose', async () => {
  const owner = service.control.setMember({ id: 'u1', name: 'Ana', bypass: true });
  const member = service.control.addMember({ id: 'u3', name: 'Cy' });
  assert.deepEqual((await call(owner, 'GET', '/api/admin/map/roads/helpers')).body, { helpers: [] });
  const unknown = await call(owner, 'PUT', '/api/admin/map/roads/helpers', { userIds: ['u3', 'nobody'] });
  assert.deepEqual([unknown.status, unknown.body.code], [400, 'unknown-users']);
  const set = await call(owner, 'PUT', '/api/admin/map/roads/helpers', { userIds: ['u3'] });
  assert.deepEqual(set.body, { helpers: [{ userId: 'u3', name: 'Cy', image: null }] });
  assert.equal((await call(member, 'GET', '/api/me')).body.gpsHelper, true);
  assert.equal(
    (await call(member, 'POST', '/api/map/roads/proposals', { baseVersion: 1, changes })).status,
    200,
  );
  await call(owner, 'PUT', '/api/admin/map/roads/helpers', { userIds: [] });
  assert.equal(
    (await call(member, 'POST', '/api/map/roads/proposals', { baseVersion: 1, changes })).status,
    403,
  );
  assert.equal((await call(member, 'GET', '/api/admin/map/roads/helpers')).status, 403);
});
