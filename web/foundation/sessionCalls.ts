// The sign-in service's session call, made as its client library makes it:
// GET "/api/auth/get-session" with cookies and the bearer token, answered by
// the session and its user, or by null when there is none.
import { authHeaders } from './auth/authSession';
import { serviceOrigin } from './serviceOrigin';

export interface SessionAnswer {
  user: { id: string };
}

/** The current session, or null when there is none; a failed call counts as none. */
export async function getSession(): Promise<SessionAnswer | null> {
  try {
    const response = await fetch(serviceOrigin() + '/api/auth/get-session', {
      credentials: 'include',
      headers: authHeaders(),
    });
    if (!response.ok) return null;
    const answer: unknown = await response.json();
    const user = (answer as { user?: { id?: unknown } } | null)?.user;
    return typeof user?.id === 'string' ? { user: { id: user.id } } : null;
  } catch {
    return null;
  }
}

export const hasSession = async (): Promise<boolean> => (await getSession()) !== null;
