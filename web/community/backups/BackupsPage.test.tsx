// The backups page over a fake REST client and file transfer: the list's states and rows, one action at a time,
// the saved file's name, a cancelled save, an upload the service refuses, delete and the typed restore word.
import { fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ByteRequestError } from '../../foundation/api/errors';
import { backupFileKind } from './backupFiles';
import { recordToasts, renderPage } from '../pageTestKit';
import { BackupsPage } from './BackupsPage';

const fake = vi.hoisted(() => ({
  api: {} as Record<string, (...args: never[]) => unknown>,
  saveFile: (async () => true) as (...args: unknown[]) => Promise<boolean>,
  openFile: (async () => null) as (...args: unknown[]) => Promise<Uint8Array | null>,
}));
vi.mock('../../foundation/api/apiClient', async (actual) => ({
  ...(await actual<object>()),
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));
vi.mock('../../foundation/fileTransfer', () => ({
  saveFile: (...args: unknown[]) => fake.saveFile(...args),
  openFile: (...args: unknown[]) => fake.openFile(...args),
}));

const entry = (name: string, kind: string, size: number) => ({
  name,
  kind,
  createdAt: '2026-12-01T03:00:00.000Z',
  size,
});
const archive = new Uint8Array([0x1f, 0x8b, 8, 0]);
let listed: ReturnType<typeof entry>[];
const toasts = recordToasts();

beforeEach(() => {
  listed = [entry('daily.json.gz', 'auto', 2048), entry('../../evil/manual.json.gz', 'manual', 1_048_576)];
  fake.api = {
    listBackups: vi.fn(async () => ({ backups: listed })),
    createBackup: vi.fn(async () => undefined),
    downloadBackup: vi.fn(async () => archive),
    uploadBackup: vi.fn(async () => ({})),
    deleteBackup: vi.fn(async () => undefined),
    restoreBackup: vi.fn(async () => undefined),
  };
  fake.saveFile = vi.fn(async () => true);
  fake.openFile = vi.fn(async () => null);
});

const mountPage = () => renderPage(BackupsPage);
const row = (name: string) => within(document.querySelector<HTMLElement>(`[data-backup="${name}"]`)!);
const rowReady = (name: string) => waitFor(() => row(name));
const toastTexts = () => toasts.map((toast) => toast.key ?? toast.message);
const pageButtons = () => [...document.querySelectorAll<HTMLButtonElement>('[data-page="backups"] button')];

it('says "Loading…" before the first answer, then that there are no backups yet', async () => {
  let answer!: (value: unknown) => void;
  fake.api.listBackups = vi.fn(() => new Promise((resolve) => (answer = resolve)));
  mountPage();
  expect(screen.getByText('Loading…')).toBeTruthy();
  answer({ backups: [] });
  await screen.findByText('No backups yet');
  expect(
    screen.getByText('The first automatic backup is made shortly after the server starts.'),
  ).toBeTruthy();
});

it('shows each backup with its kind, size and name', async () => {
  mountPage();
  await rowReady('daily.json.gz');
  expect(row('daily.json.gz').getByText('Automatic')).toBeTruthy();
  expect(row('daily.json.gz').getByText('2.0 KB · daily.json.gz')).toBeTruthy();
  expect(row('../../evil/manual.json.gz').getByText('1.0 MB · ../../evil/manual.json.gz')).toBeTruthy();
});

describe('download', () => {
  it('saves the bytes under the last part of the name only', async () => {
    mountPage();
    await rowReady('../../evil/manual.json.gz');
    fireEvent.click(row('../../evil/manual.json.gz').getByRole('button', { name: 'Download' }));
    await waitFor(() => expect(toastTexts()).toEqual(['settings.backups.downloaded']));
    expect(fake.api.downloadBackup).toHaveBeenCalledWith('../../evil/manual.json.gz');
    expect(fake.saveFile).toHaveBeenCalledWith('manual.json.gz', archive, backupFileKind);
  });

  it('ends quietly when the save is cancelled, and every button waits while it runs', async () => {
    let cancel!: () => void;
    fake.saveFile = vi.fn(() => new Promise<boolean>((resolve) => (cancel = () => resolve(false))));
    mountPage();
    await rowReady('daily.json.gz');
    fireEvent.click(row('daily.json.gz').getByRole('button', { name: 'Download' }));
    await waitFor(() => expect(fake.saveFile).toHaveBeenCalled());
    expect(pageButtons().every((button) => button.disabled)).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Create backup now' }));
    expect(fake.api.createBackup).not.toHaveBeenCalled();

    cancel();
    await waitFor(() => expect(pageButtons().some((button) => button.disabled)).toBe(false));
    expect(toasts).toEqual([]);
  });
});

it("shows the service's refusal of an upload as its toast and keeps the list", async () => {
  fake.openFile = vi.fn(async () => new Uint8Array([1, 2, 3]));
  fake.api.uploadBackup = vi.fn(async () =>
    Promise.reject(
      new ByteRequestError('The file is not a gzip backup', 400, 'The file is not a gzip backup', undefined),
    ),
  );
  mountPage();
  await rowReady('daily.json.gz');
  fireEvent.click(screen.getByRole('button', { name: 'Upload backup' }));
  await waitFor(() =>
    expect(toasts).toMatchObject([{ kind: 'error', message: 'The file is not a gzip backup' }]),
  );
  expect(fake.openFile).toHaveBeenCalledWith(backupFileKind, 'bytes');
  expect(fake.api.listBackups).toHaveBeenCalledTimes(1);
  expect(document.querySelectorAll('[data-backup]')).toHaveLength(2);
});

it('creates a backup with a toast and the list reloaded', async () => {
  mountPage();
  await rowReady('daily.json.gz');
  listed = [entry('new.json.gz', 'manual', 10), ...listed];
  fireEvent.click(screen.getByRole('button', { name: 'Create backup now' }));
  await rowReady('new.json.gz');
  expect(toastTexts()).toEqual(['settings.backups.created']);
});

it('deletes after the modal, without a toast', async () => {
  mountPage();
  await rowReady('daily.json.gz');
  fireEvent.click(row('daily.json.gz').getByRole('button', { name: 'Delete' }));
  const dialog = within(await screen.findByRole('dialog'));
  listed = listed.slice(1);
  fireEvent.click(dialog.getByRole('button', { name: 'Delete' }));
  await waitFor(() => expect(document.querySelector('[data-backup="daily.json.gz"]')).toBeNull());
  expect(fake.api.deleteBackup).toHaveBeenCalledWith('daily.json.gz');
  expect(toasts).toEqual([]);
});

describe('restore', () => {
  const openRestore = async () => {
    mountPage();
    await rowReady('daily.json.gz');
    fireEvent.click(row('daily.json.gz').getByRole('button', { name: 'Restore' }));
    const dialog = within(await screen.findByRole('dialog'));
    return {
      dialog,
      field: dialog.getByPlaceholderText('OQXGRWTTY'),
      button: dialog.getByRole('button', { name: 'Restore' }),
    };
  };

  it.each(['oqxgrwtty', 'OQXGRWTTY!', ''])('keeps Restore and Enter off for %j', async (typed) => {
    const { field, button } = await openRestore();
    fireEvent.input(field, { target: { value: typed } });
    expect(button.hasAttribute('disabled')).toBe(true);
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(screen.queryByRole('dialog')).not.toBeNull();
    expect(fake.api.restoreBackup).not.toHaveBeenCalled();
  });

  it('runs on Enter with the word between blanks and says it is restoring meanwhile', async () => {
    let finish!: () => void;
    fake.api.restoreBackup = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const { field } = await openRestore();
    fireEvent.input(field, { target: { value: '  OQXGRWTTY ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await screen.findByText("Restoring… the app will reconnect when it's done.");
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(fake.api.restoreBackup).toHaveBeenCalledWith('daily.json.gz', 'OQXGRWTTY');
    finish();
    await waitFor(() => expect(toastTexts()).toEqual(['settings.backups.restored']));
    await waitFor(() =>
      expect(screen.queryByText("Restoring… the app will reconnect when it's done.")).toBeNull(),
    );
    expect(fake.api.listBackups).toHaveBeenCalledTimes(2);
  });
});
