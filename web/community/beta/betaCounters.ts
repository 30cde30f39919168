// The unread counts of the beta section: new posts since the member last opened the board, and open polls
// without their vote. The time of that last visit stays in local storage.
import type { apiClient } from '../../foundation/api/apiClient';
import { setPageCount } from '../../settings/pageCounters';

export const betaSeenKey = 'tolvo-beta-board-seen';

type Inbox = (typeof apiClient)['betaInbox'];

const countOf = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

/** Asks the service for both counts since the stored visit; when it cannot answer, both are 0. */
export async function refreshBetaCounters(inbox: Inbox): Promise<void> {
  try {
    const answer = await inbox(localStorage.getItem(betaSeenKey) ?? undefined);
    setPageCount('betaBoard', countOf(answer?.posts));
    setPageCount('betaPolls', countOf(answer?.polls));
  } catch (error) {
    console.warn('beta inbox failed', error);
    setPageCount('betaBoard', 0);
    setPageCount('betaPolls', 0);
  }
}

/** The member has seen the board now: no post is unread any more. */
export function markBetaBoardSeen(now = new Date()): void {
  localStorage.setItem(betaSeenKey, now.toISOString());
  setPageCount('betaBoard', 0);
}
