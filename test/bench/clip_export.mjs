// What an export costs: a 60 s 1280 × 720 clip with sound, exported whole (one segment, no effects) in the
// desktop window under Xvfb, as the clip's length over the export's wall time (the goal is at least 1, real
// time); beside it in the same run, ffmpeg's libx264 re-encode of the same clip at the same bitrate, key-frame
// interval and sound bitrate, for reference. The window's sound is decoded once before the export, as the
// editor does when it opens, and reported apart.
// Run after a release build: node test/bench/clip_export.mjs [seconds]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, realpathSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { corvaneBinary, startApp, startDisplay } from '../e2e/harness.mjs';
import { buildTestBundle } from '../e2e/testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const seconds = Number(process.argv[2]) || 60;
const bitrate = 3_000_000;
const folder = realpathSync(mkdtempSync(path.join(os.tmpdir(), 'corvane-export-bench-')));
const name = 'bodycam-clip-20250102-030405-0001.mp4';
const clip = path.join(folder, name);

execFileSync('ffmpeg', [
  ...['-v', 'error', '-y', '-f', 'lavfi', '-i', `testsrc2=s=1280x720:r=30:d=${seconds}`],
  ...['-f', 'lavfi', '-i', `sine=f=440:sample_rate=48000:d=${seconds}`, '-ac', '2'],
  ...['-c:v', 'libx264', '-preset', 'veryfast', '-b:v', String(bitrate), '-pix_fmt', 'yuv420p'],
  ...['-c:a', 'aac', '-b:a', '160k', clip],
]);

const mediabunny = path.join(here, '../../web/node_modules/mediabunny/dist/modules/src/index.js');
const bundle = await buildTestBundle(path.join(here, '../e2e/editLab/lab.ts'), 'editLab', {
  alias: [{ find: /^mediabunny$/, replacement: mediabunny }],
});
const display = await startDisplay();
const app = await startApp({ binary: corvaneBinary, display: display.display });
let result;
try {
  const page = await app.pageOf('main');
  await page.evaluate(bundle);
  result = await page.evaluate(
    ([folder, name]) => window.editLab.exportClip(folder, name, {}),
    [folder, name],
  );
} finally {
  await app.stop();
  display.stop();
}
if (!result.path) throw new Error(`the export failed: ${result.code} ${result.message}`);

const reference = path.join(folder, 'reference.mp4');
const started = process.hrtime.bigint();
execFileSync('ffmpeg', [
  ...['-v', 'error', '-y', '-i', clip, '-c:v', 'libx264', '-b:v', String(bitrate), '-g', '60', '-r', '30'],
  ...['-c:a', 'aac', '-b:a', '160k', reference],
]);
const ffmpegSeconds = Number(process.hrtime.bigint() - started) / 1e9;
rmSync(folder, { recursive: true, force: true });

const speed = (wall) => `${(seconds / wall).toFixed(2)} × real time (${wall.toFixed(1)} s)`;
console.log(
  `export of ${seconds} s of 1280 × 720 with sound, in the desktop window: ${speed(result.exportSeconds)}`,
);
console.log(`  its sound decoded beforehand: ${result.decodeSeconds.toFixed(1)} s`);
console.log(`ffmpeg libx264 re-encode at ${bitrate} bit/s: ${speed(ffmpegSeconds)}`);
console.log(`machine load (1, 5, 15 min) on ${os.cpus().length} cores: ${os.loadavg().map((load) => load.toFixed(1)).join(', ')}`);
