// Keeps a copy of the persisted preferences in "settings.json" in the app
// config folder. Local storage belongs to the web view's profile, which the
// host cannot read and a profile reset wipes; the host reads the file before
// any web view exists, and the main window loads it back at start.
import { getShell } from '../shell/shell';
import { mkdir, readTextFile, writeTextFile } from '../shell/fs';
import { appConfigDir, join } from '../shell/path';

const FILE_NAME = 'settings.json';
const WRITE_DELAY_MS = 300;
// The window that imports the file. Every other window opens while the main
// window runs, so local storage already holds the newest values, and an
// import there could bring back a value the main window has not written yet.
const IMPORTING_WINDOW = 'main';
const mirroredWithoutPrefix = new Set([
  'theme',
  'design',
  'overlay-enabled',
  'map-overlay-enabled',
  'alert-overlay-enabled',
]);

let filePath: string | undefined;
let pendingWrite: ReturnType<typeof setTimeout> | undefined;
let initialised = false;

/** Keys of "tolvo." (session, caches) and "tolvo:" are private to the web view and never leave it. */
export function isMirroredKey(key: string): boolean {
  return key.startsWith('tolvo-') || mirroredWithoutPrefix.has(key);
}

function mirroredEntries(): Record<string, string> {
  const entries: Record<string, string> = {};
  for (let index = 0; index < localStorage.length; index++) {
    const key = localStorage.key(index);
    if (key === null || !isMirroredKey(key)) continue;
    const value = localStorage.getItem(key);
    if (value !== null) entries[key] = value;
  }
  return entries;
}

async function persistSettings(): Promise<void> {
  if (filePath === undefined) return;
  try {
    await writeTextFile(filePath, JSON.stringify(mirroredEntries()));
  } catch (error) {
    // The next change writes the whole set again.
    console.error('[settings] persist failed:', error);
  }
}

function scheduleSettingsWrite(): void {
  if (!initialised) return;
  clearTimeout(pendingWrite);
  pendingWrite = setTimeout(writePendingSettings, WRITE_DELAY_MS);
}

// A change still waiting when the page goes away (a reload, the app quitting)
// is written at once; otherwise the next start would load the older file over it.
function writePendingSettings(): void {
  if (pendingWrite === undefined) return;
  clearTimeout(pendingWrite);
  pendingWrite = undefined;
  void persistSettings();
}

/** Copies the file's mirrored string members into local storage; true when the file held an object. */
async function importFile(path: string): Promise<boolean> {
  let parsed: unknown;
  try {
    parsed = JSON.parse(await readTextFile(path));
  } catch {
    return false;
  }
  if (typeof parsed !== 'object' || parsed === null) return false;
  for (const [key, value] of Object.entries(parsed)) {
    if (isMirroredKey(key) && typeof value === 'string') localStorage.setItem(key, value);
  }
  return true;
}

function patchStorage(): void {
  const prototype = Storage.prototype;
  const { setItem, removeItem, clear } = prototype;
  const isLocal = (storage: Storage) => storage === window.localStorage;
  prototype.setItem = function (this: Storage, key: string, value: string) {
    setItem.call(this, key, value);
    if (isLocal(this) && isMirroredKey(String(key))) scheduleSettingsWrite();
  };
  prototype.removeItem = function (this: Storage, key: string) {
    removeItem.call(this, key);
    if (isLocal(this) && isMirroredKey(String(key))) scheduleSettingsWrite();
  };
  prototype.clear = function (this: Storage) {
    clear.call(this);
    if (isLocal(this)) scheduleSettingsWrite();
  };
}

/** Runs once per page at boot; never rejects. Outside the desktop host it does nothing. */
export async function initSettingsMirror(): Promise<void> {
  const shell = getShell();
  if (initialised || !shell) return;
  try {
    const folder = await appConfigDir();
    const path = await join(folder, FILE_NAME);
    await mkdir(folder, { recursive: true }).catch(() => {});
    const importing = shell.windowLabel === IMPORTING_WINDOW;
    // Loading comes before the patch, so it schedules no write of its own.
    const loaded = importing && (await importFile(path));
    patchStorage();
    window.addEventListener('pagehide', writePendingSettings);
    filePath = path;
    initialised = true;
    // A first start creates the file from what local storage holds.
    if (importing && !loaded) await persistSettings();
  } catch (error) {
    console.error('[settings] init failed:', error);
  }
}
