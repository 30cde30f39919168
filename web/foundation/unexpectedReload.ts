// The main window's web view can reload itself on macOS when the system
// reclaims its memory; nothing else should reload it, so each reload is
// reported with how long the previous page had lived. Session storage
// survives a reload of the same page but not a new window.
import { reportWarning } from './errorReports/errorReports';
import { isDesktopShell } from '../platform/desktopHost';
import { isMacOS } from '../platform/platform';

const LOADED_AT_KEY = 'tolvo-page-loaded-at';

export function reportUnexpectedReload(popout: string | null): void {
  if (popout !== null || !isDesktopShell() || !isMacOS()) return;
  try {
    const stored = sessionStorage.getItem(LOADED_AT_KEY);
    const loadedAt = stored === null ? NaN : Number(stored);
    if (Number.isFinite(loadedAt) && loadedAt !== 0) {
      reportWarning('Main webview reloaded unexpectedly', {
        previousPageUptimeS: Math.round((Date.now() - loadedAt) / 1000),
      });
    }
    sessionStorage.setItem(LOADED_AT_KEY, String(Date.now()));
  } catch {
    // Without session storage there is nothing to compare with.
  }
}
