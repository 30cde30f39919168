// Tells the three settings of the one bundle apart: the desktop host's web
// view, a desktop browser and a phone or tablet browser. The shell marks its
// pages with its internals object (and, where a shell build exposes it, its
// global script API); nothing else on a page carries these names.

/** True inside any page of the desktop shell. */
export function isDesktopShell(): boolean {
  return typeof window !== 'undefined' && ('__NIMBRA_INTERNALS__' in window || '__NIMBRA__' in window);
}

/** True when the page runs in the desktop host and can call its commands. */
export function isDesktopHost(): boolean {
  return typeof window !== 'undefined' && '__NIMBRA_INTERNALS__' in window;
}
