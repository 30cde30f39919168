// The owner's page over a fake REST client: the app block's toast follows the service's answer, the street-name
// source keeps its switch on a refusal and names a missing scope, the bodycam quality offers a stored height and
// resets only a custom one, and the capturers field reads names and ids the way the service resolves them.
import { fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../foundation/api/errors';
import { setCurrentRobloxId } from '../../map/currentPlayer';
import { recordToasts, renderPage } from '../pageTestKit';
import { OwnerPage } from './OwnerPage';

const fake = vi.hoisted(() => ({ bypass: true, api: {} as Record<string, (...args: never[]) => unknown> }));
vi.mock('../../channels/roles/RoleProvider', () => ({
  useRoles: () => ({ me: () => ({ bypass: fake.bypass }) }),
}));
vi.mock('../../foundation/api/apiClient', async (actual) => ({
  ...(await actual<object>()),
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));

const refusal = (code: string, body: object = { code }) =>
  new ApiError(`PUT /x failed (400) ${JSON.stringify(body)}`, 400, code, body);
const quality = (height: number, custom: boolean) => ({
  config: { height, fps: 30, maxBitrate: 1_500_000 },
  custom,
});
const capturers = (users: { id: string; username?: string; displayName?: string }[]) => ({
  robloxIds: users.map((user) => user.id),
  users,
});

const toasts = recordToasts();
beforeEach(() => {
  fake.bypass = true;
  setCurrentRobloxId(null);
  fake.api = {
    getAppBlock: vi.fn(async () => ({ blocked: false })),
    setAppBlock: vi.fn(async (blocked: boolean) => ({ blocked })),
    getStoreVersion: vi.fn(async () => ({ version: null })),
    setStoreVersion: vi.fn(async (version: string) => ({ version })),
    getLocationBackup: vi.fn(async () => ({ enabled: false, cached: 0, pending: 0, backingOff: false })),
    setLocationBackup: vi.fn(async (enabled: boolean) => ({
      enabled,
      cached: 4,
      pending: 2,
      backingOff: true,
    })),
    getBodycamQuality: vi.fn(async () => quality(720, false)),
    setBodycamQuality: vi.fn(async () => quality(720, true)),
    resetBodycamQuality: vi.fn(async () => quality(720, false)),
    getAreaCapturers: vi.fn(async () => capturers([])),
    setAreaCapturers: vi.fn(async (ids: string[]) => capturers(ids.map((id) => ({ id })))),
  };
});

const mountPage = () => renderPage(OwnerPage);
const card = (id: string) => within(document.querySelector<HTMLElement>(`[data-setting-id="${id}"]`)!);
const ready = (id: string, name: string) =>
  waitFor(() => expect(card(id).getByRole('switch', { name }).hasAttribute('disabled')).toBe(false));

it('shows no card and asks nothing of a member who is not the owner', () => {
  fake.bypass = false;
  mountPage();
  expect(document.querySelector('[data-setting-id]')).toBeNull();
  expect(fake.api.getAppBlock).not.toHaveBeenCalled();
});

it('toasts the app block the service kept, not the one asked for', async () => {
  fake.api.setAppBlock = vi.fn(async () => ({ blocked: false }));
  mountPage();
  await ready('owner.appBlock', 'Block App Access');
  fireEvent.click(card('owner.appBlock').getByRole('switch'));
  await waitFor(() => expect(toasts.map((toast) => toast.key)).toEqual(['settings.owner.blockAppDisabled']));
  expect(fake.api.setAppBlock).toHaveBeenCalledWith(true);
  expect(card('owner.appBlock').getByRole('switch').getAttribute('aria-checked')).toBe('false');
  expect(card('owner.appBlock').getByText('Disabled')).toBeTruthy();
});

it('sends the store version trimmed', async () => {
  mountPage();
  const field = await card('owner.storeVersion').findByLabelText('Published version');
  fireEvent.input(field, { target: { value: '  0.45.1 ' } });
  fireEvent.click(card('owner.storeVersion').getByRole('button', { name: 'Save' }));
  await waitFor(() => expect(toasts.map((toast) => toast.key)).toEqual(['settings.owner.storeVersionSaved']));
  expect(fake.api.setStoreVersion).toHaveBeenCalledWith('0.45.1');
});

describe('the street-name source', () => {
  it('keeps its switch on a missing scope, says so, and clears the line on a later success', async () => {
    const answers = [Promise.reject(refusal('missing-scope'))];
    fake.api.setLocationBackup = vi.fn(
      async (enabled: boolean) => answers.shift() ?? { enabled, cached: 4, pending: 2, backingOff: true },
    );
    mountPage();
    const title = 'Street names from an outside source';
    await ready('owner.locationBackup', title);
    const line = card('owner.locationBackup');
    fireEvent.click(line.getByRole('switch'));
    await line.findByText("The game-data dashboard key doesn't have the location-backup permissions.");
    expect(line.getByRole('switch').getAttribute('aria-checked')).toBe('false');

    await ready('owner.locationBackup', title);
    fireEvent.click(line.getByRole('switch'));
    await line.findByText(/^4 areas cached, 2 waiting · /);
    expect(line.queryByRole('alert')).toBeNull();
    expect(toasts.map((toast) => toast.key)).toEqual(['settings.owner.locationBackup.on']);
  });

  it('says the dashboard cannot be reached for any other failure', async () => {
    fake.api.getLocationBackup = vi.fn(async () => Promise.reject(new Error('offline')));
    mountPage();
    await card('owner.locationBackup').findByText("Couldn't reach the game-data dashboard.");
    expect(card('owner.locationBackup').getByRole('switch').hasAttribute('disabled')).toBe(true);
  });
});

describe('the bodycam quality', () => {
  it('waits for the answer, offers a stored 1080 last and resets only a custom quality', async () => {
    let answer!: (value: unknown) => void;
    fake.api.getBodycamQuality = vi.fn(() => new Promise((resolve) => (answer = resolve)));
    mountPage();
    const bodycam = card('owner.bodycamQuality');
    expect(bodycam.getByText('Loading…')).toBeTruthy();
    answer(quality(1080, false));
    const resolution = await bodycam.findByLabelText<HTMLSelectElement>('Resolution');
    expect([...resolution.options].at(-1)?.textContent).toBe('1080p (1920×1080)');
    expect(resolution.value).toBe('1080');
    const reset = bodycam.getByRole('button', { name: 'Restore defaults' });
    expect(reset.hasAttribute('disabled')).toBe(true);

    fireEvent.click(bodycam.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(reset.hasAttribute('disabled')).toBe(false));
    expect(fake.api.setBodycamQuality).toHaveBeenCalledWith({ height: 1080, fps: 30, bitrateKbps: 1500 });
    expect(bodycam.getByText(/≈ 0.68 GB per hour/)).toBeTruthy();
  });
});

describe('the capturers', () => {
  const field = () => card('owner.capturers').getByLabelText<HTMLInputElement>('Roblox username or ID');
  const type = (text: string) => fireEvent.input(field(), { target: { value: text } });
  const enter = () => fireEvent.keyDown(field(), { key: 'Enter' });

  it('clears a name already listed, ignoring case and one "@", without asking the service', async () => {
    fake.api.getAreaCapturers = vi.fn(async () =>
      capturers([{ id: '77', username: 'AnaRP', displayName: 'Ana' }]),
    );
    mountPage();
    await card('owner.capturers').findByText('Restricted to 1 user(s)');
    for (const typed of ['@anarp', ' 77 ']) {
      type(typed);
      enter();
      expect(field().value).toBe('');
    }
    for (const typed of ['   ', ' @ ']) {
      type(typed);
      enter();
      expect(field().value).toBe(typed);
    }
    expect(fake.api.setAreaCapturers).not.toHaveBeenCalled();
  });

  it("saves one list at a time, adds the own account and toasts the service's refusal text", async () => {
    setCurrentRobloxId('5');
    let finish!: () => void;
    fake.api.setAreaCapturers = vi.fn(
      (ids: string[]) =>
        new Promise((resolve) => (finish = () => resolve(capturers(ids.map((id) => ({ id })))))),
    );
    mountPage();
    await card('owner.capturers').findByText('No list yet — server staff can capture');
    type('@Bea');
    enter();
    enter();
    expect(fake.api.setAreaCapturers).toHaveBeenCalledTimes(1);
    expect(fake.api.setAreaCapturers).toHaveBeenCalledWith(['Bea']);
    finish();
    await waitFor(() => expect(field().value).toBe(''));

    fireEvent.click(card('owner.capturers').getByRole('button', { name: 'Add my Roblox account' }));
    finish();
    await card('owner.capturers').findByText('You');
    expect(fake.api.setAreaCapturers).toHaveBeenLastCalledWith(['Bea', '5']);
    expect(card('owner.capturers').queryByRole('button', { name: 'Add my Roblox account' })).toBeNull();

    fake.api.setAreaCapturers = vi.fn(async () =>
      Promise.reject(refusal('unknown-users', { code: 'unknown-users', error: 'Unknown Roblox user: Cy' })),
    );
    type('Cy');
    enter();
    await waitFor(() =>
      expect(toasts.at(-1)).toMatchObject({ kind: 'error', message: 'Unknown Roblox user: Cy' }),
    );
    expect(field().value).toBe('Cy');
  });

  it('shows the load failure in red and keeps adding off', async () => {
    fake.api.getAreaCapturers = vi.fn(async () => Promise.reject(refusal('x', { error: 'Map server down' })));
    mountPage();
    await card('owner.capturers').findByText('Map server down');
    type('77');
    expect(card('owner.capturers').getByRole('button', { name: 'Add' }).hasAttribute('disabled')).toBe(true);
    expect(card('owner.capturers').queryByRole('button', { name: 'Add my Roblox account' })).toBeNull();
  });
});
