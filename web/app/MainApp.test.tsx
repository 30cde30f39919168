import { cleanup, fireEvent, getByRole, render, screen } from '@solidjs/testing-library';
import { textTables } from '../i18n/I18nProvider';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { requestMicConsent } from '../voice/audio/micConsent';
import { MainApp } from './MainApp';
import { SESSION_TOKEN_KEY } from '../foundation/auth/authSession';
import { confirmDialog, resolveConfirm } from '../foundation/feedback';

const reports = vi.hoisted(() => ({ users: [] as (string | null)[] }));
vi.mock('../foundation/errorReports/errorReports', () => ({
  setErrorReportUser: (id: string | null) => reports.users.push(id),
}));

// The sign-in client's sign-out and account list (a member with a Roblox account, so no settings are
// forced open); everything else of the session module is real.
const signIn = vi.hoisted(() => ({ signOut: vi.fn(async () => ({ data: { success: true }, error: null })) }));
vi.mock('../foundation/auth/authSession', async (original) => ({
  ...(await original<typeof import('../foundation/auth/authSession')>()),
  authClient: {
    signOut: signIn.signOut,
    listAccounts: async () => ({ data: [{ providerId: 'discord' }, { providerId: 'roblox' }], error: null }),
  },
}));

// The application opens the realtime socket; here it reaches nowhere and stays closed.
class ClosedSocket extends EventTarget {
  readyState = 3;
  onopen = null;
  onmessage = null;
  onerror = null;
  onclose = null;
  send() {}
  close() {}
}
vi.stubGlobal('WebSocket', ClosedSocket);

const allowed = { allowed: true, linked: true, currentLegalVersion: '3', acceptedLegalVersion: '3' };

// The service as the session calls see it: a session exists from the
// `visibleFrom`-th session call on (never when 0). The access check gets
// `access`, or the status `accessStatus`.
const service = {
  visibleFrom: 0,
  calls: [] as { at: number; authorization: string | null }[],
  accessChecks: 0,
  access: allowed as object,
  accessStatus: 200,
};

beforeEach(() => {
  vi.useFakeTimers();
  Object.assign(service, {
    visibleFrom: 0,
    calls: [],
    accessChecks: 0,
    access: allowed,
    accessStatus: 200,
    signOuts: 0,
  });
  reports.users = [];
  const start = Date.now();
  vi.stubGlobal('fetch', async (address: string | URL, init: RequestInit = {}) => {
    const url = String(address);
    if (url === 'https://api.corvane.app/access') {
      service.accessChecks++;
      return new Response(JSON.stringify(service.access), { status: service.accessStatus });
    }
    // The channel tree loads once the application shows.
    if (url === 'https://api.corvane.app/api/channels')
      return new Response('{"categories":[],"channels":[]}');
    expect(url).toBe('https://api.corvane.app/api/auth/get-session');
    const headers = new Headers(init.headers);
    service.calls.push({ at: Date.now() - start, authorization: headers.get('authorization') });
    const visible = service.visibleFrom > 0 && service.calls.length >= service.visibleFrom;
    return new Response(JSON.stringify(visible ? { session: {}, user: { id: 'member-7' } } : null));
  });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  setShellForTests(undefined);
  localStorage.clear();
});

const view = (container: HTMLElement) => container.querySelector('[data-view="main"] [data-view]');
const viewName = (container: HTMLElement) => view(container)?.getAttribute('data-view');

describe('MainApp signing in', () => {
  it('signs a stored session in on the first check, and a later sign-in event changes nothing', async () => {
    localStorage.setItem(SESSION_TOKEN_KEY, 'stored-token');
    service.visibleFrom = 1;
    service.access = { ...allowed, allowed: false };
    const { container } = render(() => <MainApp />);
    await vi.advanceTimersByTimeAsync(0);
    expect(viewName(container)).toBe('restricted');
    expect(service.calls[0].authorization).toBe('Bearer stored-token');
    // The check, and the call that names the member in the error reports.
    expect(service.calls.length).toBe(2);
    window.dispatchEvent(new Event('tolvo:login'));
    await vi.advanceTimersByTimeAsync(6000);
    expect(service.calls.length).toBe(2);
    expect(reports.users).toEqual([null, 'member-7']);
  });

  it('keeps the login place after four failed checks 350 ms apart', async () => {
    const { container } = render(() => <MainApp />);
    await vi.advanceTimersByTimeAsync(5000);
    expect(service.calls.map((call) => call.at)).toEqual([0, 350, 700, 1050]);
    expect(service.calls[0].authorization).toBeNull();
    expect(viewName(container)).toBe('login');
  });

  it('after a sign-in event, checks at 0, 0.3, 1, 2.5 and 5.5 s and then reports no session', async () => {
    const { container } = render(() => <MainApp />);
    await vi.advanceTimersByTimeAsync(2000);
    service.calls = [];
    const errors: unknown[] = [];
    window.addEventListener('tolvo:login-error', (event) => errors.push((event as CustomEvent).detail));
    window.dispatchEvent(new Event('tolvo:login'));
    await vi.advanceTimersByTimeAsync(5499);
    expect(errors).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(service.calls.map((call) => call.at - service.calls[0].at)).toEqual([0, 300, 1000, 2500, 5500]);
    expect(errors).toEqual(['no_session']);
    expect(viewName(container)).toBe('login');
  });

  it.each([
    [
      'a sign-in event whose session shows on the third check',
      () => window.dispatchEvent(new Event('tolvo:login')),
      3,
    ],
    ['a focus after a sign-in elsewhere', () => window.dispatchEvent(new Event('focus')), 1],
  ])('plays the login transition for %s', async (_, signal, visibleOnCall) => {
    const { container } = render(() => <MainApp />);
    await vi.advanceTimersByTimeAsync(2000);
    service.visibleFrom = service.calls.length + visibleOnCall;
    signal();
    await vi.advanceTimersByTimeAsync(1000);
    // The transition is under way: the application mounts when the smoke covers the window.
    expect(viewName(container)).toBe('login');
    await vi.advanceTimersByTimeAsync(1800);
    expect(viewName(container)).toBe('application');
  });

  it('ends a revoked session: the token is forgotten, the login place returns and access checks stop', async () => {
    localStorage.setItem(SESSION_TOKEN_KEY, 'stored-token');
    service.visibleFrom = 1;
    const { container } = render(() => <MainApp />);
    await vi.advanceTimersByTimeAsync(0);
    expect(viewName(container)).toBe('application');
    window.dispatchEvent(new Event('tolvo:session-revoked'));
    await vi.advanceTimersByTimeAsync(0);
    expect(viewName(container)).toBe('login');
    expect(container.textContent).toContain(textTables.es['login.sessionRevoked']);
    expect(localStorage.getItem(SESSION_TOKEN_KEY)).toBeNull();
    expect(reports.users.at(-1)).toBeNull();
    const checks = service.accessChecks;
    await vi.advanceTimersByTimeAsync(30_000);
    expect(service.accessChecks).toBe(checks);
  });
});

it('logging out of the restricted screen ends the session at the service and here', async () => {
  localStorage.setItem(SESSION_TOKEN_KEY, 'stored-token');
  service.visibleFrom = 1;
  service.access = { ...allowed, allowed: false };
  const { container } = render(() => <MainApp />);
  await vi.advanceTimersByTimeAsync(0);
  expect(viewName(container)).toBe('restricted');
  fireEvent.click(getByRole(container, 'button', { name: textTables.es['restricted.logout'] }));
  await vi.waitFor(() => expect(viewName(container)).toBe('login'));
  expect(signIn.signOut).toHaveBeenCalledOnce();
  expect(viewName(container)).toBe('login');
  expect(localStorage.getItem(SESSION_TOKEN_KEY)).toBeNull();
  expect(container.textContent).not.toContain(textTables.es['login.sessionRevoked']);
});

describe('MainApp gates', () => {
  it.each([
    ['an allowing answer', allowed, 200, 'application'],
    [
      'legal texts newer than the accepted ones',
      { ...allowed, acceptedLegalVersion: '2' },
      200,
      'legal-gate',
    ],
    ['a refusal with pending legal texts', { allowed: false, currentLegalVersion: '3' }, 200, 'legal-gate'],
    ['a refusal', { ...allowed, allowed: false }, 200, 'restricted'],
    // A failed check is no answer: the checks go on.
    ['a failed check', allowed, 503, 'checking-access'],
  ])('after %s shows the %s place', async (_, answer, status, expected) => {
    service.visibleFrom = 1;
    Object.assign(service, { access: answer, accessStatus: status });
    const { container } = render(() => <MainApp />);
    await vi.advanceTimersByTimeAsync(0);
    expect(viewName(container)).toBe(expected);
  });

  it('asks for the microphone from the application place', async () => {
    service.visibleFrom = 1;
    const { container } = render(() => <MainApp />);
    await vi.advanceTimersByTimeAsync(0);
    expect(viewName(container)).toBe('application');
    const consent = requestMicConsent();
    const dialog = screen.getByRole('dialog', { name: textTables.es['mic.title'] });
    fireEvent.click(getByRole(dialog, 'button', { name: textTables.es['mic.allow'] }));
    expect(await consent).toBe(true);
  });

  it('waits on the checking place until the first answer, and follows later answers every 10 s', async () => {
    service.visibleFrom = 1;
    let answer!: (response: Response) => void;
    const fetchNow = globalThis.fetch;
    vi.stubGlobal('fetch', (url: string, init: RequestInit) =>
      url.endsWith('/access') ? new Promise((resolve) => (answer = resolve)) : fetchNow(url, init),
    );
    const { container } = render(() => <MainApp />);
    await vi.advanceTimersByTimeAsync(0);
    expect(viewName(container)).toBe('checking-access');
    answer(new Response(JSON.stringify(allowed)));
    await vi.advanceTimersByTimeAsync(0);
    expect(viewName(container)).toBe('application');
    await vi.advanceTimersByTimeAsync(10_000);
    answer(new Response(JSON.stringify({ ...allowed, allowed: false })));
    await vi.advanceTimersByTimeAsync(0);
    expect(viewName(container)).toBe('restricted');
  });
});

/** The background colour an element's classes give it under the document's theme. */
function backgroundOf(element: Element): string | undefined {
  const dark = document.documentElement.classList.contains('dark');
  const colour = (prefix: string) =>
    [...element.classList].find((name) => name.startsWith(prefix))?.slice(prefix.length);
  return (dark && colour('dark:bg-')) || colour('bg-');
}

describe('MainApp frame', () => {
  afterEach(() => resolveConfirm(false));

  it.each([
    ['light', 'surface', 'raised'],
    ['light-classic', 'surface', 'raised'],
    ['dark', 'surface', 'raised'],
    ['oled', 'surface', 'raised'],
  ])(
    'in the %s theme has the %s surface, and a dialog over the application %s',
    async (theme, frame, dialog) => {
      localStorage.setItem('theme', theme);
      service.visibleFrom = 1;
      const { container } = render(() => <MainApp />);
      await vi.advanceTimersByTimeAsync(0);
      expect(viewName(container)).toBe('application');
      void confirmDialog({ title: 'Leave?' });
      await vi.advanceTimersByTimeAsync(0);
      expect(backgroundOf(container.querySelector('[data-view="main"]')!)).toBe(frame);
      expect(backgroundOf(getByRole(document.body, 'dialog'))).toBe(dialog);
    },
  );

  it.each([
    ['the login screen', 0, allowed, 'login'],
    ['the legal gate', 1, { ...allowed, acceptedLegalVersion: '2' }, 'legal-gate'],
    ['the restricted screen', 1, { ...allowed, allowed: false }, 'restricted'],
  ])('keeps %s dark in the light theme', async (_name, visibleFrom, answer, place) => {
    localStorage.setItem('theme', 'light');
    Object.assign(service, { visibleFrom, access: answer });
    const { container } = render(() => <MainApp />);
    await vi.advanceTimersByTimeAsync(0);
    expect(viewName(container)).toBe(place);
    expect(backgroundOf(view(container)!)).toBe('black');
  });
});

describe('MainApp memory trimming', () => {
  it('asks the host to trim 3 s after mount and then every 3 minutes, until unmounted', async () => {
    const shell = createFakeShell();
    shell.bus.handle('clean_memory', () => {
      throw new Error('not now');
    });
    setShellForTests(shell);
    const { unmount } = render(() => <MainApp />);
    const trims = () => shell.bus.calls.filter((call) => call.command === 'clean_memory').length;
    await vi.advanceTimersByTimeAsync(2999);
    expect(trims()).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(trims()).toBe(1);
    await vi.advanceTimersByTimeAsync(2 * 180_000);
    expect(trims()).toBe(3);
    unmount();
    await vi.advanceTimersByTimeAsync(180_000);
    expect(trims()).toBe(3);
  });
});
