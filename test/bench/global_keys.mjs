// From an XTest key press to the "global-key" event in the main page.
// Run after a build: node test/bench/global_keys.mjs
// One xdotool reads its commands from a pipe, so no sample pays for starting it.
import { spawn } from 'node:child_process';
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
  const xdotool = spawn('xdotool', ['-'], {
    env: { ...process.env, DISPLAY: display.display },
    stdio: ['pipe', 'ignore', 'ignore'],
  });
  const sent = [];
  const samples = 200;
  for (let i = 0; i < samples; i++) {
    const key = i % 2 ? 'v' : 'b';
    sent.push(Date.now());
    xdotool.stdin.write(`keydown ${key}\nkeyup ${key}\n`);
    await new Promise((resolve) => setTimeout(resolve, 30));
  }
  xdotool.stdin.end();
  await new Promise((resolve) => setTimeout(resolve, 500));
  const arrivals = await main.evaluate(() => window.arrivals);
  const latencies = arrivals.map((at, i) => at - sent[i]).sort((a, b) => a - b);
  const at = (p) => latencies[Math.min(latencies.length - 1, Math.floor(p * latencies.length))];
  console.log(JSON.stringify({ samples, received: arrivals.length, p50_ms: at(0.5), p99_ms: at(0.99) }));
} finally {
  await app.stop();
  display.stop();
}
