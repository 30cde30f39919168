// From an XTest press of V, with another window focused, to the microphone track enabled in the main page,
// beside the same presses' "global-key" arrival in the page, in one run. A plain XInput2 client on the same
// display (the reference) marks when the X server delivered each press; both page times are counted from there.
// The member is signed in to the fake service, in push-to-talk mode, in a memory room with a sound server's
// monitor as the microphone.
// Run after a release build: node test/bench/push_to_talk.mjs [presses]
import { spawn } from 'node:child_process';
import { channelRecord } from '../service/routes/channels.mjs';
import { startService } from '../service/service.mjs';
import {
  noteTrackSwitches,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
  windowNamed,
} from '../e2e/harness.mjs';
import { percentiles, startReference } from './keyReference.mjs';

const presses = Number(process.argv[2] ?? 200);
const V = 55;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Bounded waits: a step that does not happen within 10 s ends the run.
async function until(check, what) {
  const deadline = Date.now() + 10_000;
  while (!(await check())) {
    if (Date.now() > deadline) throw new Error('still not: ' + what);
    await sleep(5);
  }
}

const sound = await startSoundServer({ sinks: ['speakers'], monitorInputs: ['speakers'] });
const service = await startService();
service.control.setChannels([], [channelRecord({ id: 'dispatch', name: 'Dispatch' })]);
const token = service.control.setMember({ id: 'u1', name: 'Ana' });
const display = await startDisplay();
const env = { ...process.env, DISPLAY: display.display };
const helpers = [spawn('openbox', [], { env, stdio: 'ignore' })];
const app = await startCorvaneAgainst(service, display.display, { PULSE_SERVER: sound.server });
helpers.push(spawn('xmessage', ['-title', 'game-window', 'the game'], { env, stdio: 'ignore' }));
const reference = await startReference(display.display);
const xdotool = spawn('xdotool', ['-'], { env, stdio: ['pipe', 'ignore', 'ignore'] });
try {
  const page = await app.pageOf('main');
  await page.waitForSelector('[data-view="main"]');
  await page.evaluate((token) => {
    localStorage.setItem('tolvo.session-token', token);
    localStorage.setItem('tolvo-mic-consent', '1');
    localStorage.setItem('tolvo-input-mode', 'ptt');
  }, token);
  await page.reload();
  await page.click('#channel-item-dispatch');
  await until(
    () => page.evaluate(() => globalThis.corvaneMemoryRooms?.channelRoom()?.state() === 'connected'),
    'the room connects',
  );
  await until(
    () =>
      page.evaluate(() =>
        window.__NIMBRA_INTERNALS__.invoke('global_keys_status', {}).then((status) => status.state === 'ok'),
      ),
    'the global keys listen',
  );
  // The page notes when V arrives and when an audio track is switched on or off.
  await page.evaluate(() => {
    const now = () => performance.timeOrigin + performance.now();
    window.arrivals = [];
    window.__NIMBRA_INTERNALS__.listen('global-key', (event) => {
      if (event.payload.code === 'KeyV' && event.payload.down) window.arrivals.push(now());
    });
  });
  await page.evaluate(noteTrackSwitches);
  const gameWindow = await windowNamed(display.display, '^game-window$');
  xdotool.stdin.write(`windowactivate --sync ${gameWindow}\n`);
  await sleep(500);

  // The first press publishes the microphone, a step that later presses do not take: it is not counted.
  const sending = () =>
    page.evaluate(() => {
      const track = globalThis.corvaneMemoryRooms.channelRoom().sentTrack();
      return track !== null && track.enabled;
    });
  xdotool.stdin.write('keydown v\n');
  await until(sending, 'the microphone is published');
  xdotool.stdin.write('keyup v\n');
  await until(async () => !(await sending()), 'the microphone closes');
  await page.evaluate(() => {
    window.arrivals.length = 0;
    window.trackSwitches.length = 0;
  });
  reference.presses.length = 0;

  const micOn = () => page.evaluate(() => window.trackSwitches.filter((entry) => entry.on).length);
  const micOff = () => page.evaluate(() => window.trackSwitches.filter((entry) => !entry.on).length);
  for (let i = 0; i < presses; i++) {
    xdotool.stdin.write('keydown v\n');
    await until(async () => (await micOn()) > i, 'the microphone opens');
    xdotool.stdin.write('keyup v\n');
    await until(async () => (await micOff()) > i, 'the microphone closes');
  }
  const { arrivals, switches } = await page.evaluate(() => ({
    arrivals: window.arrivals,
    switches: window.trackSwitches,
  }));
  const seen = reference.presses.filter((press) => press.x11 === V).map((press) => press.at);
  const enabledAt = switches.filter((entry) => entry.on).map((entry) => entry.at);
  if (arrivals.length !== presses || enabledAt.length !== presses || seen.length < presses) {
    throw new Error(
      `${presses} presses: ${arrivals.length} arrivals, ${enabledAt.length} enables, ${seen.length} seen`,
    );
  }
  const event = percentiles(arrivals.map((at, i) => at - seen[i]));
  const enabled = percentiles(enabledAt.map((at, i) => at - seen[i]));
  console.log(
    JSON.stringify({
      presses,
      global_key_event: event,
      microphone_enabled: enabled,
      p99_gap_ms: +(enabled.p99_ms - event.p99_ms).toFixed(2),
    }),
  );
} finally {
  xdotool.stdin.end();
  reference.stop();
  await app.stop();
  for (const helper of helpers) helper.kill('SIGTERM');
  display.stop();
  await service.stop();
  sound.stop();
}
