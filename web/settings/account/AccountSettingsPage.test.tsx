// The account page over a fake sign-in client, fake link starters, a fake voice store for the whisper blocks
// and a fake service behind `fetch` for the preferences and the user look-ups.
import { cleanup, fireEvent, render, screen, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  installFakeServiceFetch,
  type Answer,
  type SeenRequest,
} from '../../foundation/auth/fakeServiceFetch';
import type { PictureRefresh } from '../../foundation/auth/authSession';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import type { SettingsPageProps } from '../settingsPageProps';
import { AccountSettingsPage } from './AccountSettingsPage';

const fake = vi.hoisted(() => ({
  accounts: [] as { id: string; providerId: string }[],
  user: { id: 'u1', name: 'Ana', email: 'ana@corvane.test', image: null as string | null },
  refresh: [] as PictureRefresh[],
  linkStarts: [] as string[],
  failLink: false,
  calls: { listAccounts: 0, getSession: 0 },
  unlinked: [] as unknown[],
}));
vi.mock('../../foundation/auth/authSession', () => ({
  authHeaders: () => ({}),
  authClient: {
    getSession: async () => (fake.calls.getSession++, { data: { user: fake.user }, error: null }),
    listAccounts: async () => (fake.calls.listAccounts++, { data: fake.accounts, error: null }),
    unlinkAccount: async (body: unknown) => {
      fake.unlinked.push(body);
      fake.accounts = fake.accounts.filter((account) => account.providerId !== 'roblox');
      return { data: { status: true }, error: null };
    },
  },
  refreshDiscordPicture: async () => fake.refresh.shift() ?? { success: true, image: null },
}));
vi.mock('../../foundation/auth/signInFlows', () => {
  const start = async (provider: string) => {
    fake.linkStarts.push(provider);
    if (fake.failLink) throw new Error('no browser');
  };
  return { startDesktopLink: start, startWebLink: start };
});
vi.mock('../../platform/desktopHost', () => ({ isDesktopShell: () => true, isDesktopHost: () => true }));

const blocks = vi.hoisted(() => ({ ids: [] as string[], failUnblock: false }));
vi.mock('../../voice/VoiceProvider', async () => {
  const [blocked, setBlocked] = createSignal<string[]>([]);
  return {
    useVoice: () => ({
      blockedWhisperers: blocked,
      loadWhisperBlocks: async () => setBlocked(blocks.ids),
      setWhisperBlock: async (userId: string) => {
        if (blocks.failUnblock) throw new Error('refused');
        setBlocked((ids) => ids.filter((id) => id !== userId));
      },
    }),
  };
});

let seen: SeenRequest[];
let toasts: Toast[];
let stopToasts: () => void;
let preferencesAnswer: () => Answer;
let setAnswer: (request: SeenRequest) => Answer | Promise<Answer>;

function serve() {
  seen = installFakeServiceFetch({}, (request) => {
    if (request.path === '/api/preferences')
      return request.method === 'GET' ? preferencesAnswer() : (setAnswer(request) as Answer);
    const info = /^\/api\/users\/(.+)\/info$/.exec(request.path);
    if (info?.[1] === 'u-profile') return { body: { profile: { name: 'Officer Kay' }, realName: 'Kay' } };
    if (info?.[1] === 'u-real') return { body: { profile: null, realName: 'Real Name' } };
    return { status: 500, body: { error: 'down' } };
  });
}

function mountPage(forceLinkRoblox = false) {
  const props = { forceLinkRoblox, onClose: () => {} } as unknown as SettingsPageProps;
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <AccountSettingsPage {...props} />
      </ThemeProvider>
    </I18nProvider>
  ));
}

const toastKeys = () => toasts.map((toast) => toast.key);
const discordRow = () => screen.getByRole('group', { name: 'Discord' });
const robloxRow = () => screen.getByRole('group', { name: 'Roblox' });
const linkDone = (error: string | null) =>
  window.dispatchEvent(new CustomEvent('tolvo:link-done', { detail: error }));

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  fake.accounts = [{ id: 'acc-d', providerId: 'discord' }];
  fake.refresh = [];
  fake.linkStarts = [];
  fake.failLink = false;
  fake.calls = { listAccounts: 0, getSession: 0 };
  fake.unlinked = [];
  blocks.ids = [];
  blocks.failUnblock = false;
  preferencesAnswer = () => ({ body: { allowDms: false, whisperBlocks: [] } });
  setAnswer = (request) => ({ body: { allowDms: (request.body as { allowDms: boolean }).allowDms } });
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
  vi.spyOn(console, 'error').mockImplementation(() => {});
  serve();
});

afterEach(() => {
  cleanup();
  stopToasts();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  vi.unstubAllEnvs();
});

describe('account', () => {
  it('shows the member and links Roblox, then unlinks it by its account id', async () => {
    mountPage();
    expect(await screen.findByText('Ana')).toBeTruthy();
    expect(screen.getByText(/u1/)).toBeTruthy();
    expect(within(discordRow()).getByText('Connected (ana@corvane.test)')).toBeTruthy();
    fireEvent.click(within(robloxRow()).getByRole('button', { name: 'Link Account' }));
    expect(within(robloxRow()).getByRole('button', { name: 'Linking...' })).toHaveProperty('disabled', true);
    expect(fake.linkStarts).toEqual(['roblox']);

    fake.accounts = [...fake.accounts, { id: 'acc-r', providerId: 'roblox' }];
    linkDone(null);
    await vi.waitFor(() => expect(within(robloxRow()).getByText('Linked')).toBeTruthy());
    fireEvent.click(within(robloxRow()).getByRole('button', { name: 'Unlink' }));
    await vi.waitFor(() => expect(within(robloxRow()).getByText('Not Linked')).toBeTruthy());
    expect(fake.unlinked).toEqual([{ accountId: 'acc-r' }]);
  });

  it('a relink-required refresh makes Relink primary; a relink then refreshes silently and clears it', async () => {
    fake.refresh = [
      { success: false, error: 'discord_relink_required' },
      { success: true, image: null },
    ];
    mountPage();
    await screen.findByText('Ana');
    fireEvent.click(screen.getByRole('button', { name: 'Refresh Picture' }));
    await vi.waitFor(() => expect(toastKeys()).toEqual(['settings.account.relinkNeeded']));
    expect(within(discordRow()).getByText('Login expired — relink Discord')).toBeTruthy();
    expect(within(discordRow()).getByRole('button', { name: 'Relink' }).className).toContain('bg-sky-700');

    fireEvent.click(within(discordRow()).getByRole('button', { name: 'Relink' }));
    expect(fake.linkStarts).toEqual(['discord']);
    const sessions = fake.calls.getSession;
    linkDone(null);
    await vi.waitFor(() => expect(fake.calls.getSession).toBe(sessions + 1));
    expect(toastKeys()).toEqual(['settings.account.relinkNeeded', 'settings.account.relinked']);
    expect(within(discordRow()).getByText('Connected (ana@corvane.test)')).toBeTruthy();
    expect(within(discordRow()).getByRole('button', { name: 'Relink' }).className).not.toContain(
      'bg-sky-700',
    );
  });

  it.each([
    [{ success: true, image: 'x' } as PictureRefresh, 'settings.account.pictureRefreshed'],
    [{ success: false, error: 'HTTP 500' } as PictureRefresh, 'settings.account.refreshFailed'],
  ])('a refresh answering %j shows %s', async (answer, key) => {
    fake.refresh = [answer];
    mountPage();
    await screen.findByText('Ana');
    fireEvent.click(screen.getByRole('button', { name: 'Refresh Picture' }));
    await vi.waitFor(() => expect(toastKeys()).toEqual([key]));
    expect(screen.getByRole('button', { name: 'Refresh Picture' })).toHaveProperty('disabled', false);
  });

  it('a link-done with an error and no relink pending only reloads the accounts', async () => {
    mountPage();
    await screen.findByText('Ana');
    const lists = fake.calls.listAccounts;
    linkDone('access_denied');
    await vi.waitFor(() => expect(fake.calls.listAccounts).toBe(lists + 1));
    expect(toastKeys()).toEqual([]);
  });

  it('a relink that fails to start clears the pending mark with an error', async () => {
    fake.failLink = true;
    mountPage();
    await screen.findByText('Ana');
    fireEvent.click(within(discordRow()).getByRole('button', { name: 'Relink' }));
    await vi.waitFor(() => expect(toastKeys()).toEqual(['settings.account.relinkFailed']));
    expect(within(discordRow()).getByRole('button', { name: 'Relink' })).toHaveProperty('disabled', false);
  });

  it('forced mode shows the banner and no privacy section', async () => {
    mountPage(true);
    expect(await screen.findByText('Action Required')).toBeTruthy();
    expect(screen.queryByText('Privacy & Safety')).toBeNull();
    expect(seen.filter((request) => request.path === '/api/preferences')).toEqual([]);
  });
});

describe('privacy', () => {
  const dmSwitch = () => screen.getByRole('switch', { name: 'Allow Direct Messages from Server Members' });

  it('loads the switch, and two quick clicks send one request', async () => {
    let answer!: (value: Answer) => void;
    setAnswer = () => new Promise<Answer>((resolve) => (answer = resolve)) as unknown as Answer;
    serve();
    mountPage();
    await vi.waitFor(() => expect(dmSwitch()).toHaveProperty('disabled', false));
    expect(dmSwitch().getAttribute('aria-checked')).toBe('false');
    fireEvent.click(dmSwitch());
    fireEvent.click(dmSwitch());
    expect(dmSwitch().getAttribute('aria-checked')).toBe('true');
    await vi.waitFor(() => expect(answer).toBeTypeOf('function'));
    answer({ body: { allowDms: true } });
    await vi.waitFor(() => expect(dmSwitch()).toHaveProperty('disabled', false));
    expect(seen.filter((request) => request.method === 'PUT').map((request) => request.body)).toEqual([
      { allowDms: true },
    ]);
  });

  it('a refused save flips the switch back with an error', async () => {
    setAnswer = () => ({ status: 500, body: { error: 'down' } });
    mountPage();
    await vi.waitFor(() => expect(dmSwitch()).toHaveProperty('disabled', false));
    fireEvent.click(dmSwitch());
    await vi.waitFor(() => expect(toastKeys()).toEqual(['common.error']));
    expect(dmSwitch().getAttribute('aria-checked')).toBe('false');
  });

  it('names blocked members by profile, real name or id, and unblocks one whose look-up failed', async () => {
    blocks.ids = ['u-profile', 'u-real', 'u-gone'];
    mountPage();
    expect(await screen.findByRole('listitem', { name: 'Officer Kay' })).toBeTruthy();
    expect(await screen.findByRole('listitem', { name: 'Real Name' })).toBeTruthy();
    const gone = screen.getByRole('listitem', { name: 'u-gone' });
    expect(seen.filter((request) => request.path.startsWith('/api/users/'))).toHaveLength(3);
    fireEvent.click(within(gone).getByRole('button', { name: 'Unblock' }));
    await vi.waitFor(() => expect(screen.queryByRole('listitem', { name: 'u-gone' })).toBeNull());
  });

  it('a refused unblock keeps the row with an error, and an empty list says so', async () => {
    blocks.ids = ['u-real'];
    blocks.failUnblock = true;
    mountPage();
    const row = await screen.findByRole('listitem', { name: 'Real Name' });
    fireEvent.click(within(row).getByRole('button', { name: 'Unblock' }));
    await vi.waitFor(() => expect(toastKeys()).toEqual(['common.error']));
    expect(screen.getByRole('listitem', { name: 'Real Name' })).toBeTruthy();
    cleanup();
    blocks.ids = [];
    mountPage();
    expect(await screen.findByText("You haven't blocked anyone.")).toBeTruthy();
  });
});
