// What an export costs, by path: a 1280 × 720 30 fps clip with sound exported in the desktop window under Xvfb
// five ways (whole, whose frames pass to the encoder as decoded; with a crop at its own size and enlarged back to
// 720p; with a blur box as the editor adds one and with a black box, each over the clip's whole length; all made on
// the decoded planes), each beside ffmpeg's libx264 (veryfast) doing the same to the same clip
// at the same bitrate, key-frame interval and sound bitrate, in the same run. Each line gives frames per second and
// times real time for both, and the page's share of ffmpeg's speed. A one-second export comes first and is not
// counted. The window's sound is decoded once before each export, as the editor does when it opens, and reported
// apart.
// Run after a release build: node test/bench/clip_export.mjs [seconds]; on a shared machine pin it (and so ffmpeg)
// to a few cores with taskset, as the figures are shares of one machine.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, realpathSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { corvaneBinary, startApp, startDisplay } from '../e2e/harness.mjs';
import { buildTestBundle } from '../e2e/testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const seconds = Number(process.argv[2]) || 30;
const frames = seconds * 30;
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

// Each path as the editor's document sets it, and the ffmpeg picture filter that does the same.
const paths = [
  { label: 'whole (passed through)', plan: {}, filter: null },
  {
    label: 'crop of the middle quarter',
    plan: { crop: { x: 0.25, y: 0.25, w: 0.5, h: 0.5 } },
    filter: 'crop=640:360:320:180',
  },
  {
    label: 'crop of the middle quarter enlarged to 720p',
    plan: { crop: { x: 0.25, y: 0.25, w: 0.5, h: 0.5 }, height: 720 },
    filter: 'crop=640:360:320:180,scale=1280:720:flags=bilinear',
  },
  {
    label: 'blur box over its length, as the editor adds it',
    plan: {
      censor: [
        { id: 'c1', kind: 'blur', start: 0, end: seconds, keys: [{ t: 0, x: 0.35, y: 0.35, w: 0.3, h: 0.3 }] },
      ],
    },
    filter: 'split[a][b];[b]crop=384:216:448:252,boxblur=7[c];[a][c]overlay=448:252',
  },
  {
    label: 'censor box over its length',
    plan: {
      censor: [{ id: 'c1', kind: 'box', start: 0, end: seconds, keys: [{ t: 0, x: 0, y: 0, w: 0.25, h: 0.25 }] }],
    },
    filter: 'drawbox=x=0:y=0:w=320:h=180:color=black:t=fill',
  },
];

function ffmpegSeconds(filter) {
  const started = process.hrtime.bigint();
  execFileSync('ffmpeg', [
    ...['-v', 'error', '-y', '-i', clip, ...(filter ? ['-vf', filter] : [])],
    ...['-c:v', 'libx264', '-preset', 'veryfast', '-b:v', String(bitrate), '-g', '60', '-r', '30'],
    ...['-c:a', 'aac', '-b:a', '160k', path.join(folder, 'reference.mp4')],
  ]);
  return Number(process.hrtime.bigint() - started) / 1e9;
}

const mediabunny = path.join(here, '../../web/node_modules/mediabunny/dist/modules/src/index.js');
const bundle = await buildTestBundle(path.join(here, '../e2e/editLab/lab.ts'), 'editLab', {
  alias: [{ find: /^mediabunny$/, replacement: mediabunny }],
});
const display = await startDisplay();
const app = await startApp({ binary: corvaneBinary, display: display.display });
const measured = [];
try {
  const page = await app.pageOf('main');
  await page.evaluate(bundle);
  // A second of it first: loading the AAC encoder and compiling the page's code belong to no path.
  const warmUp = await page.evaluate(
    ([folder, name]) =>
      window.editLab.exportClip(folder, name, { segments: [{ id: 's1', start: 0, end: 1, speed: 1 }] }),
    [folder, name],
  );
  if (!warmUp.path) throw new Error(`the warm-up export failed: ${warmUp.code} ${warmUp.message}`);
  for (const { label, plan, filter } of paths) {
    const result = await page.evaluate(
      ([folder, name, plan]) => window.editLab.exportClip(folder, name, plan),
      [folder, name, plan],
    );
    if (!result.path) throw new Error(`the export (${label}) failed: ${result.code} ${result.message}`);
    rmSync(result.path);
    rmSync(result.path + '.meta.json');
    measured.push({ label, page: result.exportSeconds, decode: result.decodeSeconds, ffmpeg: ffmpegSeconds(filter) });
  }
} finally {
  await app.stop();
  display.stop();
  rmSync(folder, { recursive: true, force: true });
}

const speed = (wall) => `${(frames / wall).toFixed(0)} fps, ${(seconds / wall).toFixed(2)} × real time`;
console.log(`export of ${seconds} s of 1280 × 720 at 30 fps with sound, in the desktop window, beside ffmpeg:`);
for (const { label, page, decode, ffmpeg } of measured) {
  console.log(`  ${label}: page ${speed(page)}; ffmpeg ${speed(ffmpeg)}; page/ffmpeg ${(ffmpeg / page).toFixed(2)}`);
  console.log(`    its sound decoded beforehand: ${decode.toFixed(1)} s`);
}
console.log(
  `machine load (1, 5, 15 min) on ${os.cpus().length} cores: ${os
    .loadavg()
    .map((load) => load.toFixed(1))
    .join(', ')}`,
);
