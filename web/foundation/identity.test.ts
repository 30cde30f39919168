import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell, type FakeShell } from '../shell/fakeShell';

const uuidForm = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

// Each load is a fresh page: the module and those it reads are evaluated anew.
async function openPage(
  options: { shell?: (shell: FakeShell) => void; agent?: string; touchPoints?: number } = {},
) {
  vi.resetModules();
  if (options.agent !== undefined) {
    vi.stubGlobal('navigator', { userAgent: options.agent, maxTouchPoints: options.touchPoints ?? 0 });
  }
  const { setShellForTests } = await import('../shell/shell');
  if (options.shell) {
    const shell = createFakeShell();
    options.shell(shell);
    setShellForTests(shell);
    const { initPlatform } = await import('../platform/platform');
    await initPlatform();
  } else {
    setShellForTests(undefined);
  }
  return import('./identity');
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('deviceId', () => {
  it('is made once, stored, and kept for the page even when storage is cleared', async () => {
    const page = await openPage();
    const id = page.deviceId();
    expect(id).toMatch(uuidForm);
    expect(localStorage.getItem('tolvo:device-id')).toBe(id);

    localStorage.removeItem('tolvo:device-id');
    expect(page.deviceId()).toBe(id);
    expect(localStorage.getItem('tolvo:device-id')).toBeNull();

    localStorage.setItem('tolvo:device-id', id);
    expect((await openPage()).deviceId()).toBe(id);
  });

  it('replaces a stored empty id', async () => {
    localStorage.setItem('tolvo:device-id', '');
    const id = (await openPage()).deviceId();
    expect(id).toMatch(uuidForm);
    expect(localStorage.getItem('tolvo:device-id')).toBe(id);
  });

  it('lives only as long as the page when storage fails', async () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    const first = await openPage();
    const second = await openPage();
    expect(first.deviceId()).toMatch(uuidForm);
    expect(first.deviceId()).toBe(first.deviceId());
    expect(second.deviceId()).not.toBe(first.deviceId());
  });

  it('has a fallback form where no UUID generator works', async () => {
    vi.spyOn(crypto, 'randomUUID').mockImplementation(() => {
      throw new Error('insecure context');
    });
    const page = await openPage();
    expect(page.deviceId()).toMatch(/^d-[0-9a-z]+-[0-9a-z]{1,8}$/);
    expect(page.pageId).toMatch(/^[0-9a-z]+-[0-9a-z]+$/);
  });
});

describe('pageId', () => {
  it('is one UUID per page load', async () => {
    const first = await openPage();
    const second = await openPage();
    expect(first.pageId).toMatch(uuidForm);
    expect(second.pageId).not.toBe(first.pageId);
  });
});

const agents = {
  iPhone: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148',
  iPod: 'Mozilla/5.0 (iPod touch; CPU iPhone OS 15_0 like Mac OS X)',
  iPad: 'Mozilla/5.0 (iPad; CPU OS 17_4 like Mac OS X)',
  mac: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Version/17.4 Safari/605.1.15',
  android: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Chrome/124.0 Mobile Safari/537.36',
  windows: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) Chrome/124.0 Safari/537.36',
};

describe('deviceLabel', () => {
  it.each([
    { agent: agents.iPhone, touchPoints: 5, label: 'iPhone' },
    { agent: agents.iPod, touchPoints: 5, label: 'iPhone' },
    { agent: agents.iPad, touchPoints: 5, label: 'iPad' },
    { agent: agents.mac, touchPoints: 5, label: 'iPad' },
    { agent: agents.mac, touchPoints: 0, label: 'Web' },
    { agent: agents.android, touchPoints: 5, label: 'Android' },
    { agent: agents.windows.toLowerCase().replace('windows', 'ANDROID'), touchPoints: 0, label: 'Android' },
    { agent: agents.windows, touchPoints: 0, label: 'Web' },
  ])(
    'in a browser: $label for $agent with $touchPoints touch points',
    async ({ agent, touchPoints, label }) => {
      expect((await openPage({ agent, touchPoints })).deviceLabel()).toBe(label);
    },
  );

  it.each([
    { host: 'windows', agent: agents.mac, label: 'Windows' },
    { host: 'macos', agent: agents.windows, label: 'macOS' },
    { host: 'linux', agent: agents.windows, label: 'Linux' },
    { host: 'plan9', agent: 'SomeBot/1.0', label: 'Escritorio' },
  ])('in the desktop host on $host: $label', async ({ host, agent, label }) => {
    const page = await openPage({ agent, shell: (shell) => shell.bus.handle('host_platform', () => host) });
    expect(page.deviceLabel()).toBe(label);
  });
});

describe('appVersion', () => {
  it.each<{ case: string; answer: () => unknown; version: string }>([
    { case: 'the shell reports one', answer: () => '0.58.1', version: '0.58.1' },
    { case: 'the shell reports an empty text', answer: () => '', version: '0.57.0' },
    {
      case: 'the call fails',
      answer: () => {
        throw new Error('no app plug-in');
      },
      version: '0.57.0',
    },
  ])('in the desktop host, when $case: $version', async ({ answer, version }) => {
    let asked = 0;
    const page = await openPage({
      shell: (shell) =>
        shell.bus.handle('plugin:app|version', () => {
          asked++;
          return answer();
        }),
    });
    expect(await page.appVersion()).toBe(version);
    await page.appVersion();
    expect(asked).toBe(2);
  });

  it('outside the host is the built-in version', async () => {
    const page = await openPage();
    expect(await page.appVersion()).toBe(page.APP_VERSION);
    expect(page.APP_VERSION).toBe('0.57.0');
  });
});

describe('active profile', () => {
  it.each([
    { stored: 'p-7', initial: 'p-7' },
    { stored: '', initial: null },
    { stored: null, initial: null },
  ])('starts from the stored id $stored', async ({ stored, initial }) => {
    if (stored !== null) localStorage.setItem('tolvo-active-profile-id', stored);
    expect((await openPage()).activeProfileId()).toBe(initial);
  });

  it('writes a changed id once and removes the key for none', async () => {
    const page = await openPage();
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    page.setActiveProfileId('p-1');
    page.setActiveProfileId('p-1');
    expect(setItem).toHaveBeenCalledTimes(1);
    expect(page.activeProfileId()).toBe('p-1');

    page.setActiveProfileId(null);
    expect(localStorage.getItem('tolvo-active-profile-id')).toBeNull();
    expect(page.activeProfileId()).toBeNull();
  });

  it('keeps the change for the page when storage fails', async () => {
    const page = await openPage();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('full');
    });
    page.setActiveProfileId('p-2');
    expect(page.activeProfileId()).toBe('p-2');
  });

  it.each([
    {
      case: 'the first of two active',
      profiles: [
        { id: 'a', status: 'inactive' },
        { id: 'b', status: 'active' },
        { id: 'c', status: 'active' },
      ],
      active: 'b',
    },
    { case: 'none when none is active', profiles: [{ id: 'a', status: 'pending' }], active: null },
    { case: 'none for an empty list', profiles: [], active: null },
  ])('syncActiveProfile takes $case', async ({ profiles, active }) => {
    const page = await openPage();
    page.setActiveProfileId('old');
    page.syncActiveProfile(profiles);
    expect(page.activeProfileId()).toBe(active);
    expect(localStorage.getItem('tolvo-active-profile-id')).toBe(active);
  });
});
