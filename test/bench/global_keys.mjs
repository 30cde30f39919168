// From an XTest key press to the "global-key" event in the main page, held
// against a plain XInput2 client on the same display (the reference): the
// reference's arrival ends the X server's share of the way, and the rest is
// the program's own. Both are measured in one run, first on an idle machine,
// then with a busy loop beside it, then with one on every core (a game and its helpers keep a member's cores busy).
// Each line names the load average it was measured at.
// Run after a release build: node test/bench/global_keys.mjs
// One xdotool reads its commands from a pipe, so no sample pays for starting it.
import { spawn } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startApp, startDisplay } from '../e2e/harness.mjs';
import { percentiles, startReference } from './keyReference.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.join(root, 'build/release');
const samples = 500;
// X key codes of B and V, pressed in turn.
const keys = [
  { name: 'b', code: 'KeyB', x11: 56 },
  { name: 'v', code: 'KeyV', x11: 55 },
];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Wall-clock milliseconds with a fraction, the same clock the page and the reference read.
const wallClock = () => performance.timeOrigin + performance.now();

// Every press must have arrived exactly once, in the order sent.
function checkArrivals(where, arrivals, expected) {
  const got = arrivals.map((arrival) => arrival.key);
  if (got.length !== expected.length || got.some((key, i) => key !== expected[i])) {
    throw new Error(`${where}: ${got.length} presses arrived for ${expected.length} sent, or out of order`);
  }
}

async function measure(main, reference, xdotool) {
  await main.evaluate(() => {
    window.arrivals.length = 0;
  });
  reference.presses.length = 0;
  const sent = [];
  for (let i = 0; i < samples; i++) {
    const key = keys[i % 2];
    sent.push(wallClock());
    xdotool.stdin.write(`keydown ${key.name}\nkeyup ${key.name}\n`);
    await sleep(30);
  }
  // Bounded: what has not come after 5 s is reported as missing.
  const deadline = Date.now() + 5000;
  let page = [];
  while (Date.now() < deadline) {
    page = await main.evaluate(() => window.arrivals);
    if (page.length >= samples && reference.presses.length >= samples) break;
    await sleep(100);
  }
  await sleep(300);
  page = await main.evaluate(() => window.arrivals);
  const expected = sent.map((_, i) => keys[i % 2]);
  checkArrivals(
    'the page',
    page.map((arrival) => ({ key: arrival.code })),
    expected.map((key) => key.code),
  );
  checkArrivals(
    'the reference',
    reference.presses.map((press) => ({ key: press.x11 })),
    expected.map((key) => key.x11),
  );
  return {
    samples,
    ours: percentiles(page.map((arrival, i) => arrival.at - reference.presses[i].at)),
    reference: percentiles(reference.presses.map((press, i) => press.at - sent[i])),
    total: percentiles(page.map((arrival, i) => arrival.at - sent[i])),
  };
}

const display = await startDisplay();
const app = await startApp({ binary: path.join(build, 'host/corvane'), display: display.display });
const reference = await startReference(display.display);
const xdotool = spawn('xdotool', ['-'], {
  env: { ...process.env, DISPLAY: display.display },
  stdio: ['pipe', 'ignore', 'ignore'],
});
const busy = [];
const startBusyLoops = (count) => {
  for (let i = 0; i < count; i++) busy.push(spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
};
const load = () => +os.loadavg()[0].toFixed(1);
try {
  const main = await app.pageOf('main');
  await main.waitForFunction(() =>
    window.__NIMBRA_INTERNALS__.invoke('global_keys_status', {}).then((status) => status.state === 'ok'),
  );
  await main.evaluate(() => {
    window.arrivals = [];
    window.__NIMBRA_INTERNALS__.listen('global-key', (event) => {
      const at = performance.timeOrigin + performance.now();
      if (event.payload.down) window.arrivals.push({ code: event.payload.code, at });
    });
  });
  console.log(JSON.stringify({ machine: 'idle', ...(await measure(main, reference, xdotool)), load: load() }));
  startBusyLoops(1);
  console.log(
    JSON.stringify({ machine: 'a busy loop beside it', ...(await measure(main, reference, xdotool)), load: load() }),
  );
  startBusyLoops(os.availableParallelism() - 1);
  console.log(
    JSON.stringify({
      machine: `a busy loop on each of ${os.availableParallelism()} cores`,
      ...(await measure(main, reference, xdotool)),
      load: load(),
    }),
  );
} finally {
  for (const loop of busy) loop.kill('SIGKILL');
  xdotool.stdin.end();
  reference.stop();
  await app.stop();
  display.stop();
}
