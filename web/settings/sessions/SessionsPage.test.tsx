// The sessions page over a fake service: the rows and their order, the load failure and its retry, one
// sign-out and all the others, each after its confirmation, with every sign-out button waiting meanwhile.
import { fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import {
  installFakeServiceFetch,
  type Answer,
  type SeenRequest,
} from '../../foundation/auth/fakeServiceFetch';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import { recordToasts, renderPage } from '../../community/pageTestKit';
import type { SessionRecord } from './describeSession';
import { SessionsPage } from './SessionsPage';

const firefoxOnLinux = 'Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0';
const current: SessionRecord = {
  id: 'here',
  current: true,
  online: { platform: 'desktop', deviceLabel: 'Linux', appVersion: '3.2.0' },
  createdAt: '2026-11-01T09:00:00.000Z',
};
// An id that would name another resource if it went into the path unencoded.
const laptop: SessionRecord = {
  id: 'a/b',
  current: false,
  userAgent: firefoxOnLinux,
  createdAt: '2026-12-01T10:30:00.000Z',
  ipAddress: '203.0.113.7',
};
const phone: SessionRecord = {
  id: 'phone',
  current: false,
  userAgent: 'okhttp/4.9.0',
  createdAt: '2026-12-02T08:00:00.000Z',
};

const toasts = recordToasts();
let listed: SessionRecord[];
let answers: Record<string, () => Answer | Response>;
let seen: SeenRequest[];
let held: Promise<void> | null;

beforeEach(() => {
  listed = [laptop, current];
  held = null;
  answers = {
    'GET /api/sessions': () => ({ body: { sessions: listed } }),
    'DELETE /api/sessions/a%2Fb': () => new Response(null, { status: 204 }),
    'POST /api/sessions/revoke-others': () => ({ body: { revoked: 3 } }),
  };
  seen = installFakeServiceFetch({}, (request) => {
    const answer = answers[`${request.method} ${request.path}`];
    return answer ? answer() : { status: 404, body: { code: 'not_found' } };
  });
  // A test that sets `held` keeps the service's answers back until it resolves.
  const answer = globalThis.fetch;
  vi.stubGlobal('fetch', async (...args: Parameters<typeof fetch>) => {
    await held;
    return answer(...args);
  });
});

const toastKeys = () => toasts.map((toast) => `${toast.kind}:${toast.key}`);
const rowOf = (id: string) => document.querySelector<HTMLElement>(`[data-session="${CSS.escape(id)}"]`)!;
const rowIds = () =>
  [...document.querySelectorAll('[data-session]')].map((row) => row.getAttribute('data-session'));
const signOutButtons = () => screen.queryAllByRole('button', { name: /^Sign out/ }) as HTMLButtonElement[];
const sent = (method: string) => seen.filter((request) => request.method === method).map(({ path }) => path);

async function openPage() {
  renderPage(SessionsPage);
  await waitFor(() => expect(rowIds().length).toBeGreaterThan(0));
}

async function answerConfirm(answer: boolean) {
  await waitFor(() => expect(pendingConfirm()).not.toBeNull());
  const asked = pendingConfirm();
  resolveConfirm(answer);
  return asked;
}

describe('the list', () => {
  it('shows the current session first with its chip and no sign-out, the others with theirs', async () => {
    listed = [laptop, phone, current];
    await openPage();
    expect(rowIds()).toEqual(['here', 'phone', 'a/b']);
    const here = within(rowOf('here'));
    expect(here.getByText('Corvane · Linux')).toBeTruthy();
    expect(here.getByText('This device')).toBeTruthy();
    expect(here.getByText('Connected now')).toBeTruthy();
    expect(here.getByText('3.2.0')).toBeTruthy();
    expect(here.queryByRole('button')).toBeNull();
    const other = within(rowOf('a/b'));
    expect(other.getByText('Firefox · Linux')).toBeTruthy();
    expect(other.queryByText('This device')).toBeNull();
    expect(other.queryByText('Connected now')).toBeNull();
    expect(other.getByText(/^Signed in 01 Dec, \d\d:\d\d · 203\.0\.113\.7$/)).toBeTruthy();
    expect(within(rowOf('phone')).getByText(/^Signed in 02 Dec, \d\d:\d\d$/)).toBeTruthy();
    expect(screen.getByText('3')).toBeTruthy();
  });

  it('with exactly one other session offers only that session’s own sign-out', async () => {
    await openPage();
    expect(screen.queryByRole('button', { name: 'Sign out everywhere else' })).toBeNull();
    expect(within(rowOf('a/b')).getByRole('button', { name: 'Sign out' })).toBeTruthy();
    listed = [laptop, phone, current];
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    await screen.findByRole('button', { name: 'Sign out everywhere else' });
  });

  it('says so when the list cannot be loaded, and the retry button, disabled while loading, loads it', async () => {
    answers['GET /api/sessions'] = () => ({ status: 500, body: { code: 'internal' } });
    renderPage(SessionsPage);
    expect(screen.getByText('Loading…')).toBeTruthy();
    await screen.findByText('No sessions');
    expect(toastKeys()).toEqual(['error:settings.sessions.loadFailed']);

    answers['GET /api/sessions'] = () => ({ body: { sessions: listed } });
    let release!: () => void;
    held = new Promise((resolve) => (release = resolve));
    const retry = screen.getByRole('button', { name: 'Retry' }) as HTMLButtonElement;
    fireEvent.click(retry);
    expect(retry.disabled).toBe(true);
    release();
    await waitFor(() => expect(rowIds()).toEqual(['here', 'a/b']));
    expect(retry.disabled).toBe(false);
  });
});

describe('signing one session out', () => {
  it('asks first, keeps every sign-out waiting meanwhile, then removes the row', async () => {
    listed = [laptop, phone, current];
    await openPage();
    fireEvent.click(within(rowOf('a/b')).getByRole('button', { name: 'Sign out' }));
    let release!: () => void;
    held = new Promise((resolve) => (release = resolve));
    expect(await answerConfirm(true)).toMatchObject({
      titleKey: 'settings.sessions.revokeTitle',
      params: { device: 'Firefox · Linux' },
      danger: true,
    });
    await waitFor(() => expect(signOutButtons().every((button) => button.disabled)).toBe(true));
    expect(signOutButtons()).toHaveLength(3);
    release();
    await waitFor(() => expect(rowIds()).toEqual(['here', 'phone']));
    expect(sent('DELETE')).toEqual(['/api/sessions/a%2Fb']);
    expect(toastKeys()).toEqual(['success:settings.sessions.revoked']);
    expect(signOutButtons().every((button) => !button.disabled)).toBe(true);
  });

  it('sends nothing when the member declines', async () => {
    await openPage();
    fireEvent.click(within(rowOf('a/b')).getByRole('button', { name: 'Sign out' }));
    await answerConfirm(false);
    await Promise.resolve();
    expect(sent('DELETE')).toEqual([]);
    expect(rowIds()).toEqual(['here', 'a/b']);
  });

  it('keeps the row and says so when the service refuses', async () => {
    answers['DELETE /api/sessions/a%2Fb'] = () => ({ status: 500, body: { code: 'internal' } });
    await openPage();
    fireEvent.click(within(rowOf('a/b')).getByRole('button', { name: 'Sign out' }));
    await answerConfirm(true);
    await waitFor(() => expect(toastKeys()).toEqual(['error:settings.sessions.revokeFailed']));
    expect(rowIds()).toEqual(['here', 'a/b']);
    expect(signOutButtons().every((button) => !button.disabled)).toBe(true);
  });
});

describe('signing the others out', () => {
  it('asks with the number listed, keeps only this session and tells how many the service closed', async () => {
    listed = [laptop, phone, current];
    await openPage();
    fireEvent.click(screen.getByRole('button', { name: 'Sign out everywhere else' }));
    expect(await answerConfirm(true)).toMatchObject({
      titleKey: 'settings.sessions.revokeOthersTitle',
      params: { count: 2 },
      danger: true,
    });
    await waitFor(() => expect(rowIds()).toEqual(['here']));
    expect(sent('POST')).toEqual(['/api/sessions/revoke-others']);
    expect(toasts.map(({ key, params }) => [key, params])).toEqual([
      ['settings.sessions.revokedOthers', { count: 3 }],
    ]);
    expect(screen.queryByRole('button', { name: 'Sign out everywhere else' })).toBeNull();
  });

  it('keeps every row when the service refuses', async () => {
    listed = [laptop, phone, current];
    answers['POST /api/sessions/revoke-others'] = () => ({ status: 500, body: { code: 'internal' } });
    await openPage();
    fireEvent.click(screen.getByRole('button', { name: 'Sign out everywhere else' }));
    await answerConfirm(true);
    await waitFor(() => expect(toastKeys()).toEqual(['error:settings.sessions.revokeFailed']));
    expect(rowIds()).toEqual(['here', 'phone', 'a/b']);
  });
});
