// The speech trigger in the desktop window with the real speech engine under the page's security policy:
// no speech model can be had here, so it is tried against a missing archive and a broken one, each of
// which must end in the trigger's error with the engine's own text, never a refusal of the policy, and
// with the microphone and the engine's worker given back.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { eventually, startCorvaneAgainst, startDisplay, startSoundServer, startSuiteService } from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const ARCHIVE = 'vosk-model-small-es-0.42.tar.gz';
const speechFolder = mkdtempSync(path.join(os.tmpdir(), 'corvane-speech-'));
let sound;
let service;
let display;
let app;
let page;

const desk = (name, ...args) =>
  page.evaluate(([name, args]) => window.voiceClipsDesk[name](...args), [name, args]);
const untilStatus = (status) =>
  page.waitForFunction((status) => window.voiceClipsDesk.status() === status, status, { timeout: 120_000 });
// The streams the sound server is recording for a program: a microphone held open shows here.
const recordingStreams = () =>
  spawnSync('pactl', ['list', 'short', 'source-outputs'], { env: sound.tools }).stdout.toString().trim();

before(async () => {
  const bundle = await buildTestBundle(path.join(here, 'voiceClipsDesk/desk.tsx'), 'voiceClipsDesk');
  sound = await startSoundServer();
  service = await startSuiteService({ speechFolder });
  display = await startDisplay();
  app = await startCorvaneAgainst(service, display.display, { PULSE_SERVER: sound.server });
  page = await app.pageOf('main');
  await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
  await page.evaluate(bundle);
});
after(async () => {
  await app?.stop();
  await display?.stop();
  await service?.stop();
  sound?.stop();
  rmSync(speechFolder, { recursive: true, force: true });
});

// Starts the trigger by recording, waits for its end in "error", and stops recording again.
async function triggerFails() {
  // The engine's worker ends within a bounded time, or the wait answers false.
  const workerEnded = new Promise((resolve) => {
    const timer = setTimeout(() => resolve(false), 60_000);
    page.once('worker', (worker) =>
      worker.once('close', () => {
        clearTimeout(timer);
        resolve(true);
      }),
    );
  });
  await desk('record', true);
  await untilStatus('error');
  await desk('record', false);
  const { logged, refusals } = await desk('report');
  return { logged, refusals, workerEnded };
}

test('a missing archive ends the trigger in an error with the download status, and frees everything', async () => {
  const { logged, refusals, workerEnded } = await triggerFails();
  assert.deepEqual(logged, ["voice clip: couldn't start listening | HTTP error! status: 404"]);
  assert.deepEqual(refusals, []);
  assert.equal(await workerEnded, true);
  assert.equal(recordingStreams(), '');
  assert.equal(await desk('status'), 'idle');
});

test('a broken archive ends the trigger in an error of the engine, tried again on the next recording', async () => {
  writeFileSync(
    path.join(speechFolder, ARCHIVE),
    Buffer.from('this is no gzip archive, only text'.repeat(64)),
  );
  const { logged, refusals, workerEnded } = await triggerFails();
  // The engine's worker fails its extraction without a text of its own.
  assert.deepEqual(logged, [
    "voice clip: couldn't start listening | HTTP error! status: 404",
    "voice clip: couldn't start listening | speech model error",
  ]);
  assert.deepEqual(refusals, []);
  assert.equal(await workerEnded, true);
  assert.equal(recordingStreams(), '');
  await desk('disable');
  await eventually(async () => (await desk('status')) === 'off', 'the trigger off');
});
