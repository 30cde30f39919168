import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeBus, type FakeBus } from '../shell/fakeShell';

const FOLDER = '/config/app';
const FILE = FOLDER + '/settings.json';
const { setItem, removeItem, clear } = Storage.prototype;

// Each window is a page of its own: a fresh copy of the mirror's module state,
// bound to its own fake window on the shared bus and disk.
async function openWindow(bus: FakeBus, label = 'main') {
  vi.resetModules();
  const shell = await import('../shell/shell');
  shell.setShellForTests(bus.window(label));
  const mirror = await import('./settingsMirror');
  await mirror.initSettingsMirror();
  return mirror;
}

function fakeDisk() {
  const files = new Map<string, string>();
  const bus = createFakeBus();
  bus.handle('plugin:path|resolve_directory', () => FOLDER);
  bus.handle('plugin:path|join', (args) => (args.paths as string[]).join('/'));
  bus.handle('plugin:fs|mkdir', () => undefined);
  bus.handle('plugin:fs|read_text_file', (args) => {
    const text = files.get(args.path as string);
    if (text === undefined) throw new Error('No such file or directory');
    return text;
  });
  bus.handle('plugin:fs|write_text_file', (args) => void files.set(args.path as string, args.data as string));
  const writes = () => bus.calls.filter((call) => call.command === 'plugin:fs|write_text_file').length;
  const file = () => JSON.parse(files.get(FILE) ?? 'null');
  return { bus, files, writes, file };
}

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers();
});

afterEach(() => {
  Object.assign(Storage.prototype, { setItem, removeItem, clear });
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('isMirroredKey', () => {
  it.each([
    ['tolvo-locale', true],
    ['tolvo-performance-mode', true],
    ['theme', true],
    ['design', true],
    ['overlay-enabled', true],
    ['map-overlay-enabled', true],
    ['alert-overlay-enabled', true],
    ['tolvo.session-token', false],
    ['tolvo:device-id', false],
    ['tolvo', false],
    ['street-overlay-enabled', false],
    ['Theme', false],
  ])('%s → %s', async (key, mirrored) => {
    const { isMirroredKey } = await import('./settingsMirror');
    expect(isMirroredKey(key)).toBe(mirrored);
  });
});

describe('initSettingsMirror', () => {
  it('creates the file at once on a first start, with the mirrored keys only, compactly', async () => {
    const disk = fakeDisk();
    localStorage.setItem('theme', 'oled');
    localStorage.setItem('tolvo.session-token', 'secret');
    localStorage.setItem('tolvo-ui-scale', '110');
    await openWindow(disk.bus);
    expect(disk.files.get(FILE)).toBe('{"theme":"oled","tolvo-ui-scale":"110"}');
    const mkdir = disk.bus.calls.find((call) => call.command === 'plugin:fs|mkdir');
    expect(mkdir?.args).toMatchObject({ path: FOLDER, recursive: true });
  });

  it('loads the file over local storage, skipping other keys and values that are not text', async () => {
    const disk = fakeDisk();
    disk.files.set(FILE, '{"theme":"light","tolvo-ui-scale":110,"tolvo.session-token":"x","design":"ts3"}');
    localStorage.setItem('theme', 'dark');
    localStorage.setItem('tolvo-locale', 'en');
    await openWindow(disk.bus);
    expect(localStorage.getItem('theme')).toBe('light');
    expect(localStorage.getItem('design')).toBe('ts3');
    expect(localStorage.getItem('tolvo-ui-scale')).toBeNull();
    expect(localStorage.getItem('tolvo.session-token')).toBeNull();
    expect(localStorage.getItem('tolvo-locale')).toBe('en');
    // Loading is not a change: nothing is written until the member changes something.
    await vi.advanceTimersByTimeAsync(1000);
    expect(disk.writes()).toBe(0);
  });

  it.each([
    ['an array', '["theme"]', 0],
    ['null', 'null', 1],
    ['invalid JSON', '{"theme":', 1],
    ['a number', '42', 1],
  ])('treats a file holding %s as loaded only when it is an object (%s)', async (_, text, writes) => {
    const disk = fakeDisk();
    disk.files.set(FILE, text);
    await openWindow(disk.bus);
    expect(disk.writes()).toBe(writes);
  });

  it('writes once, 300 ms after the last change of a burst', async () => {
    const disk = fakeDisk();
    disk.files.set(FILE, '{}');
    await openWindow(disk.bus);
    for (const scale of ['90', '95', '100']) {
      localStorage.setItem('tolvo-ui-scale', scale);
      await vi.advanceTimersByTimeAsync(200);
    }
    expect(disk.writes()).toBe(0);
    await vi.advanceTimersByTimeAsync(99);
    expect(disk.writes()).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(disk.writes()).toBe(1);
    expect(disk.file()).toEqual({ 'tolvo-ui-scale': '100' });
  });

  it('writes a waiting change at once when the page goes away, and only once', async () => {
    const disk = fakeDisk();
    disk.files.set(FILE, '{"theme":"dark"}');
    await openWindow(disk.bus);
    window.dispatchEvent(new Event('pagehide'));
    expect(disk.writes()).toBe(0);
    localStorage.setItem('theme', 'light');
    window.dispatchEvent(new Event('pagehide'));
    await vi.advanceTimersByTimeAsync(0);
    expect(disk.file()).toEqual({ theme: 'light' });
    await vi.advanceTimersByTimeAsync(300);
    expect(disk.writes()).toBe(1);
  });

  it.each([
    ['setting a key that is not mirrored', () => localStorage.setItem('tolvo.session-token', 't'), 0],
    ['setting a device key', () => localStorage.setItem('tolvo:device-id', 'd'), 0],
    ['session storage', () => sessionStorage.setItem('tolvo-locale', 'en'), 0],
    ['setting a mirrored key', () => localStorage.setItem('tolvo-locale', 'en'), 1],
    ['removing a mirrored key', () => localStorage.removeItem('theme'), 1],
    ['removing a key that is not mirrored', () => localStorage.removeItem('tolvo.session-token'), 0],
    ['clearing local storage', () => localStorage.clear(), 1],
  ])('%s writes the file %i times', async (_, change, writes) => {
    const disk = fakeDisk();
    disk.files.set(FILE, '{"theme":"dark"}');
    await openWindow(disk.bus);
    change();
    await vi.advanceTimersByTimeAsync(300);
    expect(disk.writes()).toBe(writes);
  });

  it('writes an empty object after local storage is cleared', async () => {
    const disk = fakeDisk();
    disk.files.set(FILE, '{"theme":"dark","tolvo-locale":"en"}');
    await openWindow(disk.bus);
    localStorage.clear();
    await vi.advanceTimersByTimeAsync(300);
    expect(disk.files.get(FILE)).toBe('{}');
  });

  it('logs a failed write and tries again at the next change', async () => {
    const disk = fakeDisk();
    disk.files.set(FILE, '{}');
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    await openWindow(disk.bus);
    disk.bus.handle('plugin:fs|write_text_file', () => {
      throw new Error('disk full');
    });
    localStorage.setItem('theme', 'light');
    await vi.advanceTimersByTimeAsync(300);
    expect(log).toHaveBeenCalledWith('[settings] persist failed:', 'disk full');
    disk.bus.handle('plugin:fs|write_text_file', (args) => void disk.files.set(FILE, args.data as string));
    localStorage.setItem('theme', 'oled');
    await vi.advanceTimersByTimeAsync(300);
    expect(disk.file()).toEqual({ theme: 'oled' });
  });

  it('goes on without a mirror when the config folder is unknown', async () => {
    const disk = fakeDisk();
    disk.bus.handle('plugin:path|resolve_directory', () => {
      throw new Error('no folder');
    });
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(openWindow(disk.bus)).resolves.toBeDefined();
    localStorage.setItem('theme', 'light');
    await vi.advanceTimersByTimeAsync(300);
    expect(log).toHaveBeenCalledWith('[settings] init failed:', 'no folder');
    expect(disk.writes()).toBe(0);
    expect(Storage.prototype.setItem).toBe(setItem);
  });

  it('reads and writes nothing in a browser', async () => {
    vi.resetModules();
    const shell = await import('../shell/shell');
    shell.setShellForTests(null);
    const mirror = await import('./settingsMirror');
    await mirror.initSettingsMirror();
    expect(Storage.prototype.setItem).toBe(setItem);
  });
});

describe('two windows', () => {
  it('a window opened right after a change keeps the change instead of loading the old file', async () => {
    const disk = fakeDisk();
    disk.files.set(FILE, '{"overlay-enabled":"false","theme":"dark"}');
    await openWindow(disk.bus, 'main');
    // Switching the overlay on opens the overlay window before the main window's write is due.
    localStorage.setItem('overlay-enabled', 'true');
    await openWindow(disk.bus, 'overlay-hud');
    expect(localStorage.getItem('overlay-enabled')).toBe('true');
    await vi.advanceTimersByTimeAsync(300);
    expect(disk.file()).toEqual({ 'overlay-enabled': 'true', theme: 'dark' });
  });

  it('a change made in the second window reaches the file with every key', async () => {
    const disk = fakeDisk();
    disk.files.set(FILE, '{"theme":"dark"}');
    await openWindow(disk.bus, 'main');
    await openWindow(disk.bus, 'popout-chat');
    expect(disk.writes()).toBe(0);
    localStorage.setItem('tolvo-locale', 'en');
    await vi.advanceTimersByTimeAsync(300);
    expect(disk.file()).toEqual({ theme: 'dark', 'tolvo-locale': 'en' });
    const writers = disk.bus.calls.filter((call) => call.command === 'plugin:fs|write_text_file');
    expect(writers.map((call) => call.window)).toContain('popout-chat');
  });
});
