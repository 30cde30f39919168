// Every proposal list reloads when the window hears that proposals changed: a
// realtime notice, a sent proposal, or one accepted or rejected here.
import { onCleanup } from 'solid-js';
import { PROPOSALS_EVENT } from '../editor/screen/gpsEditorStore';

/** Runs `reload` on each change until the calling owner is disposed. */
export function onProposalsChanged(reload: () => void): void {
  window.addEventListener(PROPOSALS_EVENT, reload);
  onCleanup(() => window.removeEventListener(PROPOSALS_EVENT, reload));
}
