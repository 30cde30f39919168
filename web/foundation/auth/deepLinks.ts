// The "tolvo:" links that end a desktop sign-in or account link in the system
// browser. The page hears the outcome as window events, so the login screen
// and the account settings need not know where it came from.
import { isDesktopShell } from '../../platform/desktopHost';
import { currentDeepLinks, onOpenUrl } from '../../shell/deepLink';
import { authClient, setSessionToken } from './authSession';
import { dropPendingSignIns, matchesPendingSignIn, readPendingSignIns } from './pendingSignIns';
import { readTolvoLink } from './tolvoLink';

export const LOGIN_EVENT = 'tolvo:login';
export const LOGIN_ERROR_EVENT = 'tolvo:login-error';
export const LINK_DONE_EVENT = 'tolvo:link-done';

// The same link can reach the page twice: once among the start arguments and
// once as a notification. Each is acted on once per page.
const handledDeepLinks = new Set<string>();
let listening = false;

function notify(name: string, detail: unknown = null): void {
  window.dispatchEvent(new CustomEvent(name, { detail }));
}

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

async function finishSignIn(params: URLSearchParams): Promise<void> {
  const pending = readPendingSignIns();
  if (pending.length === 0) {
    console.warn('[auth] ignoring a sign-in link this app did not request');
    return;
  }
  const nonce = params.get('nonce');
  const token = params.get('token');
  const error = params.get('error');
  const matched = matchesPendingSignIn(pending, { nonce, token });
  // One answer ends the attempt, whatever it says: later links of the same
  // attempt find nothing pending.
  dropPendingSignIns();
  if (!matched) return notify(LOGIN_ERROR_EVENT, 'stale_link');
  if (error !== null || token === null) return notify(LOGIN_ERROR_EVENT, error || 'missing_token');
  try {
    const answer = await authClient.oneTimeToken.verify({ token });
    if (answer.error) throw new Error(answer.error.message || answer.error.statusText);
    const sessionToken = answer.data?.session?.token;
    if (typeof sessionToken === 'string' && sessionToken) setSessionToken(sessionToken);
    // Even without a token in the answer the service may have set its
    // cookie; the session checks that follow this event decide.
    notify(LOGIN_EVENT);
  } catch (failure) {
    notify(LOGIN_ERROR_EVENT, errorText(failure));
  }
}

export async function handleDeepLinks(urls: readonly string[]): Promise<void> {
  for (const raw of urls) {
    if (handledDeepLinks.has(raw)) continue;
    const link = readTolvoLink(raw);
    if (!link) continue;
    handledDeepLinks.add(raw);
    if (link.name === 'auth') await finishSignIn(link.params);
    else if (link.name === 'link-done') notify(LINK_DONE_EVENT, link.params.get('error'));
  }
}

/** In the desktop app, once per page: handles the links the app was started with and every later one. */
export async function initDeepLinks(): Promise<void> {
  if (!isDesktopShell() || listening) return;
  listening = true;
  try {
    await onOpenUrl((urls) => void handleDeepLinks(urls));
  } catch (error) {
    console.error('[auth] cannot receive sign-in links', error);
  }
  // The links of the start are extra: without them, later links still arrive.
  const startLinks = await currentDeepLinks().catch(() => null);
  await handleDeepLinks(startLinks ?? []);
}
