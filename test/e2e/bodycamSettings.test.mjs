// The bodycam page of the settings window for a signed-in member. In the desktop window under Xvfb and
// openbox: "tolvo:open-settings" for the folder opens the page and flashes the folder's row, the settings
// search for the space limit in dashcam mode opens the advanced group and lands on its row, and a folder
// typed into the host's real folder dialog is stored and shown with its disk space. In Debian's Chromium the
// page says that recording needs the desktop app, choosing a folder changes nothing, and the search finds the
// space limit as well.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { desktopTools, openSettings, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';

const running = useBothPlaces();
const { x, eventually, answerFileDialog, stopHelpers, startWindowManager } = desktopTools(running);
const [chromium, desktop] = placesOf(running);
const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-bodycam-settings-'));
after(() => {
  stopHelpers();
  rmSync(folder, { recursive: true, force: true });
});

// A display without a microphone says so when the settings window lists the devices.
const unexpected = (errors) => errors.filter((error) => !/Failed to enumerate audio devices/.test(error));

async function signedIn(place, storage) {
  const opened = await openSignedIn(running, place, { id: 'u1', name: 'Ana' }, storage);
  // Every row the settings window flashes from now on, in order.
  await opened.page.evaluate(() => {
    window.flashedRows = [];
    new MutationObserver((changes) => {
      for (const change of changes)
        if (change.target.hasAttribute('data-setting-flash'))
          window.flashedRows.push(change.target.dataset.settingId);
    }).observe(document.body, { subtree: true, attributes: true, attributeFilter: ['data-setting-flash'] });
  });
  return opened;
}

const flashed = (page, id) =>
  eventually(() => page.evaluate((id) => window.flashedRows.includes(id), id), 'the row ' + id + ' to flash');

// The settings search for the space limit, in dashcam mode: its row inside the advanced group, opened for it.
async function findSpaceLimit(page, bodycam) {
  await page.getByRole('combobox').fill('space limit');
  await page.getByRole('option', { name: /Space limit/ }).click();
  await flashed(page, 'bodycam.diskCap');
  await bodycam.getByRole('button', { name: 'Hide advanced' }).waitFor();
  assert.equal(await bodycam.getByRole('spinbutton', { name: 'Space limit (MB)' }).isVisible(), true);
}

test('the desktop window opens the page at a row, finds the space limit and takes a folder from the dialog', async () => {
  await startWindowManager();
  // XTest types only what the keyboard map holds without remapping keys on the fly, which can lose a letter under
  // load, so the name's oddities stay in ASCII here (the page's own tests take other letters).
  const chosen = path.join(folder, 'Grabaciones de Ana & Bo (2)');
  mkdirSync(chosen);
  const { page, errors } = await signedIn(desktop, {
    'tolvo-bodycam-rec-enabled': 'true',
    'tolvo-bodycam-rec-mode': 'dashcam',
  });

  await openSettings(page, { tab: 'Bodycam', setting: 'bodycam.folder' });
  const bodycam = page.locator('[data-page="bodycam"]');
  await bodycam.waitFor();
  await flashed(page, 'bodycam.folder');
  assert.equal(await bodycam.getByRole('note').count(), 0, 'no desktop-only notice in the desktop app');
  await bodycam.getByText('No folder chosen').waitFor();

  await findSpaceLimit(page, bodycam);

  await bodycam.getByRole('button', { name: 'Choose folder' }).click();
  // The trailing slash leaves nothing for the name completion to offer, so Return goes to the dialog.
  await answerFileDialog('Find Directory', chosen + '/');
  const stored = await eventually(
    () => page.evaluate(() => localStorage.getItem('tolvo-bodycam-rec-folder')),
    'the chosen folder to be stored',
  );
  assert.equal(stored.replace(/\/$/, ''), chosen);
  await bodycam
    .locator('[data-view="recording-folder"]', { hasText: 'Grabaciones de Ana & Bo (2)' })
    .waitFor();
  await bodycam.getByRole('meter').waitFor();
  assert.match(
    await bodycam.getByText(/ free of /).textContent(),
    /^[\d.]+ [KMGT]?B free of [\d.]+ [KMGT]?B/,
  );
  assert.deepEqual(unexpected(errors), []);
});

test('Debian Chromium says recording needs the desktop app, keeps the folder unset and finds the space limit', async () => {
  const { page, errors } = await signedIn(chromium, {
    'tolvo-bodycam-rec-enabled': 'true',
    'tolvo-bodycam-rec-mode': 'dashcam',
  });
  await openSettings(page, { tab: 'Bodycam', setting: 'bodycam.folder' });
  const bodycam = page.locator('[data-page="bodycam"]');
  await bodycam.getByRole('note').getByText('Recording the bodycam only works in the desktop app.').waitFor();
  await flashed(page, 'bodycam.folder');
  await bodycam.getByRole('button', { name: 'Choose folder' }).click();
  await bodycam.getByText('No folder chosen').waitFor();
  assert.equal(await page.evaluate(() => localStorage.getItem('tolvo-bodycam-rec-folder')), null);
  assert.equal(await bodycam.getByRole('meter').count(), 0);
  await findSpaceLimit(page, bodycam);

  await bodycam.getByRole('switch', { name: 'Record my bodycam' }).click();
  await bodycam.locator('[data-setting-id="bodycam.folder"]').waitFor({ state: 'detached' });
  assert.equal(await page.evaluate(() => localStorage.getItem('tolvo-bodycam-rec-enabled')), 'false');
  assert.deepEqual(unexpected(errors), []);
  await page.close();
});
