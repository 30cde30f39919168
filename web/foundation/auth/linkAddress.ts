// Which addresses a browser page follows when the service answers where an
// account link continues. The answer comes over the network, so a page must
// not be sent to a script ("javascript:"), a data page or a plain-text
// connection to another machine on its word.

// The URL parser has already written the host in its canonical form: IPv4 in
// dotted decimal, IPv6 compressed within brackets, names in lower case.
function isLoopbackHost(hostname: string): boolean {
  return hostname === 'localhost' || hostname === '[::1]' || /^127\.\d+\.\d+\.\d+$/.test(hostname);
}

/** True for an https address, or an http one on this computer. */
export function isFollowableLinkAddress(address: string): boolean {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return false;
  }
  if (url.protocol === 'https:') return true;
  return url.protocol === 'http:' && isLoopbackHost(url.hostname);
}
