import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell, type FakeShell } from '../../shell/fakeShell';
import { setShellForTests } from '../../shell/shell';
import { clearSessionToken, setSessionToken } from '../auth/authSession';
import { versionsBetween } from './changelogData';
import {
  installUpdate,
  pendingUpdateVersion,
  pollForUpdate,
  resetUpdateStateForTests,
  runUpdateOnce,
  updateInstalling,
  updateProgress,
} from './updateState';

let shell: FakeShell;
const offer = (version: string) => ({
  rid: 7,
  currentVersion: '0.57.0',
  version,
  date: '',
  body: '',
  rawJson: {},
});
const commands = () => shell.bus.calls.map((call) => call.command);

// The plug-in's download: the events it is given, sent on the page's channel, then the answer.
function downloadSends(events: unknown[], progressSeen: number[] = []) {
  shell.bus.handle('plugin:updater|download_and_install', (args) => {
    const channel = String(args.onEvent).replace('__CHANNEL__:', 'nimbra:channel:');
    for (const event of events) {
      shell.bus.hostEmit(channel, event, 'main');
      progressSeen.push(updateProgress());
    }
    return null;
  });
}

beforeEach(() => {
  resetUpdateStateForTests();
  window.__NIMBRA_INTERNALS__ = {} as never;
  shell = createFakeShell();
  setShellForTests(shell);
  shell.bus.handle('plugin:resources|close', () => null);
  shell.bus.handle('plugin:process|restart', () => null);
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  setShellForTests(undefined);
  delete window.__NIMBRA_INTERNALS__;
  vi.restoreAllMocks();
});

describe('installUpdate', () => {
  it('downloads with the member headers, rounds the progress and restarts', async () => {
    setSessionToken('member-token');
    shell.bus.handle('plugin:updater|check', () => offer('0.58.0'));
    const progress: number[] = [];
    downloadSends(
      [
        { event: 'Started', data: { contentLength: 3 } },
        { event: 'Progress', data: { chunkLength: 1 } },
        { event: 'Progress', data: { chunkLength: 1 } },
        { event: 'Progress', data: { chunkLength: 1 } },
        { event: 'Finished' },
      ],
      progress,
    );
    expect(await installUpdate()).toBe('installing');
    expect(progress).toEqual([0, 33, 67, 100, 100]);
    expect(updateInstalling()).toBe(true);
    const check = shell.bus.calls.find((call) => call.command === 'plugin:updater|check');
    expect(check?.args).toEqual({
      headers: [['Authorization', 'Bearer member-token']],
      allowDowngrades: false,
    });
    expect(commands().at(-1)).toBe('plugin:process|restart');
    clearSessionToken();
  });

  it('stays at 0 % without a content length', async () => {
    shell.bus.handle('plugin:updater|check', () => offer('0.58.0'));
    const progress: number[] = [];
    downloadSends(
      [
        { event: 'Started', data: { contentLength: null } },
        { event: 'Progress', data: { chunkLength: 50 } },
      ],
      progress,
    );
    expect(await installUpdate()).toBe('installing');
    expect(progress).toEqual([0, 0]);
  });

  it.each([
    ['no update', () => null, 'up-to-date'],
    ['the running version offered', () => offer('0.57.0'), 'up-to-date'],
    [
      'a failing check',
      () => {
        throw 'Could not fetch a valid release JSON from the remote';
      },
      'failed',
    ],
  ])('answers %s', async (_, check, result) => {
    shell.bus.handle('plugin:updater|check', check);
    expect(await installUpdate()).toBe(result);
    expect(updateInstalling()).toBe(false);
    expect(commands()).not.toContain('plugin:updater|download_and_install');
  });

  it('releases an offer of the running version', async () => {
    shell.bus.handle('plugin:updater|check', () => offer('0.57.0'));
    await installUpdate();
    expect(shell.bus.calls.find((call) => call.command === 'plugin:resources|close')?.args).toEqual({
      rid: 7,
    });
  });

  it('a refused package ends the run as failed and keeps the pending version', async () => {
    shell.bus.handle('plugin:updater|check', () => offer('0.58.0'));
    await pollForUpdate();
    shell.bus.handle('plugin:updater|download_and_install', () => {
      throw "updater: the package's signature does not match";
    });
    expect(await installUpdate()).toBe('failed');
    expect(updateInstalling()).toBe(false);
    expect(pendingUpdateVersion()).toBe('0.58.0');
    expect(console.warn).toHaveBeenCalledWith(
      'auto-update failed',
      "updater: the package's signature does not match",
    );
  });

  it('is unavailable outside the desktop host', async () => {
    delete window.__NIMBRA_INTERNALS__;
    expect(await installUpdate()).toBe('unavailable');
    expect(commands()).toEqual([]);
  });
});

describe('pollForUpdate', () => {
  it('marks a newer version pending and releases it without downloading', async () => {
    shell.bus.handle('plugin:updater|check', () => offer('0.58.0'));
    await pollForUpdate();
    expect(pendingUpdateVersion()).toBe('0.58.0');
    expect(commands()).toEqual(['plugin:updater|check', 'plugin:resources|close']);
    shell.bus.handle('plugin:updater|check', () => null);
    await pollForUpdate();
    expect(pendingUpdateVersion()).toBe(null);
  });

  it('keeps the state when the check fails', async () => {
    shell.bus.handle('plugin:updater|check', () => offer('0.58.0'));
    await pollForUpdate();
    shell.bus.handle('plugin:updater|check', () => {
      throw 'offline';
    });
    await pollForUpdate();
    expect(pendingUpdateVersion()).toBe('0.58.0');
    expect(console.warn).toHaveBeenCalledWith('update check failed', 'offline');
  });
});

describe('runUpdateOnce', () => {
  it('runs one installation after another, each with a fresh check', async () => {
    const order: string[] = [];
    let release: () => void = () => {};
    let checks = 0;
    shell.bus.handle('plugin:updater|check', async () => {
      const number = ++checks;
      order.push('check ' + number);
      if (number === 1) await new Promise<void>((resolve) => (release = resolve));
      order.push('checked ' + number);
      return null;
    });
    const first = runUpdateOnce();
    const second = runUpdateOnce();
    await vi.waitFor(() => expect(checks).toBe(1));
    // A background check does nothing while a run exists.
    await pollForUpdate();
    expect(checks).toBe(1);
    release();
    expect(await Promise.all([first, second])).toEqual(['up-to-date', 'up-to-date']);
    expect(order).toEqual(['check 1', 'checked 1', 'check 2', 'checked 2']);
  });
});

describe('versionsBetween', () => {
  it('lists the entries above the first and not above the second', () => {
    expect(versionsBetween('0', '0.57.0').map((entry) => entry.version)).toEqual(['0.57.0']);
    expect(versionsBetween('0.56.0', '0.57.0').map((entry) => entry.version)).toEqual(['0.57.0']);
    expect(versionsBetween('0.57.0', '0.58.0')).toEqual([]);
    expect(versionsBetween('0', '0.56.0')).toEqual([]);
  });
});
