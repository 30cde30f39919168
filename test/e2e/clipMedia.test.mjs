// The clip library's media layer where it runs: clips encoded in the page decode completely in ffmpeg and in
// the page, the AAC encoder makes a tone, in Debian's Chromium and in the desktop window; and thumbnails made
// through the host's clip commands from ffmpeg-made clips whose frames carry their own number as grey level.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { corvaneBinary, startApp, startBrowser, startDisplay } from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';
import { decodedVideoFrames } from './videoFrames.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const folder = realpathSync(mkdtempSync(path.join(os.tmpdir(), 'corvane-clip-media-')));
let bundle;
let browser;
let display;
let app;

before(async () => {
  // The lab sits outside web/ and would find another copy of the media library, with its own list of
  // registered encoders: it takes the front end's own.
  const mediabunny = path.join(here, '../../web/node_modules/mediabunny/dist/modules/src/index.js');
  bundle = await buildTestBundle(path.join(here, 'mediaLab/lab.ts'), 'mediaLab', {
    alias: [{ find: /^mediabunny$/, replacement: mediabunny }],
  });
  browser = await startBrowser();
  display = await startDisplay();
  app = await startApp({ binary: corvaneBinary, display: display.display });
});

after(async () => {
  await app?.stop();
  await display?.stop();
  await browser?.stop();
  rmSync(folder, { recursive: true, force: true });
});

const places = [
  {
    name: 'Debian Chromium',
    legacy: false,
    page: async () => {
      const page = await browser.context.newPage();
      await page.goto(browser.origin + '/');
      return page;
    },
  },
  { name: 'the desktop window', legacy: true, page: () => app.pageOf('main') },
];

const lab = (page, name, ...args) => page.evaluate(([name, args]) => window.mediaLab[name](...args), [name, args]);

// ffmpeg decodes every frame of a file and counts them; a damaged stream fails the run.
function ffmpegFrames(file) {
  const errors = execFileSync('ffmpeg', ['-v', 'error', '-i', file, '-f', 'null', '-'], {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  return { frames: decodedVideoFrames(file), errors };
}

for (const place of places) {
  describe(place.name, () => {
    let page;
    before(async () => {
      page = await place.page();
      await page.evaluate(bundle);
    });

    for (const [width, height] of [
      [1280, 720],
      [1920, 1080],
    ]) {
      test(`2 s encoded at ${width} × ${height} decode completely in ffmpeg and in the page`, async () => {
        const encoded = await lab(page, 'encodeClip', width, height, 2);
        // The desktop web view runs through the layer, with Constrained Baseline; current Chromium without it.
        assert.equal(encoded.legacy, place.legacy);
        if (place.legacy) assert.match(encoded.codec, /^avc1\.42e0/);
        const file = path.join(folder, `${place.name.replace(/\W/g, '')}-${width}.mp4`);
        writeFileSync(file, Buffer.from(encoded.file, 'base64'));
        const decoded = ffmpegFrames(file);
        assert.equal(decoded.errors, '');
        assert.equal(decoded.frames, 60, `ffmpeg decoded ${decoded.frames} of 60 frames (${encoded.codec})`);
        const inPage = await lab(page, 'decodeClip', encoded.file);
        assert.equal(inPage.frames, 60, `the page decoded ${inPage.frames} of 60 frames (${inPage.codec})`);
      });
    }

    test('the AAC helper encodes a tone', async () => {
      const file = path.join(folder, `${place.name.replace(/\W/g, '')}-tone.m4a`);
      writeFileSync(file, Buffer.from(await lab(page, 'aacTone'), 'base64'));
      const probe = execFileSync(
        'ffprobe',
        [
          '-v',
          'error',
          '-select_streams',
          'a:0',
          '-show_entries',
          'stream=codec_name,duration',
          '-of',
          'csv=p=0',
          file,
        ],
        { encoding: 'utf8' },
      ).trim();
      const [codec, duration] = probe.split(',');
      assert.equal(codec, 'aac');
      assert.ok(Math.abs(Number(duration) - 1) < 0.1, `the tone lasts ${duration} s`);
    });
  });
}

// Frame n of these clips is grey at level 4n (30 frames a second), so a thumbnail's centre tells its frame.
function greyClip(name, seconds) {
  execFileSync('ffmpeg', [
    '-v',
    'error',
    '-f',
    'lavfi',
    '-i',
    `color=c=black:s=640x360:r=30:d=${seconds}`,
    '-vf',
    "geq=lum='4*N':cb=128:cr=128",
    '-c:v',
    'libx264',
    '-pix_fmt',
    'yuv420p',
    '-y',
    path.join(folder, 'thumbs', name),
  ]);
}

test('thumbnails through the host commands are taken at 1 s, or a third of a shorter clip', async () => {
  const thumbs = path.join(folder, 'thumbs');
  execFileSync('mkdir', ['-p', thumbs]);
  greyClip('bodycam-clip-20250102-030405-0001.mp4', 6);
  greyClip('bodycam-clip-20250102-030405-0002.mp4', 2);
  writeFileSync(path.join(thumbs, 'broken.mp4'), 'not a video');
  const page = await app.pageOf('main');
  const made = Object.fromEntries((await lab(page, 'thumbnailsOf', thumbs)).map((entry) => [entry.name, entry]));
  // Limited-range grey: RGB level = (Y - 16) × 255 / 219, with Y = 4n.
  const frameOf = (grey) => Math.round(((grey * 219) / 255 + 16) / 4);
  for (const [name, seconds, frame] of [
    ['bodycam-clip-20250102-030405-0001.mp4', 6, 30],
    ['bodycam-clip-20250102-030405-0002.mp4', 2, 20],
  ]) {
    const thumbnail = made[name];
    assert.equal(thumbnail.error, undefined);
    assert.deepEqual([thumbnail.width, thumbnail.height], [320, 180]);
    assert.ok(Math.abs(thumbnail.duration - seconds) < 0.05, `${name} lasts ${thumbnail.duration} s`);
    assert.equal(frameOf(thumbnail.grey), frame, `${name}: grey ${thumbnail.grey}`);
  }
  assert.match(made['broken.mp4'].error, /.+/);
});
