// Which view a page shows follows from its query string, read when the page
// loads: "popout" on index.html picks a pop-out window, "overlay" on
// overlay.html the overlay's kind.

export type PageParameter = 'popout' | 'overlay';

export function pageParameter(name: PageParameter): string | null {
  return new URLSearchParams(location.search).get(name);
}
