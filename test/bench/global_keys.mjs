// From an XTest key press to the "global-key" event in the main page.
// Run after a build: node test/bench/global_keys.mjs
// Each sample includes starting xdotool, so the figure is an upper bound.
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startApp, startDisplay } from '../e2e/harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const display = await startDisplay();
const app = await startApp({
  binary: path.join(root, 'build/release/host/corvane'),
  display: display.display,
});
try {
  const main = await app.pageOf('main');
  await main.waitForFunction(() =>
    window.__NIMBRA_INTERNALS__.invoke('global_keys_status', {}).then((status) => status.state === 'ok'),
  );
  await main.evaluate(() => {
    window.arrivals = [];
    window.__NIMBRA_INTERNALS__.listen('global-key', (event) => {
      if (event.payload.down) window.arrivals.push(Date.now());
    });
  });
  const sent = [];
  const samples = 200;
  for (let i = 0; i < samples; i++) {
    const key = i % 2 ? 'v' : 'b';
    sent.push(Date.now());
    spawnSync('xdotool', ['keydown', key, 'keyup', key], {
      env: { ...process.env, DISPLAY: display.display },
    });
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  await new Promise((resolve) => setTimeout(resolve, 500));
  const arrivals = await main.evaluate(() => window.arrivals);
  const latencies = arrivals.map((at, i) => at - sent[i]).sort((a, b) => a - b);
  const at = (p) => latencies[Math.min(latencies.length - 1, Math.floor(p * latencies.length))];
  console.log(JSON.stringify({ samples, received: arrivals.length, p50_ms: at(0.5), p99_ms: at(0.99) }));
} finally {
  await app.stop();
  display.stop();
}
