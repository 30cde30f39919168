// The device store and the sound player in the desktop window, on a sound server of the test's own
// with two sinks: what the microphone test hears, and which sink the sounds land on.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { corvaneBinary, startApp, startDisplay, startSoundServer } from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-tones-'));
let sound;
let display;
let app;
let page;

// A 1 kHz tone made with ffmpeg, as a file of `seconds`.
function makeTone(name, seconds) {
  const file = path.join(folder, name);
  const made = spawnSync(
    'ffmpeg',
    ['-loglevel', 'error', '-f', 'lavfi', '-i', `sine=frequency=1000:duration=${seconds}`, '-ac', '1', file],
    { timeout: 60_000 },
  );
  assert.equal(made.status, 0, String(made.stderr));
  return file;
}

before(async () => {
  const desk = await buildTestBundle(path.join(here, 'audioDesk/desk.ts'), 'audioDesk');
  sound = await startSoundServer({ sinks: ['speakers', 'headset'], monitorInputs: ['speakers'] });
  display = await startDisplay();
  app = await startApp({
    binary: corvaneBinary,
    display: display.display,
    env: { PULSE_SERVER: sound.server },
  });
  page = await app.pageOf('main');
  await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
  await page.evaluate(() => localStorage.setItem('tolvo-mic-consent', '1'));
  await page.evaluate(desk);
  await page.waitForFunction(() => window.audioDesk.ready(), null, { timeout: 60_000 });
});

after(async () => {
  await app?.stop();
  await display?.stop();
  sound?.stop();
  rmSync(folder, { recursive: true, force: true });
});

const desk = (name, ...args) =>
  page.evaluate(([name, args]) => window.audioDesk[name](...args), [name, args]);

test('the microphone test hears a tone on its input and nothing from silence', async () => {
  // The chosen input hears what the speakers play, which is nothing until the tone plays.
  const input = await desk('inputNamed', 'speakers-input');
  assert.ok(input, 'the input is listed');
  await desk('selectInput', input);
  const tone = makeTone('tone.wav', 30);
  await desk('startMicTest');
  await page.waitForFunction(() => window.audioDesk.isTesting());
  assert.equal(await desk('highestLevel', 60), 0);

  const playing = sound.run('paplay', ['--device=speakers', tone]);
  try {
    await page.waitForFunction(() => window.audioDesk.micLevel() > 0.05, null, { timeout: 60_000 });
  } finally {
    playing.stop();
    await desk('stopMicTest');
  }
  assert.equal(await desk('micLevel'), 0);
});

test('the output test and a sound land on the chosen sink only', async () => {
  const headset = await desk('outputNamed', 'headset');
  assert.ok(headset, 'the headset is listed');
  await desk('selectOutput', headset);
  const beep = 'data:audio/wav;base64,' + readFileSync(makeTone('beep.wav', 0.3)).toString('base64');

  for (const play of [() => desk('startOutputTest'), () => desk('playSfx', beep)]) {
    const speakers = sound.record('speakers');
    const chosen = sound.record('headset');
    try {
      await play();
      await chosen.sound();
      // The output test ends on its own; the sound is over once the chosen sink has carried it.
      await page.waitForFunction(() => !window.audioDesk.isTestingOutput(), null, { timeout: 60_000 });
      assert.equal(speakers.heard(), false);
    } finally {
      speakers.stop();
      chosen.stop();
    }
  }
});

test("the system's default microphone and speaker are named after the sound server's default devices", async () => {
  // The store's lists as it read them at its start: the defaults carry a name, none the store's stand-in.
  const labels = await page.evaluate(() =>
    [...window.audioDesk.inputLabels(), ...window.audioDesk.outputLabels()].join('\n'),
  );
  assert.doesNotMatch(labels, /Microphone \(|Speaker \(/);
  assert.match(labels, /^Default - /m);

  for (const [what, name] of [
    ['set-default-source', 'speakers-input'],
    ['set-default-sink', 'headset'],
  ]) {
    const set = spawnSync('pactl', ['--server', sound.server, what, name], { timeout: 60_000 });
    assert.equal(set.status, 0, String(set.stderr));
  }
  const defaults = await page.evaluate(async () =>
    (await navigator.mediaDevices.enumerateDevices())
      .filter((device) => device.deviceId === 'default')
      .map((device) => [device.kind, device.label]),
  );
  assert.deepEqual(defaults, [
    ['audioinput', 'Default - speakers-input'],
    ['audiooutput', 'Default - headset'],
  ]);
});
