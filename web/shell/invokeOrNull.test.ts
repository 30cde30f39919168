// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell } from './fakeShell';
import { invokeOrNull } from './invokeOrNull';
import { setShellForTests } from './shell';

afterEach(() => {
  setShellForTests(undefined);
  vi.restoreAllMocks();
});

describe('invokeOrNull', () => {
  it('answers the command result and calls it without arguments', async () => {
    const shell = createFakeShell();
    shell.bus.handle('windows_ducking_preference', () => 1);
    setShellForTests(shell);
    expect(await invokeOrNull('windows_ducking_preference')).toBe(1);
    expect(shell.bus.calls.map((call) => [call.command, call.args])).toEqual([
      ['windows_ducking_preference', {}],
    ]);
  });

  const rejecting = () => {
    const shell = createFakeShell();
    shell.bus.handle('disable_windows_ducking', () => {
      throw new Error('reg add failed: exit code: 5');
    });
    return shell;
  };

  it.each([
    ['a rejection', rejecting, 'reg add failed: exit code: 5'],
    ['no desktop host', () => null, 'not running in the desktop app'],
  ])('answers null and warns on %s', async (_case, shell, reason) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    setShellForTests(shell());
    expect(await invokeOrNull('disable_windows_ducking')).toBeNull();
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn.mock.calls[0][0]).toBe('disable_windows_ducking failed');
    expect(String(warn.mock.calls[0][1])).toContain(reason);
  });
});
