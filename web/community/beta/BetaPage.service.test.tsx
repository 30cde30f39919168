// The member's beta page against the fake community service inside a fake desktop shell: the states in their
// order, switching channels with a fake updater, the application form and its body, and the Discord join.
import { fireEvent, screen, waitFor } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../foundation/api/apiClient';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import { createFakeShell, setInDesktopHost, type FakeShell } from '../../shell/fakeShell';
import { setShellForTests } from '../../shell/shell';
import { recordToasts } from '../pageTestKit';
import { BetaPage } from './BetaPage';
import { betaService, button, renderAs } from './betaServiceKit';

const build = vi.hoisted(() => ({ beta: false }));
const updater = vi.hoisted(() => ({ runUpdateOnce: vi.fn() }));
vi.mock('../../platform/version', async (original) => ({
  ...(await original<typeof import('../../platform/version')>()),
  get isBetaBuild() {
    return build.beta;
  },
}));
vi.mock('../../foundation/update/updateState', () => ({
  runUpdateOnce: updater.runUpdateOnce,
  updateInstalling: () => false,
}));

const { members, as, control } = betaService();
const toasts = recordToasts();
const toastKeys = () => toasts.map((toast) => toast.key);
let shell: FakeShell;

beforeEach(() => {
  build.beta = false;
  updater.runUpdateOnce.mockReset();
  shell = createFakeShell();
  shell.bus.handle('plugin:opener|open_url', () => null);
  setShellForTests(shell);
  setInDesktopHost(true);
});
afterEach(() => {
  setShellForTests(undefined);
  setInDesktopHost(false);
});

const stateOf = () => document.querySelector('[data-page="beta"]')?.getAttribute('data-beta-state');
const openPage = async (token: string, state: string) => {
  renderAs(BetaPage, token);
  await waitFor(() => expect(stateOf()).toBe(state));
};
const day = 86_400_000;

describe('the states', () => {
  it.each([
    ['a rejection whose date has passed: the form', -day, 'form', /wasn't accepted, but you can apply again/],
    ['a rejection before its date: the box with the date', 10 * day, 'rejected', /You can apply again on 2/],
  ])('%s', async (_case, offset, state, shown) => {
    const reapplyAt = new Date(Date.now() + offset).toISOString();
    await control('setBetaApplication', 'u3', { status: 'rejected', reapplyAt, reason: 'Not now' });
    await openPage(members.outsider, state);
    expect(screen.getByText(shown)).toBeTruthy();
    expect(screen.queryByText('Not now') !== null).toBe(state === 'rejected');
  });

  it('shows a date that does not parse as it came', async () => {
    await control('setBetaApplication', 'u3', { createdAt: 'yesterday-ish' });
    await openPage(members.outsider, 'pending');
    expect(
      screen.getByText("Sent on yesterday-ish. The team will review it and you'll be notified here."),
    ).toBeTruthy();
  });

  it('offers a retry after a failed load, which then shows the status', async () => {
    const load = vi.spyOn(apiClient, 'betaStatus').mockRejectedValueOnce(new Error('offline'));
    await openPage(members.ana, 'error');
    expect(screen.getByText("Couldn't load your beta status.")).toBeTruthy();
    fireEvent.click(button('Retry'));
    await waitFor(() => expect(stateOf()).toBe('member'));
    expect(load).toHaveBeenCalledTimes(2);
  });
});

describe('switching the channel', () => {
  const channelOf = async (token: string) => (await as(token, 'GET', '/beta')).channel;
  const choose = (name: 'Stable' | 'Beta') => fireEvent.click(screen.getByRole('radio', { name }));
  const confirmAsked = () => waitFor(() => expect(pendingConfirm()).not.toBeNull());

  it('from stable to stable on a stable build sends nothing', async () => {
    const send = vi.spyOn(apiClient, 'setReleaseChannel');
    await openPage(members.ana, 'member');
    choose('Stable');
    expect(pendingConfirm()).toBeNull();
    expect(send).not.toHaveBeenCalled();
  });

  it('to stable on a beta build asks first, then stores the channel and installs', async () => {
    build.beta = true;
    await as(members.ana, 'PUT', '/beta/channel', { channel: 'beta' });
    updater.runUpdateOnce.mockReturnValue(new Promise(() => {}));
    await openPage(members.ana, 'member');
    choose('Stable');
    await confirmAsked();
    expect(pendingConfirm()?.titleKey).toBe('settings.beta.toStableTitle');
    resolveConfirm(true);
    await waitFor(() => expect(updater.runUpdateOnce).toHaveBeenCalledTimes(1));
    expect(await channelOf(members.ana)).toBe('stable');
    expect(screen.getByText(/Downloading the new version/)).toBeTruthy();
    expect(screen.getByRole('radio', { name: 'Beta' }).hasAttribute('disabled')).toBe(true);
  });

  it('to beta with no newer beta ends with the note, the channel staying beta', async () => {
    updater.runUpdateOnce.mockResolvedValue('up-to-date');
    await openPage(members.ana, 'member');
    choose('Beta');
    await confirmAsked();
    resolveConfirm(true);
    await screen.findByText(/There's no beta newer than the stable version right now/);
    expect(screen.queryByText(/Downloading the new version/)).toBeNull();
    expect(screen.getByRole('radio', { name: 'Beta' }).getAttribute('aria-checked')).toBe('true');
    expect(await channelOf(members.ana)).toBe('beta');
  });

  it('tells a failed download, and a refused confirmation sends nothing', async () => {
    updater.runUpdateOnce.mockResolvedValue('failed');
    const send = vi.spyOn(apiClient, 'setReleaseChannel');
    await openPage(members.ana, 'member');
    choose('Beta');
    await confirmAsked();
    resolveConfirm(false);
    await waitFor(() => expect(pendingConfirm()).toBeNull());
    expect(send).not.toHaveBeenCalled();
    choose('Beta');
    await confirmAsked();
    resolveConfirm(true);
    await waitFor(() => expect(toastKeys()).toEqual(['settings.beta.updateFailed']));
    expect(send).toHaveBeenCalledWith('beta');
    expect(screen.queryByText(/There's no beta newer/)).toBeNull();
  });
});

describe('the application form', () => {
  const fill = (label: RegExp, value: string) =>
    fireEvent.input(screen.getByLabelText(label), { target: { value } });
  const pick = (name: string) => fireEvent.click(screen.getByRole('radio', { name }));
  const send = () => button('Send application');

  it('stays disabled until every answer holds, and sends the trimmed body without empty optional answers', async () => {
    const apply = vi.spyOn(apiClient, 'applyBeta');
    await openPage(members.outsider, 'form');
    fill(/Why do you want to join/, '  ' + 'x'.repeat(19) + '  ');
    pick('Windows');
    pick('Every day');
    pick('Dispatch (Centralita)');
    pick('Yes');
    fill(/Tell us about a bug you reported/, '   ');
    fill(/PC specs and OS version/, '   ');
    fireEvent.click(screen.getByRole('checkbox', { name: 'I accept the beta rules' }));
    expect(send().disabled).toBe(true);
    fill(/Why do you want to join/, '  ' + 'x'.repeat(20) + '  ');
    expect(send().disabled).toBe(true);
    fill(/PC specs and OS version/, ' Ryzen 5, Linux ');
    expect(send().disabled).toBe(false);
    fireEvent.click(screen.getByRole('checkbox', { name: 'I accept the beta rules' }));
    expect(send().disabled).toBe(true);
    fireEvent.click(screen.getByRole('checkbox', { name: 'I accept the beta rules' }));
    fill(/Anything else to add/, '  ');
    fireEvent.click(send());
    await waitFor(() => expect(stateOf()).toBe('pending'));
    expect(toastKeys()).toEqual(['settings.beta.sent']);
    expect(apply).toHaveBeenCalledWith({
      motivation: 'x'.repeat(20),
      platform: 'windows',
      frequency: 'daily',
      department: 'dispatch',
      reportedBugs: true,
      specs: 'Ryzen 5, Linux',
      acceptRules: true,
      appVersion: '0.57.0',
    });
  });

  it('reloads the status after an application the service refuses as one too many', async () => {
    await openPage(members.outsider, 'form');
    await control('setBetaApplication', 'u3', {});
    fill(/Why do you want to join/, 'I test every release the day it is out.');
    for (const name of ['Both', 'Rarely', 'Other', 'No']) pick(name);
    fill(/PC specs and OS version/, 'Mac mini');
    fireEvent.click(screen.getByRole('checkbox', { name: 'I accept the beta rules' }));
    fireEvent.click(send());
    await waitFor(() => expect(stateOf()).toBe('pending'));
    expect(toastKeys()).toEqual(['settings.beta.sendFailed']);
  });
});

it('leaves the Discord box out while the service offers no server', async () => {
  await control('setBetaDiscord', { enabled: false });
  await openPage(members.ana, 'member');
  expect(screen.queryByText('Beta Discord server')).toBeNull();
  expect(screen.queryByRole('button', { name: 'Join' })).toBeNull();
});

it('joins the Discord server through the system browser and waits for the service to tell', async () => {
  await openPage(members.ana, 'member');
  fireEvent.click(button('Join'));
  await waitFor(() =>
    expect(shell.bus.calls.some((call) => call.command === 'plugin:opener|open_url')).toBe(true),
  );
  const opened = shell.bus.calls.find((call) => call.command === 'plugin:opener|open_url')!.args
    .url as string;
  expect(screen.getByText(/Finish in your browser/)).toBeTruthy();
  expect(button('Join').disabled).toBe(true);
  const load = vi.spyOn(apiClient, 'betaStatus');
  shell.bus.setFocused('main', false);
  shell.bus.setFocused('main', true);
  await waitFor(() => expect(load).toHaveBeenCalledTimes(1));
  await fetch(opened);
  window.dispatchEvent(new Event('tolvo:beta-updated'));
  await screen.findByRole('button', { name: 'Open Discord' });
  fireEvent.click(button('Open Discord'));
  const urls = shell.bus.calls
    .filter((call) => call.command === 'plugin:opener|open_url')
    .map((call) => call.args.url);
  expect(urls).toEqual([opened, 'https://discord.test/channels/beta']);
});
