// A phone as the mobile suites emulate it in Debian's Chromium: a 390 px wide screen held upright, touch, and a
// phone's user agent, which sends it to the mobile route.
export const PORTRAIT = { width: 390, height: 844 };
export const PHONE_AGENT =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/130.0 Mobile Safari/537.36';

/** The browser context options of that phone. */
export const phoneContext = { viewport: PORTRAIT, isMobile: true, hasTouch: true, userAgent: PHONE_AGENT };
