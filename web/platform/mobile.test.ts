import { afterEach, describe, expect, it, vi } from 'vitest';
import { isDesktopForced, isMobileRoute, redirectToMobile, useDesktopVersion } from './mobile';

const iPhone =
  'Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148';
const desktop = 'Mozilla/5.0 (X11; Linux x86_64; rv:125.0) Gecko/20100101 Firefox/125.0';

// jsdom cannot navigate, so the page's address is a stand-in that records
// where the page was sent.
function openPage(address: string, userAgent = iPhone) {
  const url = new URL(address, 'https://corvane.test');
  const page = {
    pathname: url.pathname,
    search: url.search,
    hash: url.hash,
    replace: vi.fn(),
    assign: vi.fn(),
  };
  vi.stubGlobal('location', page);
  vi.stubGlobal('navigator', { userAgent, maxTouchPoints: 5 });
  return page;
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  localStorage.clear();
  delete window.__NIMBRA_INTERNALS__;
});

describe('isMobileRoute', () => {
  it.each([
    ['/mobile', true],
    ['/mobile/', true],
    ['/mobile//', true],
    ['/mobile/chat', true],
    ['/mobiles', false],
    ['/mobile-app', false],
    ['/', false],
    ['/index.html', false],
  ])('%s: %s', (path, expected) => {
    openPage(path);
    expect(isMobileRoute()).toBe(expected);
  });

  it('is never true inside the desktop host', () => {
    openPage('/mobile');
    window.__NIMBRA_INTERNALS__ = {} as never;
    expect(isMobileRoute()).toBe(false);
  });
});

describe('redirectToMobile', () => {
  it('sends a phone to the mobile route with its query and fragment, without a history entry', () => {
    const page = openPage('/index.html?invite=abc#chat');
    expect(redirectToMobile()).toBe(true);
    expect(page.replace).toHaveBeenCalledWith('/mobile?invite=abc#chat');
    expect(page.assign).not.toHaveBeenCalled();
  });

  it('sends an iPad in desktop mode too', () => {
    const page = openPage(
      '/',
      'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) Version/17.4 Safari/605.1.15',
    );
    expect(redirectToMobile()).toBe(true);
    expect(page.replace).toHaveBeenCalledWith('/mobile');
  });

  it.each([
    ['a desktop browser', '/', desktop, () => {}],
    ['a page already on the mobile route', '/mobile/', iPhone, () => {}],
    ['a pop-out window', '/index.html?popout=map', iPhone, () => {}],
    ['an overlay window', '/overlay.html?overlay=hud', iPhone, () => {}],
    [
      'a member who chose the desktop layout',
      '/',
      iPhone,
      () => localStorage.setItem('tolvo-force-desktop', '1'),
    ],
    ['the desktop host', '/', iPhone, () => (window.__NIMBRA_INTERNALS__ = {} as never)],
  ])('leaves %s alone', (_name, address, agent, arrange) => {
    const page = openPage(address, agent);
    arrange();
    expect(redirectToMobile()).toBe(false);
    expect(page.replace).not.toHaveBeenCalled();
  });
});

describe('useDesktopVersion', () => {
  it('keeps a phone on the desktop layout on later visits', () => {
    const page = openPage('/mobile');
    useDesktopVersion();
    expect(page.assign).toHaveBeenCalledWith('/');
    const later = openPage('/');
    expect(redirectToMobile()).toBe(false);
    expect(later.replace).not.toHaveBeenCalled();
  });

  it('still navigates when storage fails, and failing storage reads as not forced', () => {
    const page = openPage('/mobile');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    useDesktopVersion();
    expect(page.assign).toHaveBeenCalledWith('/');
    expect(isDesktopForced()).toBe(false);
  });
});
