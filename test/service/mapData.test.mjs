// The road network and the map areas: the front end's fixtures, for signed-in members only; a request naming
// the version already held is told nothing changed.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startService } from './service.mjs';
import { webFixture } from './webFixture.mjs';

let service;
let token;
before(async () => {
  service = await startService();
  token = service.control.setMember({ id: 'u1', name: 'Ana' });
});
after(() => service.stop());

const get = async (path, signedIn = true) => {
  const headers = { origin: 'app://localhost', ...(signedIn ? { authorization: `Bearer ${token}` } : {}) };
  const response = await fetch(service.origin + path, { headers });
  return { status: response.status, body: await response.json() };
};

test('answers the road fixture at version 1, and "unchanged" to a request for version 1', async () => {
  const roads = await get('/api/map/roads');
  assert.equal(roads.status, 200);
  assert.deepEqual(roads.body, {
    version: 1,
    updatedAt: 0,
    network: await webFixture('map/fixtures/roadFixture.ts', 'roadFixture'),
  });
  assert.deepEqual((await get('/api/map/roads?v=1')).body, { unchanged: true, version: 1 });
  assert.equal((await get('/api/map/roads?v=0')).body.version, 1);
});

test("answers the area editor's fixture", async () => {
  const areas = await get('/api/map/areas');
  assert.deepEqual(areas.body, await webFixture('map/fixtures/mapAreasFixture.ts', 'adminAreas'));
});

test('refuses both without a session', async () => {
  assert.equal((await get('/api/map/roads', false)).status, 401);
  assert.equal((await get('/api/map/areas', false)).status, 401);
});
