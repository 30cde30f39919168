import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFakeBus } from '../../shell/fakeShell';
import { installFakeServiceFetch, type Route } from './fakeServiceFetch';

async function loadFlows(routes: Record<string, Route>) {
  vi.resetModules();
  const seen = installFakeServiceFetch(routes);
  const bus = createFakeBus();
  const opened: string[] = [];
  bus.handle('plugin:opener|open_url', ({ url }) => void opened.push(String(url)));
  (await import('../../shell/shell')).setShellForTests(bus.window('main'));
  return { seen, opened, flows: await import('./signInFlows') };
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.unstubAllEnvs();
  history.replaceState(null, '', '/');
});

describe('the browser sign-in', () => {
  it.each([
    ['/', 'http://localhost:3000/'],
    ['/mobile/chat', 'http://localhost:3000/mobile/'],
  ])('started on %s comes back to %s', async (path, callback) => {
    history.replaceState(null, '', path);
    const { seen, flows } = await loadFlows({
      '/api/auth/sign-in/social': () => ({ body: { redirect: false } }),
    });
    await flows.startWebSignIn('discord');
    expect(seen[0].body).toEqual({ provider: 'discord', callbackURL: callback });
  });

  it('rejects with the service reason', async () => {
    const { flows } = await loadFlows({
      '/api/auth/sign-in/social': () => ({ status: 400, body: { message: 'Provider not found' } }),
    });
    await expect(flows.startWebSignIn('discord')).rejects.toThrow('Provider not found');
  });
});

describe('linking an account', () => {
  it('in the desktop app comes back through the done page, in the system browser', async () => {
    const { seen, opened, flows } = await loadFlows({
      '/api/auth/link-social': () => ({ body: { url: 'https://roblox.test/authorize', redirect: false } }),
    });
    await flows.startDesktopLink('roblox');
    expect(seen[0].body).toEqual({
      provider: 'roblox',
      callbackURL: 'https://service.test/native/done',
      errorCallbackURL: 'https://service.test/native/done',
      disableRedirect: true,
    });
    expect(opened).toEqual(['https://roblox.test/authorize']);
  });

  it.each([
    ['an error answer', { status: 401, body: { message: 'Unauthorized' } }, 'Unauthorized'],
    ['an answer without address', { body: { redirect: false } }, 'Failed to start linking'],
  ])('rejects on %s', async (_, answer, message) => {
    const { seen, opened, flows } = await loadFlows({ '/api/auth/link-social': () => answer });
    await expect(flows.startDesktopLink('roblox')).rejects.toThrow(message);
    await expect(flows.startWebLink('roblox')).rejects.toThrow(message);
    expect(seen[1].body).toEqual({
      provider: 'roblox',
      callbackURL: 'http://localhost:3000/',
      disableRedirect: true,
    });
    expect(opened).toEqual([]);
  });

  it.each(['javascript:alert(1)', 'http://roblox.test/authorize', 'data:text/html,<p>sign in</p>'])(
    'in the browser refuses to follow %s and stays on the page',
    async (url) => {
      const { flows } = await loadFlows({
        '/api/auth/link-social': () => ({ body: { url, redirect: false } }),
      });
      const before = location.href;
      await expect(flows.startWebLink('roblox')).rejects.toThrow(
        'the linking page is neither on https nor on this computer',
      );
      expect(location.href).toBe(before);
    },
  );
});
