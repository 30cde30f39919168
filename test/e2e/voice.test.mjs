// The voice engine in the desktop window over a memory room of the fake service, with a real microphone:
// a sound server's sink monitor fed with tones, and remote voices landing on the sinks.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
  eventually,
  refusingPort,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
  startSuiteService,
} from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-voice-'));
let sound;
let service;
let display;
let app;
let page;

function makeTone(hz) {
  const file = path.join(folder, `tone-${hz}.wav`);
  const made = spawnSync(
    'ffmpeg',
    ['-y', '-loglevel', 'error', '-f', 'lavfi', '-i', `sine=frequency=${hz}:duration=60`, '-ac', '1', file],
    { timeout: 60_000 },
  );
  assert.equal(made.status, 0, String(made.stderr));
  return file;
}

const say = (hz) => sound.run('paplay', ['--device=speakers', makeTone(hz)]);

// Whether the sound server plays the stream of the process `pid`: a tone's paplay may take a while to start on a
// busy machine.
const plays = (pid) =>
  spawnSync('pactl', ['list', 'sink-inputs'], { env: { ...process.env, PULSE_SERVER: sound.server } })
    .stdout.toString()
    .includes(`application.process.id = "${pid}"`);

const desk = (name, ...args) =>
  page.evaluate(([name, args]) => window.voiceDesk[name](...args), [name, args]);
const until = (name, value) =>
  page.waitForFunction(([name, value]) => window.voiceDesk[name]() === value, [name, value], {
    timeout: 60_000,
  });

before(async () => {
  const bundle = await buildTestBundle(path.join(here, 'voiceDesk/desk.tsx'), 'voiceDesk');
  sound = await startSoundServer({
    sinks: ['speakers', 'headset'],
    monitorInputs: ['speakers'],
  });
  service = await startSuiteService({ rooms: 'memory' });
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  display = await startDisplay();
  app = await startCorvaneAgainst(service, display.display, {
    PULSE_SERVER: sound.server,
  });
  page = await app.pageOf('main');
  await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
  await page.evaluate(async (token) => {
    localStorage.setItem('tolvo-mic-consent', '1');
    localStorage.setItem('tolvo.session-token', token);
    localStorage.setItem('tolvo-input-mode', 'ptt');
    // Device names are listed once the page has opened a microphone.
    const probe = await navigator.mediaDevices.getUserMedia({ audio: true });
    probe.getTracks().forEach((track) => track.stop());
  }, token);
  // The sign-in client inside the bundle reads the build's environment, which a test bundle does not carry.
  await page.evaluate(() => (globalThis.process ??= { env: { NODE_ENV: 'production' } }));
  await page.evaluate(bundle);
  await page.waitForFunction(() => window.voiceDesk.ready(), null, {
    timeout: 60_000,
  });
  const input = await desk('inputNamed', 'speakers-input');
  assert.ok(input, 'the monitor input is listed');
  await page.evaluate((id) => localStorage.setItem('tolvo-audio-input-device', id), input);
});

after(async () => {
  await app?.stop();
  await display?.stop();
  await service?.stop();
  sound?.stop();
  rmSync(folder, { recursive: true, force: true });
});

test('a memory-room join sends the real microphone only while push-to-talk holds', async () => {
  await desk('join', 'dispatch');
  assert.equal(await desk('channel'), 'dispatch');
  assert.equal(await desk('sending'), false);
  const tone = say(1000);
  try {
    await desk('hold', true);
    await until('sending', true);
    assert.ok((await desk('sentLevel', 3000)) > 0.05, 'the tone reaches the room');
    await desk('hold', false);
    await until('sending', false);
  } finally {
    tone.stop();
  }
});

test('open microphone: a 1 kHz tone is speaking, silence is not', async () => {
  await desk('setInputMode', 'vad');
  await until('sending', true);
  const tone = say(1000);
  try {
    await until('localSpeaking', true);
  } finally {
    tone.stop();
  }
  await until('localSpeaking', false);
});

test("with the radio effect the room gets the processor's track, in which 100 Hz meters well below 1 kHz", async () => {
  await desk('setRadioEffect', true);
  await until('processorName', 'radio-eq');
  assert.equal(await desk('sendsProcessed'), true);
  // Both tones play together; the effect's high-pass takes most of 100 Hz away, so the room gets far less of it,
  // beside 1 kHz, than the microphone under the effect does.
  const tones = [say(100), say(1000)];
  let levels;
  try {
    for (const tone of tones) await eventually(() => plays(tone.child.pid), 'the tone playing');
    levels = await desk('sentToneLevels', [100, 1000], 1500);
  } finally {
    for (const tone of tones) tone.stop();
  }
  const share = ({ 100: low, 1000: high }) => low / high;
  assert.ok(share(levels.sent) * 1.5 < share(levels.raw), JSON.stringify(levels));
  await desk('setRadioEffect', false);
  await desk('setInputMode', 'ptt');
});

test('a remote voice plays on the selected sink, and above 100 % on the default one', async () => {
  const headset = await desk('outputNamed', 'headset');
  assert.ok(headset, 'the headset is listed');
  await page.evaluate((id) => localStorage.setItem('tolvo-audio-output-device', id), headset);
  let speakers = sound.record('speakers');
  const chosen = sound.record('headset');
  try {
    await desk('addRemoteTone', 'bo', 440);
    await chosen.sound();
    assert.equal(speakers.heard(), false);
    speakers.stop();
    speakers = sound.record('speakers');
    await desk('setParticipantVolume', 'bo', 150);
    await speakers.sound();
  } finally {
    speakers.stop();
    chosen.stop();
  }
  await desk('leave');
});

test('a LiveKit room at an unreachable url ends in "voice.joinFailed" and no channel', async () => {
  // A port where nothing answers.
  service.control.setVoiceUrl('far', `ws://127.0.0.1:${await refusingPort()}`);
  const before = (await desk('toasts')).length;
  await desk('join', 'far');
  assert.equal(await desk('channel'), null);
  assert.deepEqual((await desk('toasts')).slice(before), ['voice.joinFailed']);
});
