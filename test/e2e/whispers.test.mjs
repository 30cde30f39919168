// The whisper file of the whispers page. In the desktop window under Xvfb and openbox: Escape in the shell's save
// dialog ends quietly, Export through the dialog (a path typed with XTest into a temporary folder outside the app
// config folder) writes the whisper file's text, and Import of that file through the open dialog with Replace, on a
// character profile's set, brings back the same whispers under new ids. In Debian's Chromium the download is
// "whispers.json" of type "application/json", and the page's file input imports it back.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { desktopTools, openSettings, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';

const running = useBothPlaces();
const { x, eventually, windowNamed, windowShown, answerFileDialog, stopHelpers, startWindowManager } =
  desktopTools(running);
const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-whispers-'));
after(() => {
  stopHelpers();
  rmSync(folder, { recursive: true, force: true });
});
const [chromium, desktop] = placesOf(running);

const whispers = [
  {
    id: 'w-1',
    name: 'Dispatch',
    bind: { code: 'KeyJ', ctrl: true, shift: false, alt: false, keys: ['KeyK'] },
    channelIds: ['ch-1', 'ch-2'],
  },
  {
    id: 'w-2',
    name: 'Sergeant',
    bind: { code: 'F6', ctrl: false, shift: true, alt: false },
    channelIds: [],
    userId: 'u-9',
    userName: 'Sgt. Vega',
    private: true,
  },
];
const withoutId = ({ id, ...fields }) => fields;

// The whisper file's text: the fixture's fields are listed in the file's key order, so without the ids they are
// the file's entries as they stand, two spaces deep.
const expectedFile = JSON.stringify(
  { type: 'tolvo-whispers', version: 1, whispers: whispers.map(withoutId) },
  null,
  2,
);

// A display without a microphone says so when the settings window lists the devices.
const unexpected = (errors) => errors.filter((error) => !/Failed to enumerate audio devices/.test(error));

async function whispersPage(place) {
  running.service.control.setProfiles('u1', [
    { id: 'p-1', name: 'Officer Ana', occupation: 'Police', status: 'active' },
    { id: 'p-2', name: 'Medic Ana', occupation: 'EMS', status: 'inactive' },
  ]);
  const opened = await openSignedIn(
    running,
    place,
    { id: 'u1', name: 'Ana' },
    { 'tolvo-whispers': JSON.stringify(whispers) },
  );
  // Every toast the page shows, by its text key.
  await opened.page.evaluate(() => {
    window.seenToasts = [];
    window.addEventListener('tolvo:toast', (event) => window.seenToasts.push(event.detail.key));
  });
  await openSettings(opened.page, { tab: 'Whispers' });
  await opened.page.locator('[data-page="whispers"]').waitFor();
  return opened;
}

const button = (page, name) => page.getByRole('button', { name, exact: true });
const seenToasts = (page) => page.evaluate(() => window.seenToasts);
const storedSet = (page, profile) =>
  page.evaluate(
    (profile) => JSON.parse(localStorage.getItem('tolvo-whispers-by-profile') ?? '{}')[profile],
    profile,
  );

test("the desktop window exports and imports through the shell's own dialogs", async () => {
  await startWindowManager();
  const { page, errors } = await whispersPage(desktop);
  const file = path.join(folder, 'exported.json');

  await button(page, 'Export').click();
  const cancelled = await windowNamed('^Save As$');
  x('xdotool', 'windowactivate', '--sync', cancelled);
  x('xdotool', 'key', 'Escape');
  await eventually(() => !windowShown(cancelled), 'the save dialog to close');

  await button(page, 'Export').click();
  await answerFileDialog('^Save As$', file);
  await eventually(() => existsSync(file) && readFileSync(file, 'utf8') === expectedFile, 'the written file');
  // The answers come in order: the cancelled dialog's came before this export's toast, and showed none.
  await eventually(async () => (await seenToasts(page)).length > 0, 'the export toast');
  assert.deepEqual(await seenToasts(page), ['settings.whispers.exportSuccess']);

  await page.getByLabel('Whisper set').selectOption('p-2');
  await button(page, 'Import').click();
  await answerFileDialog('^Open$', file);
  await page.getByText('Found 2 whisper(s) in the file.', { exact: false }).waitFor();
  await button(page, 'Replace').click();
  await eventually(async () => (await storedSet(page, 'p-2'))?.length === 2, 'the imported set');

  const imported = await storedSet(page, 'p-2');
  assert.deepEqual(imported.map(withoutId), whispers.map(withoutId));
  for (const whisper of imported) assert.ok(!['w-1', 'w-2'].includes(whisper.id), 'a new id');
  assert.deepEqual(await seenToasts(page), [
    'settings.whispers.exportSuccess',
    'settings.whispers.importSuccess',
  ]);
  assert.deepEqual(unexpected(errors), []);
});

test("Debian's Chromium downloads the file and imports it back through the file input", async () => {
  const { page, errors } = await whispersPage(chromium);
  await page.evaluate(() => {
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => ((window.downloadType = blob.type), make(blob));
  });
  const [download] = await Promise.all([page.waitForEvent('download'), button(page, 'Export').click()]);
  assert.equal(download.suggestedFilename(), 'whispers.json');
  assert.equal(await page.evaluate(() => window.downloadType), 'application/json');
  const file = path.join(folder, 'downloaded.json');
  await download.saveAs(file);
  assert.equal(readFileSync(file, 'utf8'), expectedFile);

  await page.getByLabel('Whisper set').selectOption('p-1');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), button(page, 'Import').click()]);
  await chooser.setFiles(file);
  await button(page, 'Merge').click();
  await eventually(async () => (await storedSet(page, 'p-1'))?.length === 2, 'the imported set');
  assert.deepEqual((await storedSet(page, 'p-1')).map(withoutId), whispers.map(withoutId));
  assert.deepEqual(unexpected(errors), []);
});
