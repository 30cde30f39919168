// The signed-in session: its bearer token, the sign-in client that sends it,
// and the little per-session state that must go when the session goes.
import { createAuthClient } from 'better-auth/client';
import { adminClient, oneTimeTokenClient } from 'better-auth/client/plugins';
import { serviceOrigin } from '../serviceOrigin';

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

export function setSessionToken(token: string): void {
  try {
    localStorage.setItem(SESSION_TOKEN_KEY, token);
  } catch {
    // Without storage the session lasts as long as the service's cookie does.
  }
}

// Unsent chat texts belong to the member who typed them: the next member to
// sign in on this machine must not find them in the composer.
const chatDrafts = new Map<string, string>();

export function getChatDraft(roomId: string): string {
  return chatDrafts.get(roomId) ?? '';
}

export function setChatDraft(roomId: string, text: string): void {
  if (text) chatDrafts.set(roomId, text);
  else chatDrafts.delete(roomId);
}

export function clearSessionToken(): void {
  try {
    localStorage.removeItem(SESSION_TOKEN_KEY);
  } catch {
    // Nothing was stored, then.
  }
  chatDrafts.clear();
}

/**
 * Signs out here whatever the service answers: the stored token goes even when `signOut` fails, so a member
 * without a connection can still leave.
 */
export async function endSession(signOut: () => Promise<unknown>): Promise<void> {
  await signOut().catch(() => {});
  clearSessionToken();
}

/** The authorization every service call carries; empty when signed out. */
export function authHeaders(): Record<string, string> {
  const token = getSessionToken();
  return token ? { Authorization: 'Bearer ' + token } : {};
}

// The token is read at each request, so a sign-in or sign-out takes effect on
// the next call without rebuilding the client.
export const authClient = createAuthClient({
  baseURL: serviceOrigin(),
  fetchOptions: { auth: { type: 'Bearer', token: () => getSessionToken() ?? '' } },
  plugins: [adminClient(), oneTimeTokenClient()],
});

export type PictureRefresh = { success: true; image: unknown } | { success: false; error: string };

/** Asks the service to fetch the member's Discord picture again. Never rejects: failures come back as text. */
export async function refreshDiscordPicture(): Promise<PictureRefresh> {
  try {
    const response = await fetch(serviceOrigin() + '/api/auth/refresh-discord', {
      method: 'POST',
      credentials: 'include',
      headers: authHeaders(),
    });
    const body: Record<string, unknown> = await response.json().then(
      (value) => (typeof value === 'object' && value !== null ? value : {}),
      () => ({}),
    );
    if (response.ok) return { success: true, image: body.image };
    return {
      success: false,
      error: typeof body.error === 'string' ? body.error : 'HTTP ' + response.status,
    };
  } catch (error) {
    return { success: false, error: String(error) };
  }
}
