// The import queue in the desktop window through the real host: dropped files made from ffmpeg fixtures are
// copied or converted into the clip folder, get their import sidecars, and play in the window's video element.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, realpathSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { corvaneBinary, startApp, startDisplay } from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';
import { decodedVideoFrames } from './videoFrames.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const work = realpathSync(mkdtempSync(path.join(os.tmpdir(), 'corvane-import-')));
const fixtures = path.join(work, 'fixtures');
const folder = path.join(work, 'clips');
let bundle;
let display;
let app;

// Two seconds of a test picture at 320 × 240 and a 440 Hz tone, in the codecs given.
const picture = ['-f', 'lavfi', '-i', 'testsrc=size=320x240:rate=30:duration=2'];
const tone = ['-f', 'lavfi', '-i', 'sine=frequency=440:duration=2'];
const h264 = ['-c:v', 'libx264', '-pix_fmt', 'yuv420p'];
const made = [
  ['vp8.webm', [...picture, ...tone, '-c:v', 'libvpx', '-b:v', '500k', '-c:a', 'libopus']],
  ['h264.mkv', [...picture, ...tone, ...h264, '-c:a', 'aac']],
  ['plain.mp4', [...picture, ...tone, ...h264, '-c:a', 'aac']],
  ['bodycam-x.mp4', [...picture, ...h264]],
  ['voice.webm', [...tone, '-c:a', 'libopus']],
];
const lastModified = (i) => 1_700_000_000_000 + i * 1000;

before(async () => {
  mkdirSync(fixtures);
  mkdirSync(folder);
  for (const [name, args] of made) execFileSync('ffmpeg', ['-v', 'error', ...args, '-y', path.join(fixtures, name)]);
  // The lab sits outside web/ and would find another copy of the media library, with its own list of
  // registered encoders: it takes the front end's own.
  const mediabunny = path.join(here, '../../web/node_modules/mediabunny/dist/modules/src/index.js');
  bundle = await buildTestBundle(path.join(here, 'importLab/lab.ts'), 'importLab', {
    alias: [{ find: /^mediabunny$/, replacement: mediabunny }],
  });
  display = await startDisplay();
  app = await startApp({ binary: corvaneBinary, display: display.display });
});

after(async () => {
  await app?.stop();
  await display?.stop();
  rmSync(work, { recursive: true, force: true });
});

const streamsOf = (file) =>
  execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=codec_type,codec_name', '-of', 'csv=p=0', file], {
    encoding: 'utf8',
  })
    .trim()
    .split('\n')
    .sort();

test('dropped files are copied or converted into the folder with their sidecars, and play in the window', async () => {
  const page = await app.pageOf('main');
  // The queue logs why a job failed: the messages go with a failed check.
  const logged = [];
  page.on('console', (message) => message.type() === 'error' && logged.push(message.text()));
  await page.evaluate(bundle);
  const files = made.map(([name], i) => ({
    name,
    base64: readFileSync(path.join(fixtures, name)).toString('base64'),
    lastModified: lastModified(i),
  }));
  const result = await page.evaluate(([folder, files]) => window.importLab.importFiles(folder, files), [folder, files]);

  assert.deepEqual(
    result.jobs,
    [
      { name: 'vp8.webm', status: 'done', failure: undefined, progress: 1 },
      { name: 'h264.mkv', status: 'done', failure: undefined, progress: 1 },
      { name: 'plain.mp4', status: 'done', failure: undefined, progress: 1 },
      { name: 'bodycam-x.mp4', status: 'done', failure: undefined, progress: 1 },
      { name: 'voice.webm', status: 'failed', failure: 'convert', progress: 0 },
    ],
    logged.join('\n'),
  );
  assert.equal(result.events, 4);

  const imported = {
    'vp8.mp4': 'vp8.webm',
    'h264.mp4': 'h264.mkv',
    'plain.mp4': 'plain.mp4',
    'imported-bodycam-x.mp4': 'bodycam-x.mp4',
  };
  // Nothing half-written is left, and the audio-only file left nothing at all.
  assert.deepEqual(
    readdirSync(folder).sort(),
    Object.keys(imported)
      .flatMap((name) => [name, name + '.meta.json'])
      .sort(),
  );
  const takenAt = (source) => lastModified(made.findIndex(([name]) => name === source));
  for (const [name, source] of Object.entries(imported)) {
    const meta = JSON.parse(readFileSync(path.join(folder, name + '.meta.json'), 'utf8'));
    assert.deepEqual(meta, { v: 1, kind: 'import', source, takenAt: takenAt(source) }, name);
  }
  assert.deepEqual(
    result.listed.map(({ name, kind }) => [name, kind]).sort(),
    Object.keys(imported)
      .map((name) => [name, 'import'])
      .sort(),
  );
  assert.ok(
    readFileSync(path.join(folder, 'plain.mp4')).equals(readFileSync(path.join(fixtures, 'plain.mp4'))),
    'the MP4 is copied byte for byte',
  );

  for (const name of ['vp8.mp4', 'h264.mp4']) {
    const file = path.join(folder, name);
    assert.deepEqual(streamsOf(file), ['aac,audio', 'h264,video'], name);
    // Every picture of the source plays, its last one too.
    assert.equal(decodedVideoFrames(file), decodedVideoFrames(path.join(fixtures, imported[name])), name);
    const played = await page.evaluate((file) => window.importLab.play(file), file);
    assert.deepEqual([played.width, played.height], [320, 240], name);
    assert.ok(played.videoBytes > 0 && played.audioBytes > 0, `${name} decoded ${JSON.stringify(played)}`);
  }
});

test('what is no clip is refused with its reason, and an import killed earlier leaves its name free', async () => {
  const page = await app.pageOf('main');
  await page.evaluate(bundle);
  const second = path.join(work, 'second');
  mkdirSync(second);
  // What an import killed in an earlier run left: its unfinished file, last changed long ago.
  const killed = path.join(second, 'plain.mp4.import-part');
  writeFileSync(killed, 'half a copy');
  utimesSync(killed, new Date(1_600_000_000_000), new Date(1_600_000_000_000));
  const files = [
    { name: 'empty.mp4', base64: '', lastModified: lastModified(0) },
    { name: 'notes.mp4', base64: Buffer.from('not a video at all').toString('base64'), lastModified: lastModified(1) },
    { name: 'plain.mp4', base64: readFileSync(path.join(fixtures, 'plain.mp4')).toString('base64'), lastModified: 1 },
  ];
  const result = await page.evaluate(([folder, files]) => window.importLab.importFiles(folder, files), [second, files]);
  const jobs = result.jobs.slice(-3).map(({ name, status, failure }) => ({ name, status, failure }));
  assert.deepEqual(jobs, [
    { name: 'empty.mp4', status: 'failed', failure: 'empty' },
    { name: 'notes.mp4', status: 'failed', failure: 'damaged' },
    { name: 'plain.mp4', status: 'done', failure: undefined },
  ]);
  assert.deepEqual(readdirSync(second).sort(), ['plain.mp4', 'plain.mp4.meta.json']);
});
