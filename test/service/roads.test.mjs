// The fake road network: versions, the owner's save refused for a stale base or a broken network, and the
// helpers' proposals recorded with their limit.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { startService } from './service.mjs';

let service;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => service.control.reset());

const call = async (token, method, path, body) => {
  const response = await fetch(service.origin + path, {
    method,
    headers: { authorization: 'Bearer ' + token, 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return { status: response.status, body: await response.json().catch(() => null) };
};
const network = { v: 1, nodes: [{ id: 0, x: 1, y: 2 }, { id: 1, x: 5, y: 2 }], edges: [{ id: 0, a: 0, b: 1 }] };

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

test('proposals come from helpers only, are recorded, and an eleventh waiting one is refused', async () => {
  const member = service.control.setMember({ id: 'u3', name: 'Cy' });
  const changes = { nodes: [], edges: [], places: [], intersections: [] };
  assert.equal((await call(member, 'POST', '/api/map/roads/proposals', { baseVersion: 0, changes })).status, 403);
  const helper = service.control.addMember({ id: 'u2', name: 'Bo', gpsHelper: true });
  for (let n = 0; n < 10; n += 1) {
    const sent = await call(helper, 'POST', '/api/map/roads/proposals', { baseVersion: 0, changes, note: `n${n}` });
    assert.equal(sent.status, 200);
  }
  const refused = await call(helper, 'POST', '/api/map/roads/proposals', { baseVersion: 0, changes });
  assert.deepEqual([refused.status, refused.body.code], [409, 'too-many']);
  const recorded = service.control.roadProposals();
  assert.equal(recorded.length, 10);
  assert.deepEqual(recorded[0], { id: 'road-1', status: 'pending', baseVersion: 0, changes, note: 'n0' });
});
