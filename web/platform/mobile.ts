// Phones and tablets get the mobile layout under its own path; a member who
// prefers the desktop layout can stay on it for good.
import { isDesktopHost } from './desktopHost';

export const MOBILE_ROUTE = '/mobile';
const FORCE_DESKTOP_KEY = 'tolvo-force-desktop';

/** The mobile layout's path or any path below it; never inside the desktop host. */
export function isMobileRoute(): boolean {
  if (isDesktopHost()) return false;
  const path = location.pathname.replace(/\/+$/, '');
  return path === MOBILE_ROUTE || path.startsWith(MOBILE_ROUTE + '/');
}

function mediaMatches(query: string): boolean {
  return window.matchMedia(query).matches;
}

export function isPhoneOrTablet(): boolean {
  const agent = navigator.userAgent;
  if (/iPhone|iPad|iPod|Android.*Mobile|Mobi/i.test(agent)) return true;
  if (/Macintosh/i.test(agent) && navigator.maxTouchPoints > 1) return true;
  try {
    return mediaMatches('(pointer: coarse)') && !mediaMatches('(any-pointer: fine)');
  } catch {
    return false;
  }
}

export function isDesktopForced(): boolean {
  try {
    return localStorage.getItem(FORCE_DESKTOP_KEY) === '1';
  } catch {
    return false;
  }
}

/** Sends phones and tablets to the mobile layout; true when the page is navigating away. */
export function redirectToMobile(): boolean {
  if (isDesktopHost() || isMobileRoute() || isDesktopForced() || !isPhoneOrTablet()) return false;
  // Pop-out and overlay windows keep their own views.
  const query = new URLSearchParams(location.search);
  if (query.has('overlay') || query.has('popout')) return false;
  location.replace(MOBILE_ROUTE + location.search + location.hash);
  return true;
}

/** Keeps this browser on the desktop layout from now on. */
export function useDesktopVersion(): void {
  try {
    localStorage.setItem(FORCE_DESKTOP_KEY, '1');
  } catch {
    // Without storage the choice lasts for this visit only.
  }
  location.assign('/');
}
