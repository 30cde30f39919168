import { getSessionToken } from './sessionToken';

/**
 * The authorization every call to our own service carries. It is read afresh
 * each time, so a sign-in or sign-out takes effect on the very next request.
 */
export function authHeaders(): Record<string, string> {
  const token = getSessionToken();
  return token ? { Authorization: `Bearer ${token}` } : {};
}
