import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { reportUnexpectedReload } from './unexpectedReload';

const page = vi.hoisted(() => ({ macOS: true, warnings: [] as [string, Record<string, unknown>][] }));
vi.mock('../platform/platform', () => ({ isMacOS: () => page.macOS }));
vi.mock('./errorReports/errorReports', () => ({
  reportWarning: (message: string, extra: Record<string, unknown>) => page.warnings.push([message, extra]),
}));

const KEY = 'tolvo-page-loaded-at';
const NOW = 1_700_000_000_000;

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  page.macOS = true;
  page.warnings = [];
  // The shell marks its pages with its internals object.
  Object.assign(window, { __NIMBRA_INTERNALS__: {} });
});

afterEach(() => {
  vi.useRealTimers();
  sessionStorage.clear();
  delete window.__NIMBRA_INTERNALS__;
});

describe('reportUnexpectedReload', () => {
  it.each([
    ['a first load', null, []],
    ['a reload 42.6 s after the last load', String(NOW - 42_600), [43]],
    ['a stored 0', '0', []],
    ['a stored text that is no number', 'yesterday', []],
  ])('in the macOS main window, %s', (_, stored, uptimes) => {
    if (stored !== null) sessionStorage.setItem(KEY, stored);
    reportUnexpectedReload(null);
    expect(page.warnings).toEqual(
      uptimes.map((seconds) => ['Main webview reloaded unexpectedly', { previousPageUptimeS: seconds }]),
    );
    expect(sessionStorage.getItem(KEY)).toBe(String(NOW));
  });

  it.each([
    ['a pop-out window', 'map', true, true],
    ['a Windows host', null, false, true],
    ['a browser', null, true, false],
  ])('in %s neither reports nor stores', (_, popout, macOS, inShell) => {
    page.macOS = macOS;
    if (!inShell) delete window.__NIMBRA_INTERNALS__;
    sessionStorage.setItem(KEY, String(NOW - 5000));
    reportUnexpectedReload(popout);
    expect(page.warnings).toEqual([]);
    expect(sessionStorage.getItem(KEY)).toBe(String(NOW - 5000));
  });

  it('ignores a session storage that fails', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(() => reportUnexpectedReload(null)).not.toThrow();
    vi.restoreAllMocks();
  });
});
