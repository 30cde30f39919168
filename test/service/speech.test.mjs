// The speech folder: files of the folder the service was given, and nothing else.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { startService } from './service.mjs';

const root = mkdtempSync(path.join(os.tmpdir(), 'corvane-speech-'));
const folder = path.join(root, 'speech');
let service;
let bare;
before(async () => {
  mkdirSync(folder);
  writeFileSync(path.join(folder, 'model.tar.gz'), Buffer.from([0x1f, 0x8b, 1, 2, 3]));
  writeFileSync(path.join(root, 'secret.txt'), 'outside');
  service = await startService({ speechFolder: folder });
  bare = await startService();
});
after(async () => {
  await service?.stop();
  await bare?.stop();
  rmSync(root, { recursive: true, force: true });
});

test('serves a file of the speech folder as it is, with CORS for the app', async () => {
  const response = await fetch(service.origin + '/speech/model.tar.gz', {
    headers: { origin: 'app://localhost' },
  });
  assert.equal(response.status, 200);
  assert.equal(response.headers.get('access-control-allow-origin'), 'app://localhost');
  assert.deepEqual([...new Uint8Array(await response.arrayBuffer())], [0x1f, 0x8b, 1, 2, 3]);
});

test('answers 404 for a missing file, a name that leaves the folder, and on a service without a folder', async () => {
  for (const [origin, route] of [
    [service.origin, '/speech/vosk-model-small-es-0.42.tar.gz'],
    [service.origin, '/speech/..%2Fsecret.txt'],
    [service.origin, '/speech/..'],
    [service.origin, '/speech/%2E%2E'],
    [service.origin, '/speech/..%5Csecret.txt'],
    [bare.origin, '/speech/model.tar.gz'],
  ]) {
    const response = await fetch(origin + route);
    assert.equal(response.status, 404, route);
    await response.arrayBuffer();
  }
});
