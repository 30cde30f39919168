// The fake service's rights guard and the member flags that GET /api/me reports for a signed-in member.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { mayUse, permissionMask } from './rights.mjs';
import { startService } from './service.mjs';

let service;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => service.control.reset());

const me = async (token) =>
  (
    await fetch(service.origin + '/api/me', {
      headers: { authorization: 'Bearer ' + token },
    })
  ).json();

test('the member record carries the flags and the named rights each member was signed in with', async () => {
  const owner = service.control.setMember({
    id: 'u1',
    name: 'Ana',
    bypass: true,
    betaMember: true,
  });
  const helper = service.control.addMember({
    id: 'u2',
    name: 'Bo',
    gpsHelper: true,
    permissions: ['Ban Members', 'Test Bots'],
  });
  const first = await me(owner);
  assert.deepEqual([first.bypass, first.betaMember, first.isAdmin], [true, true, false]);
  const second = await me(helper);
  assert.deepEqual([second.bypass, second.gpsHelper], [false, true]);
  assert.equal(second.permissions, permissionMask(['Ban Members', 'Test Bots']));
  assert.equal(BigInt(second.permissions) & (1n << 4n), 1n << 4n);
});

test('the guard lets through the members with the right a route names, owners and administrators', () => {
  const banMembers = permissionMask(['Ban Members']);
  const cases = [
    [{ right: 'Ban Members' }, { permissions: banMembers }, true],
    [{ right: 'Ban Members' }, { permissions: permissionMask(['Kick Members']) }, false],
    [{ right: 'Ban Members' }, { permissions: '0', bypass: true }, true],
    [{ right: 'Ban Members' }, { permissions: '0', isAdmin: true }, true],
    [{ owner: true }, { permissions: banMembers, isAdmin: true }, false],
    [{ owner: true }, { bypass: true }, true],
    [{ betaMember: true }, { betaMember: true }, true],
    [{ betaMember: true }, { isAdmin: true }, false],
    [{}, {}, true],
  ];
  for (const [route, record, allowed] of cases) {
    assert.equal(mayUse(route, record), allowed, JSON.stringify([route, record]));
  }
  assert.throws(() => permissionMask(['No Such Right']), /unknown permission flag/);
});

test('a guarded route answers 403 before its handler to a member without the right, and serves those with it', async () => {
  service.control.addStructureProposal({});
  service.control.addStructureProposal({});
  const get = async (path, token) => {
    const response = await fetch(service.origin + path, {
      headers: token ? { authorization: 'Bearer ' + token } : {},
    });
    return [response.status, await response.json()];
  };
  const plain = service.control.addMember({ id: 'u3', name: 'Cy', permissions: ['Kick Members'] });
  const reviewer = service.control.addMember({
    id: 'u4',
    name: 'Di',
    permissions: ['Manage Structure Proposals'],
  });
  const owner = service.control.addMember({ id: 'u5', name: 'Ed', bypass: true });

  assert.deepEqual(await get('/api/structure-proposals'), [401, { code: 'unauthorized' }]);
  assert.deepEqual(await get('/api/structure-proposals', plain), [403, { code: 'forbidden' }]);
  const [status, body] = await get('/api/structure-proposals', reviewer);
  assert.deepEqual([status, body.proposals.length], [200, 2]);
  assert.deepEqual(await get('/api/admin/banners', reviewer), [403, { code: 'forbidden' }]);
  assert.deepEqual(await get('/api/admin/banners?filter=pending', owner), [200, { banners: [], pending: 0 }]);
});
