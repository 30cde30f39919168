// The fake map areas: the owner's edits and deletes change what members are answered, a name another area holds
// is refused with 409, only the owner may change areas, and every body is recorded.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { startService } from './service.mjs';
import { callService } from './serviceCall.mjs';

let service;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => service.control.reset());

const call = (token, method, path, body) => callService(service.origin, token, method, path, body);
const zoneNamed = (lists, name) => lists.zones.find((zone) => zone.name === name);

test('an edit clears the fields sent as null and a delete removes the area from the lists', async () => {
  const owner = service.control.setMember({
    id: 'u1',
    name: 'Ana',
    bypass: true,
  });
  const edited = await call(owner, 'PATCH', '/api/admin/map/areas/11', {
    exitText: null,
    label: 'Centro',
  });
  assert.equal(edited.status, 200);
  const lists = (await call(owner, 'GET', '/api/map/areas')).body;
  assert.deepEqual(
    [zoneNamed(lists, 'Hospital').exitText, zoneNamed(lists, 'Hospital').label],
    ['', 'Centro'],
  );
  assert.equal((await call(owner, 'DELETE', '/api/admin/map/areas/2')).status, 204);
  const left = (await call(owner, 'GET', '/api/map/areas')).body.regions.map((region) => region.id);
  assert.deepEqual(left, [1, 3]);
  assert.deepEqual(service.control.mapAreaRequests(), [
    { method: 'PATCH', id: '11', body: { exitText: null, label: 'Centro' } },
    { method: 'DELETE', id: '2' },
  ]);
});

test("a region or zone's name taken by another area is refused with 409, its own name is not", async () => {
  const owner = service.control.setMember({
    id: 'u1',
    name: 'Ana',
    bypass: true,
  });
  const taken = await call(owner, 'PATCH', '/api/admin/map/areas/11', {
    name: 'Sandy Shores',
  });
  assert.deepEqual(taken, {
    status: 409,
    body: { code: 'name-taken', error: 'Name already taken' },
  });
  assert.equal(
    (
      await call(owner, 'PATCH', '/api/admin/map/areas/11', {
        name: 'Hospital',
      })
    ).status,
    200,
  );
  assert.equal((await call(owner, 'DELETE', '/api/admin/map/areas/99')).status, 404);
});

test('members who are not the owner may read the areas but not change them', async () => {
  const member = service.control.setMember({ id: 'u2', name: 'Bo' });
  assert.equal((await call(member, 'GET', '/api/map/areas')).status, 200);
  assert.equal((await call(member, 'PATCH', '/api/admin/map/areas/11', { name: 'X' })).status, 403);
  assert.equal((await call(member, 'DELETE', '/api/admin/map/areas/11')).status, 403);
  assert.equal(zoneNamed(service.control.mapAreas(), 'Hospital').name, 'Hospital');
});
