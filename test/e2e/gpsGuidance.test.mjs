// Spoken GPS guidance in the desktop window, with its sound on a PulseAudio null sink: a destination from the
// overlay's "navigate" command, then the fake service's map feed drives the member's own position along the
// fake road network at 30 km/h with irregular gaps of one to three seconds. The event bus carries "overlay:gps"
// with the route active, the left turn ahead and then the arrival; the voice pack's clips, a tone of its own pitch
// per phrase, play one after another, and a recording of the sink's monitor holds their tones in order.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { toneClips, toneFrequency, writeGpsVoicePack } from '../service/gpsVoicePack.mjs';
import {
  desktopPlace,
  eventually as eventuallyWithin,
  openSignedIn,
  QUIET_MAP,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
  startSuiteService,
} from './harness.mjs';

// The phrases said on the way, in order, and others guidance could say instead, each with a tone of its own.
const SAID = ['turn.100.left.', 'road:Avenida Central', 'turn.0.left.', 'arrive.soon', 'arrive.now'];
const PHRASES = [...SAID, 'recalculating', 'turn.200.left.', 'turn.300.left.', 'route.changed'];
// East along Calle Norte, south down the one-way Calle Única, left onto Avenida Central (map px, 0.628 m each).
const DRIVE = [
  [10, 0],
  [200, 0],
  [200, 100],
  [300, 100],
];
const DESTINATION = { x: 300, y: 100, label: 'Taller' };
const SPEED_PX_PER_S = 30 / 3.6 / 0.628;
const RATE = 16_000;
const MAX_DROPOUT_WINDOWS = 4;

const running = {};
const speech = mkdtempSync(path.join(os.tmpdir(), 'corvane-gps-voice-'));
const eventually = (check, what) =>
  eventuallyWithin(check, what, { within: 60_000, detail: () => running.app.output() });

before(async () => {
  await writeGpsVoicePack(speech, { lang: 'en', phrases: PHRASES, clipOf: toneClips() });
  running.sound = await startSoundServer({ sinks: ['speakers'] });
  running.service = await startSuiteService({ speechFolder: speech });
  running.display = await startDisplay();
  running.app = await startCorvaneAgainst(running.service, running.display.display, {
    PULSE_SERVER: running.sound.server,
  });
});

after(async () => {
  await running.app?.stop();
  await running.display?.stop();
  await running.service?.stop();
  running.sound?.stop();
  rmSync(speech, { recursive: true, force: true });
});

/** Positions along `line` at `pxPerS`, a fix after each gap of 1 to 3 s, from a fixed seed. */
function drivePlan(line, pxPerS) {
  const legs = line
    .slice(1)
    .map((to, i) => ({ from: line[i], to, length: Math.hypot(to[0] - line[i][0], to[1] - line[i][1]) }));
  const total = legs.reduce((sum, leg) => sum + leg.length, 0);
  const at = (s) => {
    for (const leg of legs) {
      if (s <= leg.length) {
        const f = s / leg.length;
        return {
          x: leg.from[0] + (leg.to[0] - leg.from[0]) * f,
          y: leg.from[1] + (leg.to[1] - leg.from[1]) * f,
        };
      }
      s -= leg.length;
    }
    return { x: line.at(-1)[0], y: line.at(-1)[1] };
  };
  let seed = 17;
  const plan = [{ gapMs: 0, ...at(0) }];
  let s = 0;
  while (s < total) {
    seed = (seed * 48271) % 2147483647;
    const gapMs = 1000 + (seed % 2001);
    s = Math.min(total, s + (pxPerS * gapMs) / 1000);
    plan.push({ gapMs, ...at(s) });
  }
  return plan;
}

/** The phrases whose tones a recording holds, in order: each 40 ms window's strongest tone, in runs of 120 ms or more. */
function heardPhrases(samples) {
  const window = RATE / 25;
  const power = (start, frequency) => {
    // Goertzel's filter for one frequency over one window.
    const k = 2 * Math.cos((2 * Math.PI * frequency) / RATE);
    let s1 = 0;
    let s2 = 0;
    for (let i = start; i < start + window; i++) {
      const s0 = samples[i] + k * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
  };
  const runs = [];
  for (let start = 0; start + window <= samples.length; start += window) {
    let energy = 0;
    for (let i = start; i < start + window; i++) energy += samples[i] * samples[i];
    // A window of silence or noise has no tone: the strongest one must carry most of the window's energy.
    const strengths = PHRASES.map((_, index) => power(start, toneFrequency(index)));
    const best = strengths.indexOf(Math.max(...strengths));
    const tone = energy > window * 300 ** 2 && (2 * strengths[best]) / window > 0.5 * energy ? best : -1;
    if (runs.at(-1)?.tone === tone) runs.at(-1).windows++;
    else runs.push({ tone, windows: 1 });
  }
  // A dropout of the sound under load splits a clip's tone: a gap shorter than the pause between two clips
  // (about half a second here) joins the pieces again.
  const tones = [];
  let gap = Infinity;
  for (const run of runs) {
    if (run.tone < 0) gap = run.windows;
    else if (run.windows >= 3) {
      if (tones.at(-1) !== run.tone || gap > MAX_DROPOUT_WINDOWS) tones.push(run.tone);
      gap = 0;
    }
  }
  return tones.map((tone) => PHRASES[tone]);
}

test('guides along the route with the GPS payload on the event bus, and speaks each prompt in turn', async () => {
  const { control } = running.service;
  const { page, errors } = await openSignedIn(
    running,
    desktopPlace(running),
    { id: 'u1', name: 'Ana' },
    {
      ...QUIET_MAP,
      'tolvo-gps-overlay-enabled': 'true',
      'tolvo-gps-voice': 'true',
      'tolvo-gps-voice-volume': '100',
    },
  );
  await page.evaluate(async () => {
    window.gpsPayloads = [];
    await window.__NIMBRA_INTERNALS__.listen('overlay:gps', (event) =>
      window.gpsPayloads.push(event.payload),
    );
  });
  // The member has clicked in the window, as a member does who starts navigating: the page may play sound.
  await page.locator('[data-view="desktop-layout"]').click({ position: { x: 5, y: 5 } });
  const payloads = () => page.evaluate(() => window.gpsPayloads);
  await eventually(
    () =>
      page.evaluate(() => window.localStorage.getItem('tolvo-gps-voice-file-en') === 'gps-voice-en-1.bin'),
    'the voice pack named by the manifest',
  );

  await page.evaluate(
    (destination) =>
      window.__NIMBRA_INTERNALS__.emit('overlay:gps-command', { type: 'navigate', ...destination }),
    DESTINATION,
  );
  await eventually(
    () => control.received({ userId: 'u1' }).some((frame) => frame.t === 'submap'),
    'navigation to hold the map feed',
  );

  const recorder = running.sound.run('ffmpeg', [
    '-hide_banner',
    '-loglevel',
    'error',
    '-f',
    'pulse',
    '-i',
    'speakers.monitor',
    '-ac',
    '1',
    '-ar',
    String(RATE),
    '-f',
    's16le',
    'pipe:1',
  ]);
  const chunks = [];
  recorder.child.stdout.on('data', (chunk) => chunks.push(chunk));
  // The recording is under way once it delivers sound data (silence).
  await eventually(() => chunks.length > 0, 'the recording to start');

  for (const fix of drivePlan(DRIVE, SPEED_PX_PER_S)) {
    // The drive itself runs in real time: a fix reaches the page after each gap.
    await new Promise((resolve) => setTimeout(resolve, fix.gapMs));
    control.pushMap({ me: { x: fix.x, y: fix.y }, players: [] });
  }
  await eventually(
    async () => (await payloads()).some((payload) => payload.status === 'arrived'),
    'the arrival on the event bus',
  );
  const seen = await payloads();
  const ahead = seen.find((payload) => payload.status === 'active' && payload.next?.type === 'left');
  assert.ok(ahead, 'an active route with the left turn ahead');
  assert.equal(ahead.next.road, 'Avenida Central');
  assert.deepEqual(ahead.dest, DESTINATION);
  assert.deepEqual(ahead.route.points.at(-1), [300, 100]);
  assert.ok(
    seen.indexOf(ahead) < seen.findIndex((payload) => payload.status === 'arrived'),
    'the turn ahead before the arrival',
  );

  const heard = () => {
    const bytes = Buffer.concat(chunks);
    return heardPhrases(new Int16Array(new Uint8Array(bytes.subarray(0, bytes.length & ~1)).buffer));
  };
  await eventually(() => heard().includes('arrive.now'), 'the arrival spoken');
  recorder.stop();
  assert.deepEqual(heard(), SAID);
  assert.deepEqual(errors, []);
});
