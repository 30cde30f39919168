// Reports leave the machine and are read by people, so nothing in them may let
// a reader act as the member: the stored session token, bearer authorization
// and token parameters in addresses are replaced wherever they appear, in
// events, breadcrumbs (console captures included), log items and spans.
import { getSessionToken } from '../auth/authSession';

const FILTERED = '[Filtered]';
const bearer = /\b(Bearer\s+)[^\s"',;]+/gi;
// "?token=…", "&session_token=…", "#access_token=…"
const tokenParameter = /([?&#;][^=&#\s"']*token[^=&#\s"']*=)[^&#\s"']+/gi;
const secretKey = /^(?:authorization|proxy-authorization|cookie|set-cookie)$|token/i;

function scrubText(text: string, secrets: string[]): string {
  let result = text;
  for (const secret of secrets) result = result.split(secret).join(FILTERED);
  return result.replace(bearer, `$1${FILTERED}`).replace(tokenParameter, `$1${FILTERED}`);
}

function scrubValue(value: unknown, secrets: string[], path: object[]): unknown {
  if (typeof value === 'string') return scrubText(value, secrets);
  if (typeof value !== 'object' || value === null) return value;
  if (path.includes(value)) return '[Circular]';
  const inner = [...path, value];
  if (Array.isArray(value)) return value.map((item) => scrubValue(item, secrets, inner));
  // Other objects (errors, DOM nodes, dates) the SDK turns into plain data
  // before an event is sent, and the event passes through here again then.
  const prototype = Object.getPrototypeOf(value);
  if (prototype !== Object.prototype && prototype !== null) return value;
  return Object.fromEntries(
    Object.entries(value).map(([key, field]) => [
      key,
      secretKey.test(key) && typeof field === 'string' ? FILTERED : scrubValue(field, secrets, inner),
    ]),
  );
}

/** A copy of a report item without the member's credentials. */
export function scrubSecrets<T>(item: T): T {
  const token = getSessionToken();
  const secrets = token ? [...new Set([token, encodeURIComponent(token)])] : [];
  return scrubValue(item, secrets, []) as T;
}
