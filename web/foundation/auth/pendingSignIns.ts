// The desktop sign-ins this app started and has not yet seen come back. A
// sign-in link is trusted only when it carries the nonce of one of them, so a
// link that some other page or program sends the app cannot sign it in.

export const PENDING_SIGN_IN_KEY = 'tolvo.pending-login';

export interface PendingSignIn {
  nonce: string;
  at: number;
}

const KEPT_WHEN_STARTING = 5;
const DROPPED_WHEN_READ_MS = 60 * 60 * 1000;
const MATCHING_MS = 15 * 60 * 1000;

const isPendingSignIn = (value: unknown): value is PendingSignIn =>
  typeof value === 'object' &&
  value !== null &&
  typeof (value as PendingSignIn).nonce === 'string' &&
  typeof (value as PendingSignIn).at === 'number';

/** The pending list as stored, without entries older than an hour; empty on anything unreadable. */
export function readPendingSignIns(now = Date.now()): PendingSignIn[] {
  try {
    const stored: unknown = JSON.parse(localStorage.getItem(PENDING_SIGN_IN_KEY) ?? '[]');
    const entries = Array.isArray(stored) ? stored : [stored];
    return entries.filter(isPendingSignIn).filter((entry) => now - entry.at <= DROPPED_WHEN_READ_MS);
  } catch {
    return [];
  }
}

/** Records a started sign-in; only the newest few stay. */
export function addPendingSignIn(nonce: string, now = Date.now()): void {
  const entries = [...readPendingSignIns(now), { nonce, at: now }].slice(-KEPT_WHEN_STARTING);
  localStorage.setItem(PENDING_SIGN_IN_KEY, JSON.stringify(entries));
}

/** Forgets every started sign-in: a link that arrives later is ignored. */
export function dropPendingSignIns(): void {
  try {
    localStorage.removeItem(PENDING_SIGN_IN_KEY);
  } catch {
    // Nothing could have been stored either.
  }
}

/**
 * Whether a returning link belongs to one of these sign-ins. A link with a
 * nonce must name a recent one. A link without a nonce can only report a
 * failure, and is believed while some recent sign-in waits; one that brings a
 * token but no nonce never is, since nothing ties that token to this app.
 */
export function matchesPendingSignIn(
  entries: readonly PendingSignIn[],
  link: { nonce: string | null; token: string | null },
  now = Date.now(),
): boolean {
  const recent = entries.filter((entry) => now - entry.at < MATCHING_MS);
  if (link.nonce !== null) return recent.some((entry) => entry.nonce === link.nonce);
  return link.token === null && recent.length > 0;
}
