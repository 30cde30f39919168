// Where the signed-in session's bearer token is kept. It lets anyone who
// holds it act as the member, so it never leaves local storage except as the
// authorization of our own service calls.
export const SESSION_TOKEN_KEY = 'tolvo.session-token';

/** The stored token, or null when signed out or when storage fails. */
export function getSessionToken(): string | null {
  try {
    return localStorage.getItem(SESSION_TOKEN_KEY);
  } catch {
    return null;
  }
}

/** Forgets the session on this device; storage failures leave nothing to forget. */
export function clearSessionToken(): void {
  try {
    localStorage.removeItem(SESSION_TOKEN_KEY);
  } catch {
    // Nothing was stored.
  }
}
