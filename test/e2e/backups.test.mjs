// The owner's backups page against the fake service's gzip archives. In the desktop window under Xvfb and
// openbox: Download through the shell's save dialog (a path typed with XTest into a temporary folder outside the
// app config folder) writes the archive byte for byte, Upload of that file through the open dialog reaches the
// service unchanged, and Restore runs after the typed word; the service refuses the restore to a member who is
// not the owner. In Debian's Chromium the download carries the backup's name and bytes, and the file input
// uploads it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { callService } from '../service/serviceCall.mjs';
import { desktopTools, openSettings, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';

const running = useBothPlaces();
const { x, eventually, answerFileDialog, stopHelpers, startWindowManager } = desktopTools(running);
const [chromium, desktop] = placesOf(running);
const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-backups-'));
after(() => {
  stopHelpers();
  rmSync(folder, { recursive: true, force: true });
});

const daily = 'corvane-2026-12-01-auto.json.gz';

// A display without a microphone says so when the settings window lists the devices.
const unexpected = (errors) => errors.filter((error) => !/Failed to enumerate audio devices/.test(error));

async function backupsPage(place) {
  running.service.control.setBackups([
    { name: daily, kind: 'auto', createdAt: '2026-12-01T03:00:00.000Z', text: '{"roles":[{"id":"r1"}]}' },
  ]);
  const opened = await openSignedIn(running, place, { id: 'u1', name: 'Ana', bypass: true });
  // Every toast the page shows, by its text key or its message.
  await opened.page.evaluate(() => {
    window.seenToasts = [];
    window.addEventListener('tolvo:toast', (event) =>
      window.seenToasts.push(event.detail.key ?? event.detail.message),
    );
  });
  await openSettings(opened.page, { tab: 'Backups' });
  const backups = opened.page.locator('[data-page="backups"]');
  await backups.locator(`[data-backup="${daily}"]`).waitFor();
  return { ...opened, backups };
}

const seenToasts = (page) => page.evaluate(() => window.seenToasts);
const toastSeen = (page, key) =>
  eventually(async () => (await seenToasts(page)).includes(key), 'the toast ' + key);
const uploaded = () => running.service.control.backupEntries().find((entry) => entry.kind === 'uploaded');
const archiveOf = (name) => running.service.control.backupArchive(name);

test("the desktop window downloads, uploads and restores through the shell's own dialogs", async () => {
  await startWindowManager();
  const { page, errors, backups } = await backupsPage(desktop);
  const file = path.join(folder, 'saved-backup.json.gz');
  const row = backups.locator(`[data-backup="${daily}"]`);

  await row.getByRole('button', { name: 'Download' }).click();
  await answerFileDialog('^Save As$', file);
  await eventually(
    () => existsSync(file) && readFileSync(file).equals(archiveOf(daily)),
    'the archive written byte for byte',
  );
  execFileSync('gzip', ['-t', file]);
  await toastSeen(page, 'settings.backups.downloaded');

  await backups.getByRole('button', { name: 'Upload backup' }).click();
  await answerFileDialog('^Open$', file);
  await toastSeen(page, 'settings.backups.uploaded');
  assert.ok(
    archiveOf(uploaded().name).equals(readFileSync(file)),
    'the upload reached the service unchanged',
  );
  await backups.locator(`[data-backup="${uploaded().name}"]`).waitFor();

  await row.getByRole('button', { name: 'Restore' }).click();
  const dialog = page.getByRole('dialog', { name: 'Restore backup' });
  await dialog.getByPlaceholder('OQXGRWTTY').fill(' OQXGRWTTY ');
  await dialog.getByRole('button', { name: 'Restore' }).click();
  await toastSeen(page, 'settings.backups.restored');
  assert.deepEqual(running.service.control.restoredBackups(), [daily]);
  await backups.getByText('Before restore').waitFor();

  const member = running.service.control.addMember({ id: 'u2', name: 'Bea', isAdmin: true });
  const refused = await callService(
    running.service.origin,
    member,
    'POST',
    `/api/admin/backups/${daily}/restore`,
    {
      confirm: 'OQXGRWTTY',
    },
  );
  assert.equal(refused.status, 403);
  assert.deepEqual(running.service.control.restoredBackups(), [daily]);
  assert.deepEqual(unexpected(errors), []);
});

test("Debian's Chromium downloads the backup under its name and uploads it through the file input", async () => {
  const { page, errors, backups } = await backupsPage(chromium);
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    backups.locator(`[data-backup="${daily}"]`).getByRole('button', { name: 'Download' }).click(),
  ]);
  assert.equal(download.suggestedFilename(), daily);
  const file = path.join(folder, 'downloaded.json.gz');
  await download.saveAs(file);
  assert.ok(readFileSync(file).equals(archiveOf(daily)));

  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    backups.getByRole('button', { name: 'Upload backup' }).click(),
  ]);
  await chooser.setFiles(file);
  await toastSeen(page, 'settings.backups.uploaded');
  assert.ok(archiveOf(uploaded().name).equals(readFileSync(file)));
  assert.deepEqual(unexpected(errors), []);
  await page.close();
});
