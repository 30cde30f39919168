// Measures the shell's command bridge in the real window, with no debugger
// attached: the page bench.html times JSON round trips and 16 MiB each way
// against the engine's own copy of 16 MiB (new Response(buffer).arrayBuffer())
// in the same run, and reports to the host, which prints the figures.
// Run after scripts/build: node test/bench/shell_bridge.mjs
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startDisplay } from '../e2e/harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const display = await startDisplay();
const configHome = mkdtempSync(path.join(os.tmpdir(), 'corvane-bench-'));
const env = {
  ...process.env,
  DISPLAY: display.display,
  XDG_CONFIG_HOME: configHome,
  NIMBRA_E2E_PAGES: path.join(root, 'shell/tests/e2e/pages'),
  NIMBRA_E2E_MAIN_URL: 'bench.html',
};
if (process.getuid?.() === 0) env.QTWEBENGINE_DISABLE_SANDBOX = '1';
const host = spawn(path.join(root, 'build/release/shell/shell_e2e_host'), [], {
  env,
  stdio: ['ignore', 'pipe', 'ignore'],
});
let output = '';
host.stdout.on('data', (data) => (output += data));
const timer = setTimeout(() => host.kill('SIGKILL'), 120_000);
await new Promise((resolve) => host.on('exit', resolve));
clearTimeout(timer);
display.stop();
rmSync(configHome, { recursive: true, force: true });

const line = output.split('\n').find((text) => text.startsWith('{'));
if (!line) throw new Error('the benchmark page reported nothing');
const results = JSON.parse(line);
if (results.error) throw new Error(results.error);
const ms = (value) => value.toFixed(1) + ' ms';
console.log(
  `JSON round trip        p50 ${ms(results.jsonP50)}  p99 ${ms(results.jsonP99)}  (target p50 < 1 ms)`,
);
console.log(`engine copy of 16 MiB  ${ms(results.engine)}`);
console.log(
  `16 MiB page to host    ${ms(results.toHost)}  ratio ${(results.toHost / results.engine).toFixed(2)}`,
);
console.log(
  `16 MiB host to page    ${ms(results.toPage)}  ratio ${(results.toPage / results.engine).toFixed(2)}`,
);
console.log('(target: each ratio within 1.5)');
