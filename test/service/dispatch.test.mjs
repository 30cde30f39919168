// The fake service's vehicle list and locator switch.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { startService } from './service.mjs';

let service;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => service.control.reset());

const call = (route, token, method = 'GET') =>
  fetch(service.origin + route, { method, headers: { authorization: 'Bearer ' + token } });

test('the vehicle list is the fixture until a test sets another, of whatever shape', async () => {
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  const fixture = await (await call('/api/vehicles', token)).json();
  assert.ok(fixture.some((vehicle) => vehicle.plate === 'ABC' && vehicle.name === 'Falcon Interceptor'));
  service.control.setVehicles({ not: 'a list' });
  assert.deepEqual(await (await call('/api/vehicles', token)).json(), { not: 'a list' });
});

test("the locator flips each member's own switch, and answers a refusal as set", async () => {
  const ana = service.control.addMember({ id: 'u1', name: 'Ana' });
  const bea = service.control.addMember({ id: 'u2', name: 'Bea' });
  const toggle = async (token) => (await call('/api/localizador', token, 'POST')).json();
  assert.deepEqual(await toggle(ana), { enabled: true });
  assert.deepEqual(await toggle(bea), { enabled: true });
  assert.deepEqual(await toggle(ana), { enabled: false });

  service.control.refuse('POST', '/api/localizador', 429, { code: 'cooldown', retryAfter: 12.2 });
  const refused = await call('/api/localizador', ana, 'POST');
  assert.equal(refused.status, 429);
  assert.deepEqual(await refused.json(), { code: 'cooldown', retryAfter: 12.2 });
});

test('the vehicle pictures: a PNG for a known model, 404 for others, each request counted', async () => {
  const picture = await fetch(service.origin + '/Vehicle%20Data/Falcon%20Interceptor/small.png');
  assert.equal(picture.status, 200);
  assert.equal(picture.headers.get('content-type'), 'image/png');
  assert.deepEqual([...new Uint8Array(await picture.arrayBuffer()).slice(1, 4)], [...Buffer.from('PNG')]);
  assert.equal((await fetch(service.origin + '/Vehicle%20Data/Rusty%20Wagon/small.png')).status, 404);
  assert.deepEqual(service.control.vehiclePictureRequests(), { 'Falcon Interceptor': 1, 'Rusty Wagon': 1 });
});
