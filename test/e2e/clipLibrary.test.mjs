// The clip library in the desktop window over a folder of ffmpeg-made clips with sidecars: opened from the
// chat header, its grid lists them with thumbnails, the player plays one through the asset protocol and seeks
// to a marked moment, and a removed clip goes with its sidecars to the trash of the test's own data folder; the
// library keeps its tab and scroll under the editor and marks a clip cut short, and the import dialog shows the
// page's texts.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  copyFileSync,
  existsSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  realpathSync,
  rmSync,
  utimesSync,
  writeFileSync,
} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  call,
  desktopPlace,
  openSignedIn,
  runOnDisplay,
  startCorvaneAgainst,
  startDisplay,
  startSuiteService,
  windowNamed,
} from './harness.mjs';

const folder = realpathSync(mkdtempSync(path.join(os.tmpdir(), 'corvane-library-')));
const recording = 'bodycam-20250102-030405.mp4';
const clip = 'bodycam-clip-20250102-040506.mp4';
let service;
let display;
let app;

// Four seconds of a test picture and a tone, in the recorder's codecs.
const makeClip = (name) =>
  execFileSync('ffmpeg', [
    '-v',
    'error',
    ...['-f', 'lavfi', '-i', 'testsrc=size=320x240:rate=30:duration=4'],
    ...['-f', 'lavfi', '-i', 'sine=frequency=440:duration=4'],
    ...['-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-y', path.join(folder, name)],
  ]);
const sidecar = (name, kind, json) => writeFileSync(path.join(folder, `${name}.${kind}.json`), JSON.stringify(json));

before(async () => {
  makeClip(recording);
  makeClip(clip);
  sidecar(recording, 'meta', { v: 1, kind: 'recording', markers: [{ t: 2.5 }] });
  sidecar(recording, 'edit', { v: 1 });
  sidecar(clip, 'meta', { v: 1, kind: 'clip', markers: [{ t: 1 }, { t: 3 }] });
  service = await startSuiteService();
  display = await startDisplay();
  app = await startCorvaneAgainst(service, display.display);
});

after(async () => {
  await app?.stop();
  await display?.stop();
  await service?.stop();
  rmSync(folder, { recursive: true, force: true });
});

const member = { id: 'u1', name: 'Ana' };

test('the library lists, plays and removes the clips of the recording folder', async () => {
  const { page, errors } = await openSignedIn({ service }, desktopPlace({ app, service }), member, {
    'tolvo-bodycam-rec-folder': folder,
  });

  await page.getByRole('button', { name: 'My clips' }).click();
  const library = page.getByRole('dialog', { name: 'Clip library' });
  const card = (name) => library.getByRole('listitem', { name });
  // Both thumbnails are made from the clips' frames and tell their length.
  for (const name of [recording, clip]) {
    await card(name).locator('img[src^="blob:"]').waitFor({ timeout: 60_000 });
    await card(name).getByText('0:04').waitFor();
  }
  assert.deepEqual(
    await library.getByRole('listitem').evaluateAll((items) => items.map((item) => item.getAttribute('aria-label'))),
    [clip, recording],
  );
  await card(clip).getByTitle('Marked moments: 2').waitFor();
  await card(recording)
    .getByText(/Edit saved/)
    .waitFor();

  await card(recording).hover();
  await card(recording).getByRole('button', { name: 'Watch' }).click();
  const video = library.locator('video');
  assert.ok((await video.getAttribute('src')).startsWith('asset://'), await video.getAttribute('src'));
  // It plays: time moves on its own.
  await page.waitForFunction(() => document.querySelector('video').currentTime > 0.3, null, {
    timeout: 60_000,
  });
  await library.getByRole('button', { name: 'Pause' }).click();
  await library.getByRole('button', { name: 'Marked at 0:02' }).click();
  await page.waitForFunction(
    () => {
      const player = document.querySelector('video');
      return !player.seeking && Math.abs(player.currentTime - 1.5) < 0.05;
    },
    null,
    { timeout: 60_000 },
  );
  await library.getByRole('button', { name: 'Back' }).click();

  await card(recording).hover();
  await card(recording).getByRole('button', { name: 'Delete' }).click();
  const question = page.getByRole('dialog', { name: 'Delete this clip?' });
  await question.getByRole('button', { name: 'Delete' }).click();
  await card(recording).waitFor({ state: 'detached' });
  await page.getByText('Clip moved to the recycle bin').waitFor();

  const trash = path.join(app.configHome, 'data', 'Trash', 'files');
  assert.deepEqual(readdirSync(trash).sort(), [recording, `${recording}.edit.json`, `${recording}.meta.json`]);
  assert.equal(existsSync(path.join(folder, recording)), false);
  assert.deepEqual(readdirSync(folder).sort(), [clip, `${clip}.meta.json`]);
  assert.deepEqual(errors, []);
});

test('the library keeps its tab and scroll across the editor, and marks a clip cut short as damaged', async () => {
  // Enough clips to scroll, a recording among them, and a copy of it cut in half: its index first, then its media
  // data, of which half is left.
  for (let i = 0; i < 24; i++) {
    const name = `bodycam-clip-20250103-0000${String(i).padStart(2, '0')}.mp4`;
    copyFileSync(path.join(folder, clip), path.join(folder, name));
    utimesSync(path.join(folder, name), 1_700_000_000 + i, 1_700_000_000 + i);
  }
  const indexedFirst = path.join(folder, 'indexed-first.mp4');
  execFileSync(
    'ffmpeg',
    ['-v', 'error', '-i', path.join(folder, clip), '-c', 'copy'].concat([
      '-movflags',
      '+faststart',
      '-y',
      indexedFirst,
    ]),
  );
  const bytes = readFileSync(indexedFirst);
  writeFileSync(path.join(folder, 'cut.mp4'), bytes.subarray(0, bytes.length >> 1));
  rmSync(indexedFirst);

  const { page, errors } = await openSignedIn({ service }, desktopPlace({ app, service }), member, {
    'tolvo-bodycam-rec-folder': folder,
  });
  await page.getByRole('button', { name: 'My clips' }).click();
  const library = page.getByRole('dialog', { name: 'Clip library' });
  const cut = library.getByRole('listitem', { name: 'cut.mp4' });
  await cut.getByText('This clip seems damaged').waitFor({ timeout: 60_000 });
  assert.equal(await library.locator('[data-role="damaged"]').count(), 1, 'only the cut clip is marked');

  await library.getByRole('tab', { name: /^Clips/ }).click();
  await cut.waitFor({ state: 'detached' });
  const grid = library.locator('#clip-grid');
  const scrolled = await grid.evaluate((element) => {
    element.scrollTop = element.scrollHeight / 3;
    return element.scrollTop;
  });
  assert.ok(scrolled > 100, `the grid scrolls: ${scrolled}`);
  // The card nearest the middle of the grid as it is scrolled now (the middle itself may fall between cards).
  const name = await grid.evaluate((element) => {
    const box = element.getBoundingClientRect();
    const middle = box.top + box.height / 2;
    const distance = (card) => Math.abs(card.getBoundingClientRect().top + card.offsetHeight / 2 - middle);
    const cards = [...element.querySelectorAll('li')].sort((a, b) => distance(a) - distance(b));
    return cards[0].getAttribute('aria-label');
  });
  // A scroll, and the editor opened in the same task: the scroll's event comes only once the grid is covered.
  const before = await grid.evaluate((element, name) => {
    element.scrollTop -= 45;
    const place = element.scrollTop;
    element.querySelector(`li[aria-label="${name}"] button[aria-label="Edit"]`).click();
    return place;
  }, name);
  const editor = page.locator('[data-view="clip-editor"]');
  await editor.getByRole('button', { name: 'Back' }).click({ timeout: 60_000 });
  await editor.waitFor({ state: 'detached' });

  await grid.waitFor();
  assert.equal(await library.getByRole('tab', { name: /^Clips/ }).getAttribute('aria-selected'), 'true');
  assert.equal(await grid.evaluate((element) => element.scrollTop), before);
  assert.equal(await library.getByRole('listitem', { name: 'cut.mp4' }).count(), 0);
  assert.deepEqual(errors, []);
});

test("the import dialog takes the page's texts, and a cancel picks nothing", async () => {
  const page = await app.pageOf('main');
  assert.equal((await call(page, 'clips_open', { folder })).error, undefined);
  const texts = { title: 'Importar vídeos', accept: 'Abrir', reject: 'Cancelar' };
  const picked = call(page, 'clips_import_pick', { labels: JSON.stringify(texts) });
  const dialog = await windowNamed(display.display, '^Importar vídeos$');
  // No window manager runs: the dialog is given the focus directly.
  runOnDisplay(display.display, 'xdotool', 'windowfocus', '--sync', dialog, 'key', 'Escape');
  assert.deepEqual(await picked, { value: [] });
});
