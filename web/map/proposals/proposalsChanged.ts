// Every proposal list reloads when the window hears that proposals changed: a
// realtime notice, a sent proposal, or one accepted or rejected here.
import { onCleanup } from 'solid-js';
import { confirmDialog, type ConfirmRequest } from '../../foundation/feedback/confirm';
import { pushToast } from '../../foundation/feedback/toasts';
import { PROPOSALS_EVENT } from '../editor/screen/gpsEditorStore';

/** Runs `reload` on each change until the calling owner is disposed. */
export function onProposalsChanged(reload: () => void): void {
  window.addEventListener(PROPOSALS_EVENT, reload);
  onCleanup(() => window.removeEventListener(PROPOSALS_EVENT, reload));
}

/** Deletes or withdraws a proposal once the member confirms, then reloads the list; a failure is a toast. */
export async function removeProposal(
  question: ConfirmRequest,
  remove: () => Promise<unknown>,
  reload: () => Promise<void>,
): Promise<void> {
  if (!(await confirmDialog({ ...question, danger: true }))) return;
  try {
    await remove();
  } catch (error) {
    console.error('[proposals] removal failed', error);
    pushToast({ kind: 'error', key: 'common.error' });
    return;
  }
  await reload();
}
