// Starting a sign-in or an account link. The desktop app cannot receive the
// provider's redirect, so it opens the flow in the system browser and the
// service hands the result back through a "tolvo:" link; a browser page
// simply follows the redirects.
import { isMobileRoute } from '../../platform/mobile';
import { openUrl } from '../../shell/opener';
import { serviceOrigin } from '../serviceOrigin';
import { authClient } from './authSession';
import { isFollowableLinkAddress } from './linkAddress';
import { addPendingSignIn } from './pendingSignIns';

export type SignInProvider = 'discord' | 'roblox';

interface FlowAnswer {
  data: { url?: string } | null;
  error: { message?: string } | null;
}

// The address the flow continues at, or the reason it cannot start.
function flowUrl(answer: FlowAnswer, failure: string): string {
  if (answer.error || !answer.data?.url) throw new Error(answer.error?.message || failure);
  return answer.data.url;
}

// A browser flow comes back to the layout it started from.
const pageReturnUrl = () => location.origin + (isMobileRoute() ? '/mobile/' : '/');

const SIGN_IN_FAILED = 'Failed to start sign-in';
const LINK_FAILED = 'Failed to start linking';
const LINK_ADDRESS_REFUSED =
  'Failed to start linking: the linking page is neither on https nor on this computer';

/**
 * Starts a sign-in that ends in the system browser and answers the address it opens there, for the member to
 * open by hand where no browser starts; a system that opens nothing still answers it.
 */
export async function startDesktopSignIn(provider: SignInProvider): Promise<string> {
  const nonce = crypto.randomUUID();
  addPendingSignIn(nonce);
  const callbackURL = new URL('/native/handoff', serviceOrigin());
  callbackURL.searchParams.set('nonce', nonce);
  const answer = await authClient.signIn.social({
    provider,
    callbackURL: callbackURL.toString(),
    disableRedirect: true,
  });
  const address = flowUrl(answer, SIGN_IN_FAILED);
  try {
    await openUrl(address);
  } catch (failure) {
    console.warn('The system opened no browser for the sign-in', failure);
  }
  return address;
}

/** Starts the redirect flow; the sign-in client navigates the page away. */
export async function startWebSignIn(provider: SignInProvider): Promise<void> {
  const answer = await authClient.signIn.social({ provider, callbackURL: pageReturnUrl() });
  if (answer.error) throw new Error(answer.error.message || SIGN_IN_FAILED);
}

export async function startDesktopLink(provider: SignInProvider): Promise<void> {
  const done = new URL('/native/done', serviceOrigin()).toString();
  const answer = await authClient.linkSocial({
    provider,
    callbackURL: done,
    errorCallbackURL: done,
    disableRedirect: true,
  });
  await openUrl(flowUrl(answer, LINK_FAILED));
}

export async function startWebLink(provider: SignInProvider): Promise<void> {
  const answer = await authClient.linkSocial({
    provider,
    callbackURL: pageReturnUrl(),
    disableRedirect: true,
  });
  const url = flowUrl(answer, LINK_FAILED);
  if (!isFollowableLinkAddress(url)) throw new Error(LINK_ADDRESS_REFUSED);
  location.assign(url);
}
