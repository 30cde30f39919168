import { cleanup, render, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { createFakeShell, type FakeShell } from '../../shell/fakeShell';
import { setShellForTests } from '../../shell/shell';
import { UpdateBanner, updatePollIntervalMs } from './UpdateBanner';
import { pendingUpdateVersion, resetUpdateStateForTests } from './updateState';

let shell: FakeShell;
const checks = () => shell.bus.calls.filter((call) => call.command === 'plugin:updater|check').length;
const mount = () =>
  render(() => (
    <I18nProvider>
      <UpdateBanner />
    </I18nProvider>
  ));

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setInterval'] });
  resetUpdateStateForTests();
  window.__NIMBRA_INTERNALS__ = {} as never;
  shell = createFakeShell();
  setShellForTests(shell);
  shell.bus.handle('plugin:resources|close', () => null);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  setShellForTests(undefined);
  delete window.__NIMBRA_INTERNALS__;
});

it('runs once per page and then checks every ten minutes until a version is pending', async () => {
  shell.bus.handle('plugin:updater|check', () => null);
  mount();
  await vi.waitFor(() => expect(checks()).toBe(1));
  cleanup();
  mount();
  shell.bus.handle('plugin:updater|check', () => ({ rid: 1, currentVersion: '0.57.0', version: '0.58.0' }));
  vi.advanceTimersByTime(updatePollIntervalMs);
  await vi.waitFor(() => expect(pendingUpdateVersion()).toBe('0.58.0'));
  expect(checks()).toBe(2);
  vi.advanceTimersByTime(updatePollIntervalMs * 3);
  expect(checks()).toBe(2);
});

it('shows the progress while installing', async () => {
  shell.bus.handle('plugin:updater|check', () => ({ rid: 1, currentVersion: '0.57.0', version: '0.58.0' }));
  shell.bus.handle('plugin:updater|download_and_install', () => new Promise(() => {}));
  mount();
  const banner = await screen.findByTestId('update-banner');
  expect(banner.textContent).toMatch(/Corvane… 0%$/);
});
