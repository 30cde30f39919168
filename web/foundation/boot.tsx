// What every page does before it shows anything, in this order: error
// reports first, so that anything failing later in the boot is seen; the
// web-view lockdown; on index.html the move of phones to the mobile layout;
// the preferences mirror and the platform query, which the views read but
// whose failure must not stop the page; then the view, inside a boundary
// that reports what it throws.
import { ErrorBoundary, type JSX } from 'solid-js';
import { render } from 'solid-js/web';
import { initErrorReports, reportException } from './errorReports/errorReports';
import { storedLocale, translate } from '../i18n/I18nProvider';
import { installWebviewLockdown } from '../platform/lockdown';
import { redirectToMobile } from '../platform/mobile';
import { initPlatform } from '../platform/platform';
import { initSettingsMirror } from '../settingsMirror/settingsMirror';
import { pageParameter } from './pageKind';
import { reportUnexpectedReload } from './unexpectedReload';

const rootElement = () => document.getElementById('root')!;

async function settleStoredState(): Promise<void> {
  await Promise.allSettled([initSettingsMirror(), initPlatform()]);
}

function RestartMessage() {
  return (
    <div
      role="alert"
      style={{
        position: 'fixed',
        inset: '0',
        display: 'flex',
        'align-items': 'center',
        'justify-content': 'center',
        background: '#0a0a0a',
        color: '#e5e5e5',
        'font-family': 'system-ui, sans-serif',
        'font-size': '0.9rem',
        padding: '2rem',
      }}
    >
      {/* Drawn outside every provider, as it replaces them all: the language is read from storage here. */}
      {translate(storedLocale(), 'app.crashed')}
    </div>
  );
}

// A view that failed while rendering stays failed until a reload: the
// boundary reports once and never offers to try again.
function reportedBoundary(view: () => JSX.Element, fallback: () => JSX.Element) {
  return (
    <ErrorBoundary
      fallback={(error) => {
        reportException(error);
        return fallback();
      }}
    >
      {view()}
    </ErrorBoundary>
  );
}

export async function bootIndexPage(view: () => JSX.Element): Promise<void> {
  initErrorReports();
  const popout = pageParameter('popout');
  installWebviewLockdown();
  if (redirectToMobile()) return;
  await settleStoredState();
  reportUnexpectedReload(popout);
  render(() => reportedBoundary(view, RestartMessage), rootElement());
}

export async function bootOverlayPage(view: (kind: string | null) => JSX.Element): Promise<void> {
  initErrorReports();
  const kind = pageParameter('overlay');
  installWebviewLockdown();
  // The overlay is drawn over the game: nothing behind its views may paint.
  document.documentElement.style.background = 'transparent';
  document.body.style.background = 'transparent';
  await settleStoredState();
  render(
    () =>
      reportedBoundary(
        () => view(kind),
        () => null,
      ),
    rootElement(),
  );
}
