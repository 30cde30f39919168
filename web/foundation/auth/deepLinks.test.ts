import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeBus, type FakeBus } from '../../shell/fakeShell';
import { installFakeServiceFetch, type Route, type SeenRequest } from './fakeServiceFetch';

const MINUTE = 60_000;

type Loaded = typeof import('./deepLinks') &
  typeof import('./signInFlows') &
  typeof import('./authSession') &
  typeof import('./pendingSignIns');

let session: Loaded;
let bus: FakeBus;
let seen: SeenRequest[];
let events: [string, unknown][];
let opened: string[];

// Every test gets a fresh page: its own handled links and its own client.
async function loadPage(verify: Route) {
  vi.resetModules();
  seen = installFakeServiceFetch({
    '/api/auth/sign-in/social': () => ({ body: { url: 'https://discord.test/authorize', redirect: false } }),
    '/api/auth/one-time-token/verify': verify,
  });
  bus = createFakeBus();
  opened = [];
  bus.handle('plugin:opener|open_url', ({ url }) => void opened.push(String(url)));
  const shell = await import('../../shell/shell');
  shell.setShellForTests(bus.window('main'));
  session = {
    ...(await import('./deepLinks')),
    ...(await import('./signInFlows')),
    ...(await import('./authSession')),
    ...(await import('./pendingSignIns')),
  };
}

const goodToken: Route = ({ body }) =>
  (body as { token: string }).token === 'one-time'
    ? { body: { session: { token: 'session-token' }, user: { id: 'u1' } } }
    : { status: 400, body: { code: 'INVALID_TOKEN', message: 'Invalid token' } };

const eventNames = ['tolvo:login', 'tolvo:login-error', 'tolvo:link-done'];
const record = (event: Event) => events.push([event.type, (event as CustomEvent).detail]);

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-12-15T08:00:00Z'));
  events = [];
  for (const name of eventNames) window.addEventListener(name, record);
  await loadPage(goodToken);
});

afterEach(() => {
  for (const name of eventNames) window.removeEventListener(name, record);
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.unstubAllEnvs();
  vi.restoreAllMocks();
  localStorage.clear();
  delete window.__NIMBRA_INTERNALS__;
});

// The nonce of the n-th desktop sign-in, as the service saw it in the callback address.
function nonceOf(signIn: number): string {
  const starts = seen.filter((request) => request.path === '/api/auth/sign-in/social');
  const callback = new URL((starts[signIn - 1].body as { callbackURL: string }).callbackURL);
  return callback.searchParams.get('nonce')!;
}

const verifyCalls = () => seen.filter((request) => request.path === '/api/auth/one-time-token/verify');

describe('starting a desktop sign-in', () => {
  it('asks for the flow without redirect, back through the handoff page, and opens it in the browser', async () => {
    await session.startDesktopSignIn('discord');
    const [start] = seen;
    expect(start.method).toBe('POST');
    expect(start.body).toMatchObject({ provider: 'discord', disableRedirect: true });
    const callback = new URL((start.body as { callbackURL: string }).callbackURL);
    expect(callback.origin + callback.pathname).toBe('https://service.test/native/handoff');
    expect(session.readPendingSignIns().map((entry) => entry.nonce)).toEqual([nonceOf(1)]);
    expect(opened).toEqual(['https://discord.test/authorize']);
  });

  it('answers the address it opens, also when the system opens no browser for it', async () => {
    expect(await session.startDesktopSignIn('discord')).toBe('https://discord.test/authorize');
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    bus.handle('plugin:opener|open_url', () => {
      throw new Error('no program opens https://discord.test/authorize');
    });
    expect(await session.startDesktopSignIn('discord')).toBe('https://discord.test/authorize');
    expect(warn).toHaveBeenCalledWith('The system opened no browser for the sign-in', expect.anything());
    expect(session.readPendingSignIns()).toHaveLength(2);
  });

  it.each([
    ['an error answer', { status: 500, body: { message: 'provider down' } }, 'provider down'],
    ['an answer without address', { body: { redirect: false } }, 'Failed to start sign-in'],
  ])('rejects on %s and opens nothing', async (_, answer, message) => {
    installFakeServiceFetch({ '/api/auth/sign-in/social': () => answer });
    vi.resetModules();
    const shell = await import('../../shell/shell');
    shell.setShellForTests(bus.window('main'));
    const flows = await import('./signInFlows');
    await expect(flows.startDesktopSignIn('discord')).rejects.toThrow(message);
    expect(opened).toEqual([]);
  });
});

describe('a returning sign-in link', () => {
  const signInLink = (nonce: string | null, rest = 'token=one-time') =>
    'tolvo://auth?' + (nonce === null ? '' : `nonce=${nonce}&`) + rest;

  it('signs in with the one-time token of the newest of six sign-ins; the first one is stale', async () => {
    for (let i = 0; i < 6; i++) await session.startDesktopSignIn('discord');
    await session.handleDeepLinks([signInLink(nonceOf(1))]);
    expect(events).toEqual([['tolvo:login-error', 'stale_link']]);

    for (let i = 0; i < 6; i++) await session.startDesktopSignIn('discord');
    await session.handleDeepLinks([signInLink(nonceOf(12))]);
    expect(events[1]).toEqual(['tolvo:login', null]);
    expect(session.getSessionToken()).toBe('session-token');
    expect(session.readPendingSignIns()).toEqual([]);
  });

  it.each([
    ['16 minutes after it started, is stale', 16, [['tolvo:login-error', 'stale_link']]],
    ['61 minutes after it started, is ignored', 61, []],
  ])('%s', async (_, minutes, expected) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await session.startDesktopSignIn('discord');
    vi.setSystemTime(Date.now() + minutes * MINUTE);
    await session.handleDeepLinks([signInLink(nonceOf(1))]);
    expect(events).toEqual(expected);
    expect(warn).toHaveBeenCalledTimes(expected.length === 0 ? 1 : 0);
    expect(verifyCalls()).toHaveLength(0);
  });

  const whilePending: [string, string, [string, unknown][]][] = [
    ['a token without nonce is stale', signInLink(null), [['tolvo:login-error', 'stale_link']]],
    [
      'an error without nonce shows that error',
      signInLink(null, 'error=access_denied'),
      [['tolvo:login-error', 'access_denied']],
    ],
    [
      'a link named in its path is handled like one named in its host',
      'tolvo:auth?nonce=NONCE&token=one-time',
      [['tolvo:login', null]],
    ],
    [
      'a link with a slash after its name is the same link',
      'tolvo://auth/?nonce=NONCE&token=one-time',
      [['tolvo:login', null]],
    ],
    [
      'a link named in its path with slashes around the name is the same link',
      'tolvo:///auth/?nonce=NONCE&token=one-time',
      [['tolvo:login', null]],
    ],
    [
      'a link with its nonce but no token is a failure',
      signInLink('NONCE', 'state=x'),
      [['tolvo:login-error', 'missing_token']],
    ],
    [
      'a token the service refuses is a failure with its reason',
      signInLink('NONCE', 'token=forged'),
      [['tolvo:login-error', 'Invalid token']],
    ],
  ];
  it.each(whilePending)('while a recent sign-in waits, %s', async (_, link, expected) => {
    await session.startDesktopSignIn('discord');
    await session.handleDeepLinks([link.replace('NONCE', nonceOf(1))]);
    expect(events).toEqual(expected);
    expect(session.readPendingSignIns()).toEqual([]);
  });

  it('is handled once when it arrives twice; a second link of the same attempt finds nothing pending', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await session.startDesktopSignIn('discord');
    const link = signInLink(nonceOf(1));
    await Promise.all([session.handleDeepLinks([link, link]), session.handleDeepLinks([link])]);
    await session.handleDeepLinks([link + '&again=1']);
    expect(events).toEqual([['tolvo:login', null]]);
    expect(verifyCalls()).toHaveLength(1);
    expect(warn).toHaveBeenCalledTimes(1);
  });

  it('without a session token in the answer still announces the sign-in', async () => {
    await loadPage(() => ({ body: { user: { id: 'u1' } } }));
    await session.startDesktopSignIn('discord');
    await session.handleDeepLinks([signInLink(nonceOf(1))]);
    expect(events).toEqual([['tolvo:login', null]]);
    expect(session.getSessionToken()).toBeNull();
  });

  it('after cancelling is ignored', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    await session.startDesktopSignIn('discord');
    session.dropPendingSignIns();
    await session.handleDeepLinks([signInLink(nonceOf(1))]);
    expect(events).toEqual([]);
    expect(session.getSessionToken()).toBeNull();
  });
});

describe('other links', () => {
  it.each([
    ['tolvo://link-done', [['tolvo:link-done', null]]],
    ['tolvo://link-done?error=account_already_linked', [['tolvo:link-done', 'account_already_linked']]],
    ['tolvo://link-done/?error=x', [['tolvo:link-done', 'x']]],
    ['tolvo://auth-other?token=t', []],
    ['tolvo://settings', []],
    ['https://auth?token=one-time', []],
    ['not a link', []],
  ])('%s', async (link, expected) => {
    await session.handleDeepLinks([link]);
    expect(events).toEqual(expected);
  });
});

describe('listening for links', () => {
  it('in the desktop app handles the start links once and every later link', async () => {
    window.__NIMBRA_INTERNALS__ = {} as never;
    bus.handle('plugin:deep-link|get_current', () => ['tolvo://link-done?error=first']);
    await session.initDeepLinks();
    await session.initDeepLinks();
    bus.hostEmit('deep-link://new-url', ['tolvo://link-done?error=first', 'tolvo://link-done?error=second']);
    await vi.waitFor(() => expect(events).toHaveLength(2));
    expect(events.map(([, detail]) => detail)).toEqual(['first', 'second']);
    expect(bus.calls.filter((call) => call.command === 'plugin:deep-link|get_current')).toHaveLength(1);
  });

  it('survives a failing question for the start links', async () => {
    window.__NIMBRA_INTERNALS__ = {} as never;
    bus.handle('plugin:deep-link|get_current', () => {
      throw new Error('no start links');
    });
    await session.initDeepLinks();
    bus.hostEmit('deep-link://new-url', ['tolvo://link-done']);
    await vi.waitFor(() => expect(events).toEqual([['tolvo:link-done', null]]));
  });

  it('does nothing in a browser', async () => {
    await session.initDeepLinks();
    expect(bus.calls).toEqual([]);
  });
});
