// The reference for the key benchmarks: a plain XInput2 client on the display that notes when the X server
// delivered each key press, and the percentiles both benchmarks report.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const client = path.resolve(
  path.dirname(fileURLToPath(import.meta.url)),
  '../../build/release/host/key_reference_client',
);

export function percentiles(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
  return { p50_ms: +at(0.5).toFixed(2), p99_ms: +at(0.99).toFixed(2) };
}

/** Starts the client on `display`; `presses` fills with { x11 key code, at wall-clock ms } as they come. */
export async function startReference(display) {
  const child = spawn(client, [], {
    env: { ...process.env, DISPLAY: display },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const presses = [];
  const lines = createInterface({ input: child.stdout });
  await new Promise((resolve, reject) => {
    child.on('exit', (code) => reject(new Error('the reference client exited with ' + code)));
    lines.on('line', (line) => {
      if (line === 'ready') return resolve();
      const [x11, micros] = line.split(' ').map(Number);
      presses.push({ x11, at: micros / 1000 });
    });
  });
  return { presses, stop: () => child.kill('SIGTERM') };
}
