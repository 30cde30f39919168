// Every page reports its errors, console warnings and errors, traces and (the
// main window only) its usage sessions. Releases are named like the host's
// own, so both halves of the program appear as one release; the `runtime`
// tag tells the desktop app from the web site and `window` tells the windows
// apart.
import * as Sentry from '@sentry/browser';
import { serviceOrigin } from '../serviceOrigin';
import { isDesktopHost } from '../../platform/desktopHost';
import { APP_VERSION } from '../../platform/version';
import { getShell } from '../../shell/shell';
import { scrubSecrets } from './scrubSecrets';

const BUILT_IN_DSN = 'https://7c9e02fd6b1a4e3f8d5c0a9b6e2f1d47@reports.corvane.app/14';

export interface ReportPage {
  /** "main", "overlay:" and the overlay's kind, or "popout:" and the pop-out's kind. */
  window: string;
  runtime: 'desktop' | 'web';
}

export function reportPageOf(search: string, inDesktopHost: boolean): ReportPage {
  const query = new URLSearchParams(search);
  const overlay = query.get('overlay');
  const popout = query.get('popout');
  const window = overlay !== null ? 'overlay:' + overlay : popout !== null ? 'popout:' + popout : 'main';
  return { window, runtime: inDesktopHost ? 'desktop' : 'web' };
}

// Read once, when the page loads: a later change of address is not a new window.
const thisPage = reportPageOf(typeof location === 'undefined' ? '' : location.search, isDesktopHost());

/**
 * The DSN reports go to; empty switches them off. The desktop host hands its
 * pages its own DSN, so one setting (and switching it off) covers both
 * halves; browsers use the one the bundle was built with.
 */
export function errorReportDsn(): string {
  const fromHost = getShell()?.pageConfig.errorReportDsn;
  if (typeof fromHost === 'string') return fromHost;
  return import.meta.env.VITE_SENTRY_DSN ?? BUILT_IN_DSN;
}

const escapeForPattern = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// Trace headers go to our own service and the local development server only.
// The SDK matches a plain text anywhere in an address, which would also hit
// "https://evil.test/?u=<origin>" or "<origin>.evil.test", so every target is
// a pattern anchored at the start and ending at the origin's end.
function tracePropagationTargets(origin: string): RegExp[] {
  return [
    new RegExp('^' + escapeForPattern(origin) + '(?:[/?#]|$)'),
    /^http:\/\/(?:localhost|127\.0\.0\.1):3000(?:[/?#]|$)/,
  ];
}

export function errorReportOptions(dsn: string, page: ReportPage): Sentry.BrowserOptions {
  return {
    dsn,
    environment: 'production',
    release: 'corvane-desktop@' + APP_VERSION,
    integrations: (defaults) => [
      // One usage session per load of the main window; the other windows open with it.
      ...defaults.filter((integration) => page.window === 'main' || integration.name !== 'BrowserSession'),
      Sentry.browserTracingIntegration(),
      Sentry.consoleLoggingIntegration({ levels: ['warn', 'error'] }),
    ],
    tracesSampleRate: 1.0,
    ignoreErrors: [/evaluating 'el\.dispatchEvent'/],
    tracePropagationTargets: tracePropagationTargets(serviceOrigin()),
    initialScope: { tags: { runtime: page.runtime, window: page.window } },
    // No personal data beyond what we set ourselves: no inferred address,
    // cookies, headers or bodies.
    dataCollection: { userInfo: false, cookies: false, httpHeaders: false, httpBodies: [] },
    beforeSend: (event) => scrubSecrets(event),
    beforeBreadcrumb: (breadcrumb) => scrubSecrets(breadcrumb),
    beforeSendLog: (log) => scrubSecrets(log),
    beforeSendSpan: (span) => scrubSecrets(span),
  };
}

let started = false;

/** Starts error reporting for this page, once, when a DSN is configured. */
export function initErrorReports(): void {
  if (started) return;
  const dsn = errorReportDsn();
  if (!dsn) return;
  Sentry.init(errorReportOptions(dsn, thisPage));
  started = true;
}

/** Names the signed-in member in later reports, or forgets them; nothing before reporting started. */
export function setErrorReportUser(id: string | null): void {
  if (!started) return;
  Sentry.setUser(id === null ? null : { id });
}

/** Sends an error that the page caught itself, with tags for where; nothing before reporting started. */
export function reportException(error: unknown, tags?: Record<string, string>): void {
  if (!started) return;
  Sentry.captureException(error, tags ? { tags } : undefined);
}

/** Sends a warning with extra fields; nothing before reporting started. */
export function reportWarning(message: string, extra: Record<string, unknown>): void {
  if (!started) return;
  Sentry.captureMessage(message, { level: 'warning', extra });
}
