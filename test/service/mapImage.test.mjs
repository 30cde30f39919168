// The fake map picture: the meta document with each style's hash, one PNG of its own colour per style, changed
// and broken pictures, request counts.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { startService } from './service.mjs';

const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
let service;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => service.control.reset());

const get = async (path) => {
  const response = await fetch(service.origin + path, { headers: { origin: 'app://localhost' } });
  return {
    status: response.status,
    type: response.headers.get('content-type'),
    bytes: Buffer.from(await response.arrayBuffer()),
  };
};
const meta = async () => JSON.parse((await get('/api/map/image/meta')).bytes);

test('answers a hash per style and a different PNG for each style', async () => {
  const hashes = await meta();
  assert.equal(typeof hashes.plain.hash, 'string');
  assert.notEqual(hashes.plain.hash, hashes.postals.hash);
  const plain = await get('/api/map/image?style=plain&h=' + encodeURIComponent(hashes.plain.hash));
  const postals = await get('/api/map/image?style=postals');
  assert.equal(plain.type, 'image/png');
  assert.deepEqual(plain.bytes.subarray(0, 8), PNG_SIGNATURE);
  assert.notDeepEqual(plain.bytes, postals.bytes);
  assert.equal((await get('/api/map/image?style=satellite')).status, 404);
  assert.deepEqual(service.control.mapImageRequests(), {
    meta: 1,
    plain: 1,
    postals: 1,
    hashes: [hashes.plain.hash, null],
  });
});

test('changes a style picture and hash, and answers bytes that are no picture when broken', async () => {
  const before = (await get('/api/map/image?style=plain')).bytes;
  service.control.setMapImage('plain', [255, 0, 0], 'red&#1');
  assert.equal((await meta()).plain.hash, 'red&#1');
  const red = (await get('/api/map/image?style=plain')).bytes;
  assert.notDeepEqual(red, before);
  assert.equal(service.control.mapImageBase64('plain'), red.toString('base64'));
  service.control.breakMapImage('plain');
  assert.notDeepEqual((await get('/api/map/image?style=plain')).bytes.subarray(0, 8), PNG_SIGNATURE);
  service.control.breakMapImage('plain', false);
  assert.deepEqual((await get('/api/map/image?style=plain')).bytes, red);
});
