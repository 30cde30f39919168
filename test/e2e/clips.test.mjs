// The clip library's folder in the real program: opening it lists its videos
// and lets the page load exactly the files directly inside it.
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

before(async () => {
  folder = realpathSync(mkdtempSync(path.join(os.tmpdir(), 'corvane-clips-')));
  mkdirSync(path.join(folder, 'sub'));
  writeFileSync(path.join(folder, 'bodycam-clip-20240101-090000-0001.mp4'), 'listed clip');
  writeFileSync(path.join(folder, 'sub', 'nested.mp4'), 'nested clip');
  display = await startDisplay();
  app = await startApp({
    binary: path.join(root, 'build/release/host/corvane'),
    display: display.display,
  });
});

after(async () => {
  await app?.stop();
  display?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

const load = (page, file) =>
  page.evaluate(
    (file) =>
      fetch(window.__NIMBRA_INTERNALS__.convertFileSrc(file)).then(
        (response) => (response.ok ? response.text() : 'blocked'),
        () => 'blocked',
      ),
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
    [{ name: path.basename(clip), path: clip, kind: 'clip', size: 11 }],
  );
  assert.deepEqual(await call(main, 'clips_list'), opened);

  assert.equal(await load(main, opened.value[0].path), 'listed clip');
  assert.equal(await load(main, nested), 'blocked');
  assert.deepEqual(await call(main, 'clips_open', { folder: path.join(folder, 'missing') }), {
    error: 'folder not found: No such file or directory',
  });
});
