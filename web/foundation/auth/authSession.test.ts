import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeServiceFetch, type Route } from './fakeServiceFetch';

async function loadSession(routes: Record<string, Route>) {
  vi.resetModules();
  const seen = installFakeServiceFetch(routes);
  return { seen, session: await import('./authSession') };
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.unstubAllEnvs();
  localStorage.clear();
});

describe('the session token', () => {
  it('goes with every sign-in client request as it is at that moment', async () => {
    const { seen, session } = await loadSession({ '/api/auth/get-session': () => ({ body: null }) });
    await session.authClient.getSession();
    session.setSessionToken('first');
    await session.authClient.getSession();
    session.clearSessionToken();
    await session.authClient.getSession();
    expect(seen.map((request) => request.headers.get('authorization'))).toEqual([null, 'Bearer first', null]);
    expect(seen[0].credentials).toBe('include');
  });

  it('gives the bearer header only while signed in', async () => {
    const { session } = await loadSession({});
    expect(session.authHeaders()).toEqual({});
    session.setSessionToken('abc');
    expect(session.authHeaders()).toEqual({ Authorization: 'Bearer abc' });
  });

  it('takes the unsent chat texts with it when cleared', async () => {
    const { session } = await loadSession({});
    session.setSessionToken('abc');
    session.setChatDraft('room-1', 'hello');
    session.setChatDraft('room-2', 'there');
    session.setChatDraft('room-2', '');
    expect([session.getChatDraft('room-1'), session.getChatDraft('room-2')]).toEqual(['hello', '']);
    session.clearSessionToken();
    expect([session.getSessionToken(), session.getChatDraft('room-1')]).toEqual([null, '']);
  });
});

describe('refreshing the Discord picture', () => {
  const cases: [string, Route, unknown][] = [
    [
      'a success',
      () => ({ body: { image: 'https://cdn.test/a.png' } }),
      { success: true, image: 'https://cdn.test/a.png' },
    ],
    [
      'a refusal with a reason',
      () => ({ status: 429, body: { error: 'Too soon' } }),
      { success: false, error: 'Too soon' },
    ],
    [
      'a refusal without a reason',
      () => ({ status: 502, body: { error: 7 } }),
      { success: false, error: 'HTTP 502' },
    ],
    ['an unreadable body', () => ({ status: 500, text: '<html>' }), { success: false, error: 'HTTP 500' }],
    ['a success without a body', () => ({ text: '' }), { success: true, image: undefined }],
    [
      'a network failure',
      () => {
        throw new TypeError('Failed to fetch');
      },
      { success: false, error: 'TypeError: Failed to fetch' },
    ],
  ];
  it.each(cases)('answers %s without rejecting', async (_, route, expected) => {
    const { seen, session } = await loadSession({ '/api/auth/refresh-discord': route });
    session.setSessionToken('abc');
    await expect(session.refreshDiscordPicture()).resolves.toEqual(expected);
    expect(seen[0]).toMatchObject({ method: 'POST', credentials: 'include' });
    expect(seen[0].headers.get('authorization')).toBe('Bearer abc');
  });
});
