// What every route of the fake service shares: whose pages it answers with
// credentials, and how a request body is read.

const MAX_BODY_BYTES = 1 << 20;

// Pages of the desktop app and pages served from this machine (either
// loopback family) call with credentials, so each allowed origin is named
// exactly; no other origin gets CORS headers.
export function isTrustedOrigin(origin, serviceOrigin) {
  if (typeof origin !== 'string') return false;
  if (origin === serviceOrigin || origin === 'app://localhost') return true;
  try {
    const url = new URL(origin);
    return (
      url.protocol === 'http:' &&
      ['localhost', '127.0.0.1', '[::1]'].includes(url.hostname) &&
      url.origin === origin
    );
  } catch {
    return false;
  }
}

/** The CORS headers of an answer to `request`: none for an untrusted origin. */
export function corsHeaders(request, serviceOrigin, extra = {}) {
  const origin = request.headers.origin;
  if (!isTrustedOrigin(origin, serviceOrigin)) return {};
  return {
    'access-control-allow-origin': origin,
    'access-control-allow-credentials': 'true',
    vary: 'Origin',
    ...extra,
  };
}

/** A body that is not JSON, or too large: the route answers 400. */
export class BadBody extends Error {}

/** The request's body as bytes; rejects with `BadBody` past `limit` bytes. */
export async function readBytes(request, limit = MAX_BODY_BYTES) {
  const chunks = [];
  let size = 0;
  for await (const chunk of request) {
    size += chunk.length;
    if (size > limit) throw new BadBody(`the body is larger than ${limit / (1 << 20)} MiB`);
    chunks.push(chunk);
  }
  return Buffer.concat(chunks);
}

/** The request's JSON body, undefined when it is empty; rejects with `BadBody`. */
export async function readJson(request) {
  const text = (await readBytes(request)).toString('utf8');
  if (!text) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    throw new BadBody('the body is not JSON');
  }
}
