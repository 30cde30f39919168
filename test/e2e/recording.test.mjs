// The recorder's files where members watch and edit them: a finished
// recording plays and seeks in Chromium's <video> and reads in mediabunny,
// the library of the clip editor.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { ALL_FORMATS, EncodedPacketSink, FilePathSource, Input } from 'mediabunny';
import { startBrowser } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const recordSample = path.join(root, 'build/asan/host/recording/record_sample');
const seconds = 4;
let folder;
let video;

before(() => {
  folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-recording-'));
  const part = execFileSync(recordSample, [folder, String(seconds)], { encoding: 'utf8' }).trim();
  video = part.replace(/\.part$/, '');
  writeFileSync(path.join(folder, 'index.html'), '<!doctype html><title>player</title><body></body>');
});

after(() => rmSync(folder, { recursive: true, force: true }));

test('a finished recording seeks to its middle in Chromium', async () => {
  const browser = await startBrowser({ folder });
  try {
    const page = await browser.context.newPage();
    await page.goto(`${browser.origin}/index.html`);
    const played = await page.evaluate(async (name) => {
      const player = document.createElement('video');
      player.muted = true;
      document.body.append(player);
      const next = (event) =>
        new Promise((resolve, reject) => {
          player.addEventListener(event, resolve, { once: true });
          player.addEventListener('error', () => reject(new Error(`media error ${player.error?.code}`)), {
            once: true,
          });
        });
      player.src = URL.createObjectURL(await (await fetch(name)).blob());
      await next('loadedmetadata');
      const duration = player.duration;
      player.currentTime = duration / 2;
      await next('seeked');
      return { duration, at: player.currentTime, ready: player.readyState, width: player.videoWidth };
    }, path.basename(video));
    assert.ok(Math.abs(played.duration - seconds) < 0.1, `duration ${played.duration}`);
    assert.ok(Math.abs(played.at - seconds / 2) < 0.1, `seeked to ${played.at}`);
    // HAVE_CURRENT_DATA or more: the picture at the middle is decoded.
    assert.ok(played.ready >= 2, `ready state ${played.ready}`);
    assert.equal(played.width, 320);
    assert.deepEqual(browser.errorsOf(page), []);
  } finally {
    await browser.stop();
  }
});

test('mediabunny reads every track of a finished recording and finds a keyframe within the second before its middle', async () => {
  const input = new Input({ formats: ALL_FORMATS, source: new FilePathSource(video) });
  assert.ok(Math.abs((await input.computeDuration()) - seconds) < 0.1);
  const tracks = await input.getTracks();
  assert.deepEqual(
    tracks.map((track) => `${track.type} ${track.codec}`),
    ['video avc', 'audio aac', 'audio aac', 'audio aac'],
  );
  const middle = seconds / 2;
  const key = await new EncodedPacketSink(tracks[0]).getKeyPacket(middle);
  // A keyframe starts at least every second, whatever the frame rate.
  assert.ok(key.timestamp <= middle && middle - key.timestamp <= 1, `keyframe at ${key.timestamp}`);
  let audioPackets = 0;
  for await (const packet of new EncodedPacketSink(tracks[1]).packets())
    audioPackets += packet.duration > 0 ? 1 : 0;
  assert.ok(audioPackets >= (seconds * 48000) / 1024 - 1, `${audioPackets} audio packets`);
});
