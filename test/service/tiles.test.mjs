// The fake tiles host: meta.json and one WebP image per present tile, each its own colour; failures queued for
// the next requests of a path; slowed tile answers; request counts.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { startService } from './service.mjs';

const META = { grid: { 0: 1, 1: 2 }, present: { 0: '1', 1: '0110' } };
let service;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  service.control.makeTileSet('summer', META);
});

const get = async (path) => {
  const response = await fetch(service.origin + path, {
    headers: { origin: 'app://localhost' },
  });
  return {
    status: response.status,
    type: response.headers.get('content-type'),
    bytes: Buffer.from(await response.arrayBuffer()),
  };
};

test('serves meta.json and a WebP image per present tile, and 404 for the others', async () => {
  assert.deepEqual(JSON.parse((await get('/map-tiles/summer/meta.json')).bytes), META);
  const first = await get('/map-tiles/summer/z1/1_0.webp');
  const second = await get('/map-tiles/summer/z1/0_1.webp');
  assert.equal(first.type, 'image/webp');
  assert.equal(first.bytes.subarray(8, 12).toString(), 'WEBP');
  assert.deepEqual(first.bytes, service.control.tileBytes('summer', 1, 1, 0));
  assert.notDeepEqual(first.bytes, second.bytes);
  for (const path of [
    '/map-tiles/summer/z1/0_0.webp',
    '/map-tiles/fall2026/meta.json',
    '/map-tiles/summer/z9/0_0.webp',
  ]) {
    assert.equal((await get(path)).status, 404, path);
  }
});

test('answers a queued status for the next requests of a path, and counts them', async () => {
  const path = '/map-tiles/summer/z0/0_0.webp';
  service.control.failTileRequests(path, 500, 2);
  const statuses = [];
  for (let i = 0; i < 3; i++) statuses.push((await get(path)).status);
  assert.deepEqual(statuses, [500, 500, 200]);
  assert.equal(service.control.tileRequests()[path], 3);
});

test('slows every tile answer', async () => {
  service.control.slowTiles(300);
  const started = performance.now();
  await get('/map-tiles/summer/z0/0_0.webp');
  assert.ok(performance.now() - started >= 300);
});
