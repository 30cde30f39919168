// The fake service's owner routes: every /api/admin route refuses members without the owner's right, the app
// block reaches the access answer, the store version is kept trimmed and read by everyone, the bodycam quality
// overrides the stream configuration until reset, and capturers are resolved from usernames.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { after, before, beforeEach, test } from 'node:test';
import { callService } from './serviceCall.mjs';
import { startService } from './service.mjs';

let service;
let owner;
let member;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  owner = service.control.addMember({ id: 'u1', name: 'Ana', bypass: true });
  member = service.control.addMember({ id: 'u2', name: 'Bea', isAdmin: true });
});
const asOwner = (method, path, body) => callService(service.origin, owner, method, path, body);

test('every /api/admin route of the service refuses a member without the owner right', async () => {
  const folder = new URL('./routes/', import.meta.url);
  const files = readdirSync(folder).filter((name) => name.endsWith('.mjs'));
  const routes = (await Promise.all(files.map((name) => import(new URL(name, folder).href))))
    .flatMap((area) => area.routes ?? [])
    .filter((route) => route.path.startsWith('/api/admin'));
  assert.ok(routes.some((route) => route.path === '/api/admin/backups/:name/restore'));
  for (const route of routes) {
    const path = route.path.replace(/:\w+/g, 'x');
    const body =
      route.method === 'GET' ? undefined : path.endsWith('/restore') ? { confirm: 'OQXGRWTTY' } : {};
    const { status } = await callService(service.origin, member, route.method, path, body);
    assert.equal(status, 403, `${route.method} ${route.path}`);
  }
});

test('the app block is what the access answer reports', async () => {
  assert.deepEqual((await asOwner('POST', '/api/admin/app-block', { blocked: true })).body, {
    blocked: true,
  });
  assert.equal((await callService(service.origin, member, 'GET', '/access')).body.appBlocked, true);
  assert.deepEqual((await asOwner('GET', '/api/admin/app-block')).body, { blocked: true });
  assert.equal((await asOwner('POST', '/api/admin/app-block', { blocked: 'yes' })).status, 400);
});

test('the store version is kept trimmed, empty as none, and read by every member', async () => {
  assert.deepEqual((await asOwner('POST', '/api/admin/store-version', { version: ' 0.45.0 ' })).body, {
    version: '0.45.0',
  });
  assert.deepEqual((await callService(service.origin, member, 'GET', '/api/store-version')).body, {
    version: '0.45.0',
  });
  assert.deepEqual((await asOwner('POST', '/api/admin/store-version', { version: '  ' })).body, {
    version: null,
  });
});

test('the bodycam quality overrides the stream configuration until it is reset', async () => {
  const saved = await asOwner('PUT', '/api/admin/bodycam-quality', {
    height: 480,
    fps: 24,
    bitrateKbps: 900,
  });
  assert.deepEqual(saved.body, { config: { height: 480, fps: 24, maxBitrate: 900_000 }, custom: true });
  const streamed = await callService(service.origin, member, 'GET', '/api/bodycam/config');
  assert.deepEqual(streamed.body.config, { width: 854, height: 480, fps: 24, maxBitrate: 900_000 });
  const bad = await asOwner('PUT', '/api/admin/bodycam-quality', { height: 480, fps: 24, bitrateKbps: 10 });
  assert.equal(bad.status, 400);
  assert.deepEqual((await asOwner('DELETE', '/api/admin/bodycam-quality')).body, {
    config: { height: 720, fps: 30, maxBitrate: 2_500_000 },
    custom: false,
  });
});

test('capturers are kept by id, usernames resolved ignoring case, unknown names refused', async () => {
  service.control.setRobloxUsers([{ id: '77', username: 'AnaRP', displayName: 'Ana' }]);
  const saved = await asOwner('PUT', '/api/admin/map/capturers', { robloxIds: ['anarp', '123'] });
  assert.deepEqual(saved.body, {
    robloxIds: ['77', '123'],
    users: [{ id: '77', username: 'AnaRP', displayName: 'Ana' }, { id: '123' }],
  });
  const unknown = await asOwner('PUT', '/api/admin/map/capturers', { robloxIds: ['77', 'Nobody'] });
  assert.deepEqual(unknown, {
    status: 400,
    body: { code: 'unknown-users', error: 'Unknown Roblox user: Nobody' },
  });
  assert.deepEqual((await asOwner('GET', '/api/admin/map/capturers')).body.robloxIds, ['77', '123']);
});

test('the location backup switch answers its statistics', async () => {
  service.control.setLocationBackup({ cached: 12, pending: 3, backingOff: true });
  assert.deepEqual((await asOwner('PUT', '/api/admin/location-backup', { enabled: true })).body, {
    enabled: true,
    cached: 12,
    pending: 3,
    backingOff: true,
  });
});
