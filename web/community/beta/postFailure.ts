// The toast of a post, edit or comment the service refused: the wait of the posting cooldown, a topic
// closed meanwhile, or anything else.
import { ApiError } from '../../foundation/api/errors';
import { pushToast } from '../../foundation/feedback';

export function showPostFailure(error: unknown): void {
  console.error('beta board post failed', error);
  const status = error instanceof ApiError ? error.status : undefined;
  const retryIn =
    error instanceof ApiError ? (error.body as { retryIn?: unknown } | null)?.retryIn : undefined;
  if (status === 429 && typeof retryIn === 'number')
    pushToast({ kind: 'error', key: 'settings.betaBoard.cooldown', params: { s: retryIn } });
  else if (status === 409) pushToast({ kind: 'error', key: 'settings.betaBoard.lockedNow' });
  else pushToast({ kind: 'error', key: 'settings.betaBoard.failed' });
}

/** For the owner's pin, close and delete, and the deletes of authors. */
export function showBoardFailure(error: unknown): void {
  console.error('beta board action failed', error);
  pushToast({ kind: 'error', key: 'settings.betaBoard.failed' });
}
