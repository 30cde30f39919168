// The troubleshooting panel over a fake shell, as on Windows and elsewhere: the hands-free warning, the
// ducking box's value, chip and fix with its confirmation, toasts and failures, and the open button.
import { cleanup, fireEvent, render, screen, waitFor } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ConfirmHost } from '../../foundation/feedback/ConfirmHost';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { I18nProvider } from '../../i18n/I18nProvider';
import type { Platform } from '../../platform/platform';
import { createFakeShell, type FakeShell } from '../../shell/fakeShell';
import { setShellForTests } from '../../shell/shell';
import { DuckingPanel, selectedMicName } from './DuckingPanel';

const desk = { deviceId: 'mic-1', label: 'Desk mic' };
const headset = { deviceId: 'mic-2', label: 'Headset Hands-Free AG Audio' };
const spanish = { deviceId: 'mic-3', label: 'Auriculares (manos libres)' };

let shell: FakeShell;
let toasts: Toast[];
let stopToasts = () => {};

function mountPanel({
  platform = 'windows' as Platform,
  inputs = [desk],
  selected = 'mic-1',
}: { platform?: Platform; inputs?: { deviceId: string; label: string }[]; selected?: string } = {}) {
  const devices = { inputDevices: () => inputs, selectedInput: () => selected };
  render(() => (
    <I18nProvider>
      <ConfirmHost />
      <DuckingPanel devices={devices as never} platform={platform} />
    </I18nProvider>
  ));
}

const tip = () => screen.queryByText(/check your system's sound settings/);
const handsFreeBox = () => screen.queryByText('Your headset is in call mode');
const duckingBox = () => screen.queryByText('Do the game or Discord get quieter in a channel?');
const offChip = () => screen.queryByText('Off', { exact: true });
const fixButton = () => screen.queryByRole('button', { name: 'Stop lowering other apps' });
const openButton = () => screen.queryByRole('button', { name: 'Open Windows sound settings' });
const commands = () => shell.bus.calls.map((call) => call.command);
const preferenceAsked = () => waitFor(() => expect(commands()).toContain('windows_ducking_preference'));

function answerPreference(answer: () => unknown) {
  shell.bus.handle('windows_ducking_preference', answer);
}

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  window.__NIMBRA_INTERNALS__ = {} as never;
  shell = createFakeShell();
  shell.bus.handle('open_windows_sound_settings', () => null);
  setShellForTests(shell);
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
});

afterEach(() => {
  cleanup();
  stopToasts();
  delete window.__NIMBRA_INTERNALS__;
  setShellForTests(undefined);
  vi.restoreAllMocks();
});

describe('the selected microphone', () => {
  it.each([
    [[desk, headset], 'mic-2', headset.label],
    [[spanish, desk], 'default', spanish.label],
    [[desk], 'gone', ''],
    [[], 'default', ''],
  ])('of %j with %s selected is named %j', (inputs, selected, name) => {
    expect(selectedMicName(inputs, selected)).toBe(name);
  });

  it.each([
    ['a hands-free headset', [desk, headset], 'mic-2', headset.label],
    ['a Spanish one taken as the default', [spanish, desk], 'default', spanish.label],
    ['a desk microphone', [desk, headset], 'mic-1', null],
  ])('%s: call-mode box for %j, else the grey tip', (_case, inputs, selected, named) => {
    mountPanel({ platform: 'linux', inputs, selected });
    expect(handsFreeBox() !== null).toBe(named !== null);
    expect(tip() !== null).toBe(named === null);
    if (named) expect(screen.getByText(/is a hands-free microphone/).textContent).toContain(`"${named}"`);
  });
});

describe('outside the desktop host on Windows', () => {
  it.each([
    ['in the host on Linux', 'linux' as Platform, true],
    ['in a browser on Windows', 'windows' as Platform, false],
  ])('%s shows the grey tip and no ducking box', async (_case, platform, host) => {
    if (!host) delete window.__NIMBRA_INTERNALS__;
    mountPanel({ platform });
    expect(tip()).not.toBeNull();
    expect(duckingBox()).toBeNull();
    expect(openButton()).toBeNull();
    await Promise.resolve();
    expect(commands()).toEqual([]);
  });
});

describe('as on Windows', () => {
  it('hides the grey tip and always offers the sound settings', async () => {
    answerPreference(() => 1);
    mountPanel();
    expect(tip()).toBeNull();
    expect(duckingBox()).not.toBeNull();
    fireEvent.click(openButton()!);
    await waitFor(() => expect(commands()).toContain('open_windows_sound_settings'));
  });

  it.each([
    ['failing', () => Promise.reject(new Error('reg: not found'))],
    ['answering no number', () => '0x1'],
  ])('with the preference %s shows neither chip nor fix, but the open button', async (_case, answer) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    answerPreference(answer);
    mountPanel();
    await preferenceAsked();
    await Promise.resolve();
    expect([offChip(), fixButton()]).toEqual([null, null]);
    expect(openButton()).not.toBeNull();
    expect(screen.getByText(/won't lower other apps/)).toBeTruthy();
  });

  it('with 3 shows "Off" and no fix', async () => {
    answerPreference(() => 3);
    mountPanel();
    await waitFor(() => expect(offChip()).not.toBeNull());
    expect(fixButton()).toBeNull();
    expect(screen.getByText(/won't lower other apps/)).toBeTruthy();
  });

  it('fixes 1 after the confirmation, showing "Off" and the success toast without a reload', async () => {
    answerPreference(() => 1);
    shell.bus.handle('disable_windows_ducking', () => null);
    mountPanel();
    await waitFor(() => expect(fixButton()).not.toBeNull());
    expect(screen.getByText(/Windows is set to lower the volume/)).toBeTruthy();
    expect(offChip()).toBeNull();

    fireEvent.click(fixButton()!);
    const dialog = await screen.findByRole('dialog');
    expect(dialog.textContent).toContain('Change the Windows setting?');
    fireEvent.click(screen.getAllByRole('button', { name: 'Stop lowering other apps' }).at(-1)!);

    await waitFor(() => expect(offChip()).not.toBeNull());
    expect(fixButton()).toBeNull();
    expect(screen.getByText(/won't lower other apps/)).toBeTruthy();
    expect(toasts.map((toast) => [toast.kind, toast.key])).toEqual([
      ['success', 'settings.voice.ducking.fixed'],
    ]);
    expect(commands().filter((command) => command === 'windows_ducking_preference')).toHaveLength(1);
  });

  it('does nothing when the confirmation is declined', async () => {
    answerPreference(() => 1);
    mountPanel();
    await waitFor(() => expect(fixButton()).not.toBeNull());
    fireEvent.click(fixButton()!);
    fireEvent.click(await screen.findByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(commands()).not.toContain('disable_windows_ducking');
    expect(fixButton()).not.toBeNull();
  });

  it('keeps the fix after a rejected one and shows the error toast', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    answerPreference(() => 0);
    shell.bus.handle('disable_windows_ducking', () => {
      throw new Error('reg add failed: exit code: 5');
    });
    mountPanel();
    await waitFor(() => expect(fixButton()).not.toBeNull());
    fireEvent.click(fixButton()!);
    fireEvent.click((await screen.findAllByRole('button', { name: 'Stop lowering other apps' })).at(-1)!);

    await waitFor(() => expect(toasts).toHaveLength(1));
    expect([toasts[0].kind, toasts[0].key]).toEqual(['error', 'settings.voice.ducking.failed']);
    expect(warn).toHaveBeenCalledWith('disable_windows_ducking failed', 'reg add failed: exit code: 5');
    await waitFor(() => expect((fixButton() as HTMLButtonElement).disabled).toBe(false));
    expect(offChip()).toBeNull();
  });
});
