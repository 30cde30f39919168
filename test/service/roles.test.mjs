// The fake service's roles: the member record with its held roles, the edits under the hierarchy rule (403
// outside it), memberships, and role groups whose deletion moves their roles and subgroups up one level.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { startService } from './service.mjs';
import { callService } from './serviceCall.mjs';

const MANAGE_ROLES = String(1 << 2);
const MANAGE_MEMBERS = String(1 << 12);
let service;
let token;
const role = (id, position, fields = {}) => ({
  id,
  name: id,
  color: 0,
  position,
  permissions: '0',
  deny: '0',
  icon: null,
  groupId: null,
  ...fields,
});
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  token = service.control.setMember({ id: 'u1', name: 'Ana' });
  service.control.addMember({ id: 'u2', name: 'Bo' });
  service.control.setRoles(
    [
      role('everyone', 99, { isEveryone: true, permissions: '32' }),
      role('boss', 0),
      role('manager', 1, { permissions: MANAGE_ROLES }),
      role('grouped', 2, { groupId: 'field' }),
      role('low', 3),
    ],
    [
      { id: 'field', name: 'Field', parentId: null, position: 0 },
      { id: 'units', name: 'Units', parentId: 'field', position: 1 },
    ],
  );
  service.control.setUserRoles('u1', ['manager']);
});

const call = (route, method = 'GET', body) => callService(service.origin, token, method, route, body);

const positions = () =>
  Object.fromEntries(service.control.roleState().roles.map((entry) => [entry.id, entry.position]));

test('the member record carries the held roles, the effective mask and what a control sets', async () => {
  assert.deepEqual((await call('/api/me')).body, {
    id: 'u1',
    userId: 'u1',
    name: 'Ana',
    avatar: null,
    bypass: false,
    isAdmin: false,
    canPreviewRoles: false,
    permissions: String(4 | 32),
    roles: [{ id: 'manager', permissions: MANAGE_ROLES, position: 1, groupId: null }],
  });
  service.control.setMe({
    bypass: true,
    canPreviewRoles: true,
    permissions: '0',
  });
  const me = (await call('/api/me')).body;
  assert.deepEqual([me.bypass, me.canPreviewRoles, me.permissions], [true, true, '0']);
  const users = (await call('/api/users')).body;
  assert.deepEqual(
    users.map(({ id, roleIds }) => [id, roleIds]),
    [
      ['u1', ['manager']],
      ['u2', []],
    ],
  );
});

test('edits of roles below the member pass; at or above it, or outside its group, they answer 403', async () => {
  const cases = [
    ['PUT', '/api/roles/low', { name: 'Lower', color: 0x112233, deny: '8' }, 204],
    ['PUT', '/api/roles/manager', { name: 'Me' }, 403],
    ['PUT', '/api/roles/boss', { name: 'Boss!' }, 403],
    ['PUT', '/api/roles/low', { position: 1 }, 403],
    ['PUT', '/api/roles/low', { name: '   ' }, 400],
    ['PUT', '/api/roles/everyone', { deny: '32' }, 400],
    ['PUT', '/api/roles/everyone', { permissions: '352' }, 204],
    ['DELETE', '/api/roles/boss', undefined, 403],
    ['POST', '/api/roles/low/members', { userId: 'u2' }, 403],
  ];
  for (const [method, route, body, status] of cases) {
    assert.equal((await call(route, method, body)).status, status, `${method} ${route} ${JSON.stringify(body)}`);
  }
  const low = service.control.roleState().roles.find((entry) => entry.id === 'low');
  assert.deepEqual([low.name, low.color, low.deny, low.position], ['Lower', 0x112233, '8', 3]);

  // The same manager inside the group "field" reaches its subgroup's lower roles, not the ungrouped one.
  service.control.setRoles(
    [
      role('manager', 1, { permissions: MANAGE_ROLES, groupId: 'field' }),
      role('unit', 2, { groupId: 'units' }),
      role('low', 3),
    ],
    [
      { id: 'field', name: 'Field', parentId: null, position: 0 },
      { id: 'units', name: 'Units', parentId: 'field', position: 1 },
    ],
  );
  assert.equal((await call('/api/roles/unit', 'PUT', { name: 'Unit' })).status, 204);
  assert.equal((await call('/api/roles/low', 'PUT', { name: 'Low' })).status, 403);
});

test('a new role comes last; a reorder moves only roles the member may edit', async () => {
  const created = await call('/api/roles', 'POST', {
    name: 'New',
    color: 0x9ca3af,
    position: 4,
    permissions: '352',
  });
  assert.equal(created.status, 200);
  assert.deepEqual([created.body.position, created.body.permissions], [4, '352']);

  const order = (ids) => call('/api/roles/reorder', 'PUT', { orderedIds: ids });
  assert.equal((await order(['boss', 'manager', 'grouped', created.body.id, 'low'])).status, 204);
  assert.deepEqual(positions(), {
    everyone: 99,
    boss: 0,
    manager: 1,
    grouped: 2,
    [created.body.id]: 3,
    low: 4,
  });
  assert.equal((await order(['boss', 'low', 'manager', 'grouped', created.body.id])).status, 403);
  assert.equal((await order(['boss', 'manager'])).status, 400);
  assert.equal(positions().low, 4);
});

test('members join and leave a role under "Manage Members"', async () => {
  service.control.setRoles([role('members', 0, { permissions: MANAGE_MEMBERS }), role('low', 1)]);
  service.control.setUserRoles('u1', ['members']);
  assert.equal((await call('/api/roles/low/members', 'POST', { userId: 'u2' })).status, 204);
  assert.deepEqual(service.control.roleState().memberships.u2, ['low']);
  assert.equal((await call('/api/roles/low/members/u2', 'DELETE')).status, 204);
  assert.deepEqual(service.control.roleState().memberships.u2, []);
  assert.equal((await call('/api/roles/low/members', 'POST', { userId: 'nobody' })).status, 400);
});

test('role groups: created, renamed, kept from cycles, and deleted with their roles and subgroups moved up', async () => {
  const created = await call('/api/role-groups', 'POST', {
    name: 'Fire',
    parentId: 'units',
    position: 2,
  });
  assert.equal(created.status, 200);
  assert.equal((await call('/api/role-groups/field', 'PUT', { parentId: created.body.id })).status, 400);
  assert.equal(
    (
      await call('/api/role-groups/units', 'PUT', {
        name: 'Unidades',
        mapTeams: ['police'],
      })
    ).status,
    204,
  );
  assert.equal((await call('/api/role-groups/units', 'PUT', { mapTeams: ['navy'] })).status, 400);

  assert.equal((await call('/api/role-groups/field', 'DELETE')).status, 204);
  const { groups, roles } = service.control.roleState();
  assert.deepEqual(
    groups.map(({ id, parentId }) => [id, parentId]),
    [
      ['units', null],
      [created.body.id, 'units'],
    ],
  );
  assert.equal(roles.find((entry) => entry.id === 'grouped').groupId, null);

  service.control.setUserRoles('u1', []);
  assert.equal((await call('/api/role-groups', 'POST', { name: 'Nope' })).status, 403);
});

test('a member signed in as an owner by their own flag edits every role and group; the same member without it cannot', async () => {
  const edits = [
    ['PUT', '/api/roles/boss', { name: 'Jefa' }],
    ['POST', '/api/roles/low/members', { userId: 'u2' }],
    ['POST', '/api/role-groups', { name: 'Fire' }],
    ['DELETE', '/api/roles/boss', undefined],
  ];
  service.control.setUserRoles('u1', []);
  for (const [owner, status] of [
    [false, 403],
    [true, 204],
  ]) {
    token = service.control.setMember({ id: 'u1', name: 'Ana', bypass: owner });
    for (const [method, route, body] of edits) {
      const answer = await call(route, method, body);
      assert.equal(answer.status === 200 ? 204 : answer.status, status, `owner ${owner}: ${method} ${route}`);
    }
  }
  assert.equal(
    service.control.roleState().roles.find((entry) => entry.id === 'boss'),
    undefined,
  );
});
