// The update manifests and packages: what the test offers, where the package fields sit, the broken first
// endpoint, an offer good for one download, packages with and without a length, and the recorded headers.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { startService } from './service.mjs';

let service;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => service.control.reset());

const first = '/updater/linux/x86_64/latest.json';
const second = '/updater/latest.json';
const get = (path, headers = {}) => fetch(service.origin + path, { headers });

test('offers the manifest on both endpoints, with the package fields where asked', async () => {
  assert.equal((await get(first)).status, 404);
  service.control.offerUpdate({ version: '0.58.0', url: 'u', signature: 's' });
  assert.deepEqual((await (await get(first)).json()).platforms, {
    'linux-x86_64': { url: 'u', signature: 's' },
  });
  service.control.offerUpdate({
    version: '0.58.0',
    url: 'u',
    signature: 's',
    placement: 'top',
    brokenFirst: true,
  });
  assert.equal(await (await get(first)).text(), '{"version": ');
  const top = await (await get(second)).json();
  assert.deepEqual([top.version, top.url, top.signature, top.platforms], ['0.58.0', 'u', 's', undefined]);
});

test('serves packages with and without a length, ends a one-time offer and records every header', async () => {
  const bytes = Buffer.alloc(200_000, 7);
  service.control.addUpdatePackage('with', { base64: bytes.toString('base64') });
  service.control.addUpdatePackage('without', { base64: bytes.toString('base64'), withLength: false });
  service.control.offerUpdate({ version: '0.58.0', url: 'u', signature: 's', once: true });
  const withLength = await get('/updates/packages/with', { authorization: 'Bearer t' });
  assert.equal(withLength.headers.get('content-length'), '200000');
  assert.deepEqual(Buffer.from(await withLength.arrayBuffer()), bytes);
  const withoutLength = await get('/updates/packages/without');
  assert.equal(withoutLength.headers.get('content-length'), null);
  assert.deepEqual(Buffer.from(await withoutLength.arrayBuffer()), bytes);
  assert.equal((await (await get(second)).json()).version, '0.57.0');
  assert.deepEqual(service.control.updateRequests(), [
    { path: '/updates/packages/with', authorization: 'Bearer t' },
    { path: '/updates/packages/without', authorization: null },
    { path: second, authorization: null },
  ]);
});
