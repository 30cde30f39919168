import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { isPhoneOrTablet } from './mobile';
import { detectPlatform, hostPlatform, initPlatform, isMacOS } from './platform';

const agents = {
  windowsChrome:
    'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Safari/537.36',
  macSafari:
    'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.4 Safari/605.1.15',
  linuxFirefox: 'Mozilla/5.0 (X11; Linux x86_64; rv:125.0) Gecko/20100101 Firefox/125.0',
  x11Only: 'Mozilla/5.0 (X11; FreeBSD amd64) Gecko/20100101 Firefox/125.0',
  iPhone:
    'Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148',
  androidPhone:
    'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36',
  androidTablet:
    'Mozilla/5.0 (Linux; Android 14; SM-X710) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Safari/537.36',
  firefoxOs: 'Mozilla/5.0 (Mobile; rv:48.0) Gecko/48.0 Firefox/48.0',
  unknown: 'SomeBot/1.0',
};

function pretend(userAgent: string, maxTouchPoints: number, media: Record<string, boolean> | 'fails') {
  vi.stubGlobal('navigator', { userAgent, maxTouchPoints });
  vi.stubGlobal('matchMedia', (query: string) => {
    if (media === 'fails') throw new Error('no media queries');
    return { matches: media[query] ?? false };
  });
}

const mouse = { '(pointer: coarse)': false, '(any-pointer: fine)': true };
const touchOnly = { '(pointer: coarse)': true, '(any-pointer: fine)': false };
const touchAndPen = { '(pointer: coarse)': true, '(any-pointer: fine)': true };

afterEach(() => {
  vi.unstubAllGlobals();
  setShellForTests(undefined);
});

describe('the user-agent rules', () => {
  it.each([
    ['Windows desktop', agents.windowsChrome, 0, mouse, 'windows', false],
    ['Mac desktop', agents.macSafari, 0, mouse, 'macos', false],
    ['iPad in desktop mode', agents.macSafari, 5, mouse, 'unknown', true],
    ['Mac with one touch point', agents.macSafari, 1, mouse, 'macos', false],
    ['Linux desktop', agents.linuxFirefox, 0, mouse, 'linux', false],
    ['other X11 system', agents.x11Only, 0, mouse, 'linux', false],
    ['iPhone', agents.iPhone, 5, touchOnly, 'unknown', true],
    ['Android phone', agents.androidPhone, 5, touchOnly, 'linux', true],
    ['Android tablet, touch only', agents.androidTablet, 5, touchOnly, 'linux', true],
    ['Android tablet with a fine pointer', agents.androidTablet, 5, touchAndPen, 'linux', false],
    ['"Mobi" alone', agents.firefoxOs, 0, mouse, 'unknown', true],
    ['unknown agent, touch screen', agents.unknown, 0, touchOnly, 'unknown', true],
    ['unknown agent, media queries fail', agents.unknown, 0, 'fails' as const, 'unknown', false],
  ])('%s', (_name, agent, touchPoints, media, platform, phoneOrTablet) => {
    pretend(agent, touchPoints, media);
    expect(detectPlatform()).toBe(platform);
    expect(isPhoneOrTablet()).toBe(phoneOrTablet);
  });
});

describe('initPlatform', () => {
  it('takes the host answer for a known platform and keeps the guess otherwise', async () => {
    const guess = hostPlatform();
    const shell = createFakeShell();
    setShellForTests(shell);

    for (const answer of ['plan9', 42, null]) {
      shell.bus.handle('host_platform', () => answer);
      await initPlatform();
      expect(hostPlatform()).toBe(guess);
    }
    shell.bus.handle('host_platform', () => {
      throw new Error('no such command');
    });
    await initPlatform();
    expect(hostPlatform()).toBe(guess);

    shell.bus.handle('host_platform', () => 'macos');
    await initPlatform();
    expect(hostPlatform()).toBe('macos');
    expect(isMacOS()).toBe(true);
    expect(document.documentElement.dataset.platform).toBe('macos');
  });

  it('asks nothing outside the desktop host', async () => {
    setShellForTests(null);
    await expect(initPlatform()).resolves.toBeUndefined();
  });
});
