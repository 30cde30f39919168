import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// Every boot step records itself; the two stored-state steps settle only
// when a test lets them.
const boot = vi.hoisted(() => {
  const steps: string[] = [];
  const settle: Record<string, (failed: boolean) => void> = {};
  const waitFor = (name: string) => () =>
    new Promise<void>((resolve, reject) => {
      steps.push(name);
      settle[name] = (failed) => (failed ? reject(new Error(name + ' failed')) : resolve());
    });
  return { steps, settle, waitFor, redirect: false, throwInView: false };
});

vi.mock('./errorReports/errorReports', () => ({
  initErrorReports: () => boot.steps.push('errorReports'),
  reportException: (error: Error) => boot.steps.push('reported ' + error.message),
}));
vi.mock('../platform/lockdown', () => ({ installWebviewLockdown: () => boot.steps.push('lockdown') }));
vi.mock('../platform/mobile', () => ({
  redirectToMobile: () => (boot.steps.push('mobileRedirect'), boot.redirect),
}));
vi.mock('../settingsMirror/settingsMirror', () => ({ initSettingsMirror: boot.waitFor('settingsMirror') }));
vi.mock('../platform/platform', () => ({ initPlatform: boot.waitFor('platform') }));
vi.mock('./unexpectedReload', () => ({
  reportUnexpectedReload: (popout: string | null) => boot.steps.push('reloadReport ' + popout),
}));
function rootView() {
  if (boot.throwInView) throw new Error('view broke');
  boot.steps.push('render');
  return <p>root view</p>;
}

const { bootIndexPage, bootOverlayPage } = await import('./boot');

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => {
  document.body.innerHTML = '<div id="root"></div>';
  document.documentElement.removeAttribute('style');
  window.history.replaceState(null, '', '/index.html?popout=map');
  boot.steps.length = 0;
  boot.redirect = false;
  boot.throwInView = false;
});

afterEach(() => window.history.replaceState(null, '', '/'));

const root = () => document.getElementById('root')!;

describe('bootIndexPage', () => {
  it.each([
    ['both settle', false, false],
    ['the mirror fails', true, false],
    ['the platform query fails', false, true],
  ])('renders after the mirror and the platform have settled: %s', async (_, mirrorFails, platformFails) => {
    const done = bootIndexPage(rootView);
    await flush();
    expect(boot.steps).toEqual(['errorReports', 'lockdown', 'mobileRedirect', 'settingsMirror', 'platform']);
    boot.settle.settingsMirror(mirrorFails);
    await flush();
    expect(root()).toBeEmptyDOMElement();
    boot.settle.platform(platformFails);
    await done;
    expect(boot.steps.slice(5)).toEqual(['reloadReport map', 'render']);
    expect(root()).toHaveTextContent('root view');
  });

  it('ends at the mobile redirect without rendering', async () => {
    boot.redirect = true;
    await bootIndexPage(rootView);
    expect(boot.steps).toEqual(['errorReports', 'lockdown', 'mobileRedirect']);
    expect(root()).toBeEmptyDOMElement();
  });

  it.each([
    ['en', /^Something went wrong\. Please restart the app\.$/],
    ['es', /^Algo ha fallado\. Reinicia la app\.$/],
  ])('reports a view that throws and shows the restart message instead, in %s', async (locale, message) => {
    localStorage.setItem('tolvo-locale', locale);
    boot.throwInView = true;
    const done = bootIndexPage(rootView);
    await flush();
    boot.settle.settingsMirror(false);
    boot.settle.platform(false);
    await done;
    expect(boot.steps).toContain('reported view broke');
    expect(root()).toHaveTextContent(message);
  });
});

describe('bootOverlayPage', () => {
  it('makes the page transparent, then renders the overlay kind, without the mobile redirect', async () => {
    window.history.replaceState(null, '', '/overlay.html?overlay=hud');
    const done = bootOverlayPage((kind) => <p>overlay {kind}</p>);
    await flush();
    expect(boot.steps).toEqual(['errorReports', 'lockdown', 'settingsMirror', 'platform']);
    expect(document.documentElement.style.background).toBe('transparent');
    expect(document.body.style.background).toBe('transparent');
    boot.settle.settingsMirror(true);
    boot.settle.platform(false);
    await done;
    expect(root()).toHaveTextContent('overlay hud');
  });

  it('reports an overlay view that throws and shows nothing', async () => {
    const done = bootOverlayPage(() => {
      throw new Error('overlay broke');
    });
    await flush();
    boot.settle.settingsMirror(false);
    boot.settle.platform(false);
    await done;
    expect(boot.steps).toContain('reported overlay broke');
    expect(root()).toBeEmptyDOMElement();
  });
});
