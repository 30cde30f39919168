// The sidebar's width: stored by the member, and always kept inside what the window can spare.
export const SIDEBAR_WIDTH_KEY = 'tolvo-sidebar-width';
export const DEFAULT_SIDEBAR_WIDTH = 256;
const MIN_WIDTH = 180;

/** At least 180 px, at most half the window, but a wide sidebar of 480 px is always allowed. */
export const clampSidebarWidth = (width: number, windowWidth: number) =>
  Math.min(Math.max(width, MIN_WIDTH), Math.max(480, Math.round(windowWidth * 0.5)));

/** The stored width clamped for this window; anything but an integer counts as the default. */
export function readSidebarWidth(windowWidth: number): number {
  let stored: string | null = null;
  try {
    stored = localStorage.getItem(SIDEBAR_WIDTH_KEY);
  } catch {
    // Storage that cannot be read leaves the default.
  }
  const parsed = stored === null ? NaN : Number.parseInt(stored, 10);
  return clampSidebarWidth(Number.isFinite(parsed) ? parsed : DEFAULT_SIDEBAR_WIDTH, windowWidth);
}
