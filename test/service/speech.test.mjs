// The speech folder: files of the folder the service was given, and nothing else.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { toneClips, writeGpsVoicePack } from './gpsVoicePack.mjs';
import { startService } from './service.mjs';

const root = mkdtempSync(path.join(os.tmpdir(), 'corvane-speech-'));
const folder = path.join(root, 'speech');
let service;
let bare;
before(async () => {
  mkdirSync(folder);
  writeFileSync(path.join(folder, 'model.tar.gz'), Buffer.from([0x1f, 0x8b, 1, 2, 3]));
  writeFileSync(path.join(root, 'secret.txt'), 'outside');
  await writeGpsVoicePack(folder, {
    lang: 'en',
    phrases: ['arrive.soon', 'arrive.now'],
    clipOf: toneClips(),
  });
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

test('serves the GPS voice manifest as JSON and the pack it names, whose index finds MP3 clips', async () => {
  const manifest = await fetch(service.origin + '/speech/gps-voice.json');
  assert.equal(manifest.headers.get('content-type'), 'application/json');
  const { files } = await manifest.json();
  assert.deepEqual(files, { en: 'gps-voice-en-1.bin' });
  const pack = Buffer.from(await (await fetch(service.origin + '/speech/' + files.en)).arrayBuffer());
  const indexLength = pack.readUInt32LE(0);
  const index = JSON.parse(pack.subarray(4, 4 + indexLength).toString());
  assert.deepEqual(Object.keys(index), ['arrive.soon', 'arrive.now']);
  for (const [offset, length] of Object.values(index)) {
    const clip = pack.subarray(4 + indexLength + offset, 4 + indexLength + offset + length);
    assert.equal(clip.length, length);
    // An MP3 frame begins with eleven set bits (after an ID3 tag, when there is one).
    const frame = clip.subarray(0, 3).toString() === 'ID3' ? clip.subarray(10 + clip.readUInt32BE(6)) : clip;
    assert.ok(frame[0] === 0xff && (frame[1] & 0xe0) === 0xe0, 'an MP3 clip');
  }
});
