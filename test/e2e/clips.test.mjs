// The clip library's folder in the real program: opening it lists its videos
// and lets the page load exactly the files directly inside it; the page reads
// a clip's bytes through the host.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { call, startApp, startDisplay } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
let display;
let app;
let folder;

// One pixel of PNG under video names: a served file loads as an image.
const pixel = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==',
  'base64',
);

// 40 MiB, so reads of 16 MiB end in a short one. The byte at i is i % 251:
// a chunk put at the wrong offset does not compare equal.
const largeSize = 40 * 1024 * 1024;
const pattern = (size) => {
  const bytes = Buffer.alloc(size);
  for (let i = 0; i < size; i++) bytes[i] = i % 251;
  return bytes;
};

before(async () => {
  folder = realpathSync(mkdtempSync(path.join(os.tmpdir(), 'corvane-clips-')));
  mkdirSync(path.join(folder, 'sub'));
  writeFileSync(path.join(folder, 'bodycam-clip-20240101-090000-0001.mp4'), pixel);
  writeFileSync(path.join(folder, 'sub', 'nested.mp4'), pixel);
  display = await startDisplay();
  app = await startApp({
    binary: path.join(root, 'build/release/host/corvane'),
    display: display.display,
  });
});

after(async () => {
  await app?.stop();
  await display?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// The page's policy lets asset URLs load as media, not through fetch: an image
// element shows whether the file is served.
const load = (page, file) =>
  page.evaluate(
    (file) =>
      new Promise((resolve) => {
        const image = new Image();
        image.onload = () => resolve(`${image.naturalWidth}x${image.naturalHeight}`);
        image.onerror = () => resolve('blocked');
        image.src = window.__NIMBRA_INTERNALS__.convertFileSrc(file);
      }),
    file,
  );

test('an opened folder lists its clips and serves them, but not those of its subfolders', async () => {
  const main = await app.pageOf('main');
  const clip = path.join(folder, 'bodycam-clip-20240101-090000-0001.mp4');
  const nested = path.join(folder, 'sub', 'nested.mp4');
  assert.equal(await load(main, clip), 'blocked');

  const opened = await call(main, 'clips_open', { folder });
  assert.equal(opened.error, undefined);
  assert.deepEqual(
    opened.value.map(({ name, path, kind, size }) => ({
      name,
      path,
      kind,
      size,
    })),
    [{ name: path.basename(clip), path: clip, kind: 'clip', size: pixel.length }],
  );
  assert.deepEqual(await call(main, 'clips_list'), opened);

  assert.equal(await load(main, opened.value[0].path), '1x1');
  assert.equal(await load(main, nested), 'blocked');
  assert.deepEqual(await call(main, 'clips_open', { folder: path.join(folder, 'missing') }), {
    error: 'folder not found: No such file or directory',
  });
});

test('the page reads a large clip in chunks and gets its bytes exactly', async () => {
  const main = await app.pageOf('main');
  const large = path.join(folder, 'large.mp4');
  writeFileSync(large, pattern(largeSize));
  assert.equal((await call(main, 'clips_open', { folder })).error, undefined);
  assert.deepEqual(await call(main, 'clips_size', { path: large }), { value: largeSize });
  // Only the verdict crosses to the test.
  const verdict = await main.evaluate(
    async ({ file, size }) => {
      const shell = window.__NIMBRA_INTERNALS__;
      const chunk = 16 * 1024 * 1024;
      const lengths = [];
      let offset = 0;
      for (;;) {
        const bytes = new Uint8Array(await shell.invoke('clips_read', { path: file, offset, len: chunk }));
        lengths.push(bytes.length);
        if (bytes.length === 0) break;
        for (let i = 0; i < bytes.length; i++) {
          if (bytes[i] !== (offset + i) % 251) return `differs at ${offset + i}`;
        }
        offset += bytes.length;
      }
      return offset === size ? lengths : `read ${offset} bytes`;
    },
    { file: large, size: largeSize },
  );
  assert.deepEqual(verdict, [16 * 1024 * 1024, 16 * 1024 * 1024, 8 * 1024 * 1024, 0]);
});
