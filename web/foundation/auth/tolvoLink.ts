// How a "tolvo:" link is read, for every way one reaches the page: the system hands it over, or the member
// pastes it. Its name is the URL's host, or its path when the host is empty: "tolvo://auth?…" names it in
// the host, "tolvo:auth?…" (and engines older than the URL standard's hosts for every scheme, such as the
// desktop's, which keep "//auth" as the path) in the path. Slashes around the name are not part of it, so
// "tolvo://auth/?…", as some browsers and services write it, is the same link.

export interface TolvoLink {
  name: string;
  params: URLSearchParams;
}

/** The link's name and query, or null for text that is no "tolvo:" URL. */
export function readTolvoLink(raw: string): TolvoLink | null {
  let url: URL;
  try {
    url = new URL(raw.trim());
  } catch {
    return null;
  }
  if (url.protocol !== 'tolvo:') return null;
  const name = (url.host || url.pathname).replace(/^\/+|\/+$/g, '');
  return { name, params: url.searchParams };
}
