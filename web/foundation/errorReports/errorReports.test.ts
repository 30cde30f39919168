import * as Sentry from '@sentry/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell } from '../../shell/fakeShell';
import { setShellForTests } from '../../shell/shell';
import { errorReportOptions, reportPageOf, type ReportPage } from './errorReports';

const DSN = 'https://7c9e02fd6b1a4e3f8d5c0a9b6e2f1d47@reports.test/14';

interface Item {
  type: string;
  payload: Record<string, unknown>;
}

// Starts the SDK with this page's options and a transport that keeps every
// envelope it is given.
function startReporting(page: ReportPage) {
  const envelopes: string[] = [];
  Sentry.init({
    ...errorReportOptions(DSN, page),
    transport: (options) =>
      Sentry.createTransport(options, async (request) => {
        envelopes.push(
          typeof request.body === 'string' ? request.body : new TextDecoder().decode(request.body),
        );
        return { statusCode: 200 };
      }),
  });
  const sent = async () => {
    // Sessions go out when the page is first idle.
    await new Promise((resolve) => setTimeout(resolve, 20));
    await Sentry.flush(2000);
    return envelopes;
  };
  const items = async (): Promise<Item[]> =>
    (await sent()).flatMap((envelope) => {
      const lines = envelope.split('\n').filter(Boolean).slice(1);
      const found: Item[] = [];
      for (let i = 0; i + 1 < lines.length; i += 2) {
        found.push({ type: JSON.parse(lines[i]).type, payload: JSON.parse(lines[i + 1]) });
      }
      return found;
    });
  return { sent, items };
}

afterEach(async () => {
  await Sentry.close();
  localStorage.clear();
  setShellForTests(undefined);
});

// Every report's requests, as the page's fetch saw them. The SDK wraps fetch
// once per page, so the stand-in is put in place before any test starts it.
const fetched: { url: string; traced: boolean }[] = [];
globalThis.fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
  const request = input instanceof Request ? input : null;
  const headers = new Headers(init?.headers ?? request?.headers);
  fetched.push({ url: request ? request.url : String(input), traced: headers.has('sentry-trace') });
  return new Response('{}');
};

// The SDK wraps the console once per page too: the quiet stand-ins go first.
vi.spyOn(console, 'warn').mockImplementation(() => {});
vi.spyOn(console, 'error').mockImplementation(() => {});

describe('what a report tells about its page', () => {
  // The SDK sets the session integration up once per page, so the main
  // window's load comes first.
  it('the main window opens one usage session per load, other windows none', async () => {
    const main = startReporting(reportPageOf('?invite=x', false));
    expect((await main.items()).filter((item) => item.type === 'session')).toHaveLength(1);
    await Sentry.close();
    const popout = startReporting(reportPageOf('?popout=map', true));
    expect((await popout.items()).filter((item) => item.type === 'session')).toHaveLength(0);
  });

  it.each([
    ['', false, 'main', 'web'],
    ['', true, 'main', 'desktop'],
    ['?popout=map', true, 'popout:map', 'desktop'],
    ['?popout=bodycams', true, 'popout:bodycams', 'desktop'],
    ['?overlay=hud', true, 'overlay:hud', 'desktop'],
    ['?popout=map&overlay=edit', true, 'overlay:edit', 'desktop'],
  ])('%s (desktop host %s): window %s, runtime %s', async (search, desktop, window, runtime) => {
    const reporting = startReporting(reportPageOf(search, desktop));
    Sentry.captureException(new Error('boom'));
    const events = (await reporting.items()).filter((item) => item.type === 'event');
    expect(events).toHaveLength(1);
    expect(events[0].payload).toMatchObject({
      tags: { runtime, window },
      release: 'corvane-desktop@0.57.0',
      environment: 'production',
    });
  });

  it('drops the ignored dispatchEvent errors and sends the rest', async () => {
    const reporting = startReporting(reportPageOf('?popout=map', false));
    Sentry.captureException(new TypeError("undefined is not an object (evaluating 'el.dispatchEvent')"));
    Sentry.captureException(new TypeError("undefined is not an object (evaluating 'el.focus')"));
    const events = (await reporting.items()).filter((item) => item.type === 'event');
    expect(events.map((event) => JSON.stringify(event.payload.exception))).toEqual([
      expect.stringContaining('el.focus'),
    ]);
  });
});

describe('credentials', () => {
  it('never reach a report: not in events, breadcrumbs, console captures or log items', async () => {
    const token = 'sess_T0k3n+value/42';
    localStorage.setItem('tolvo.session-token', token);
    const reporting = startReporting(reportPageOf('', true));
    console.warn(
      'chat socket closed: wss://api.corvane.test/ws/chat?page=1&token=' + encodeURIComponent(token),
    );
    console.error('sync failed for', token, { headers: { Authorization: 'Bearer other-bearer-secret' } });
    console.error(new Error('refused ' + token));
    Sentry.addBreadcrumb({
      category: 'fetch',
      data: { url: 'tolvo://auth?nonce=n1&token=one-time-secret', sessionToken: 'kept-in-data-secret' },
    });
    Sentry.captureException(new Error(`call with Authorization: Bearer ${token} failed`));
    const sent = (await reporting.sent()).join('\n');
    for (const secret of [
      token,
      encodeURIComponent(token),
      'other-bearer-secret',
      'one-time-secret',
      'kept-in-data',
    ]) {
      expect(sent).not.toContain(secret);
    }
    const items = await reporting.items();
    const logs = items
      .filter((item) => item.type === 'log')
      .flatMap((item) => item.payload.items as object[]);
    expect(logs.map((log) => (log as { level: string }).level)).toEqual(['warn', 'error', 'error']);
    const event = items.find((item) => item.type === 'event')!.payload;
    expect(JSON.stringify(event.exception)).toContain('Bearer [Filtered] failed');
    const crumbs = (event.breadcrumbs as { category?: string; message?: string }[]).map(
      (crumb) => crumb.message,
    );
    expect(crumbs).toContain('sync failed for [Filtered] [object Object]');
  });
});

describe('trace headers', () => {
  it('go to the service origin and the local development server only', async () => {
    setShellForTests(createFakeShell('main', { serviceOrigin: 'https://api.corvane.test' }));
    startReporting(reportPageOf('', true));
    fetched.length = 0;
    const expected: [string, boolean][] = [
      ['https://api.corvane.test/api/channels', true],
      ['https://api.corvane.test', true],
      ['http://localhost:3000/api/me', true],
      ['http://127.0.0.1:3000/', true],
      ['https://api.corvane.test.evil.test/api', false],
      ['https://api.corvane.test:8443/api', false],
      ['https://evil.test/?next=https://api.corvane.test/', false],
      ['http://localhost:30001/', false],
      ['https://tiles.example.test/0/0/0.webp', false],
    ];
    for (const [url] of expected) await fetch(url);
    expect(fetched.map(({ url, traced }) => [url, traced])).toEqual(expected);
  });
});

describe('initErrorReports', () => {
  // Each case is a fresh page load: the module keeps whether it has started.
  const freshPage = async (pageConfig?: Record<string, unknown>) => {
    vi.resetModules();
    const shell = await import('../../shell/shell');
    const { createFakeShell: fakeShell } = await import('../../shell/fakeShell');
    shell.setShellForTests(pageConfig ? fakeShell('main', pageConfig) : null);
    return import('./errorReports');
  };

  it.each([
    ['a browser visit', undefined, 'https://7c9e02fd6b1a4e3f8d5c0a9b6e2f1d47@reports.corvane.app/14'],
    ['the desktop host', { errorReportDsn: 'http://abc@localhost:9000/3' }, 'http://abc@localhost:9000/3'],
  ])('in %s starts once with its DSN', async (_name, pageConfig, dsn) => {
    const reports = await freshPage(pageConfig);
    reports.initErrorReports();
    const client = Sentry.getClient();
    expect(client?.getOptions().dsn).toBe(dsn);
    reports.initErrorReports();
    expect(Sentry.getClient()).toBe(client);
  });

  it('stays off when the host has reports off', async () => {
    const reports = await freshPage({ errorReportDsn: '' });
    reports.initErrorReports();
    expect(Sentry.isInitialized()).toBe(false);
  });

  it('names the member only once reporting has started', async () => {
    const reports = await freshPage({ errorReportDsn: DSN });
    reports.setErrorReportUser('early');
    expect(Sentry.getIsolationScope().getUser()).toEqual({});
    reports.initErrorReports();
    reports.setErrorReportUser('u-17');
    expect(Sentry.getIsolationScope().getUser()).toEqual({ id: 'u-17' });
    reports.setErrorReportUser(null);
    expect(Sentry.getIsolationScope().getUser()).toEqual({});
  });
});
