// What a page ends before its window goes. The host holds a closing window whose page asked it to: the window
// is hidden at once, its page hears that it closes, runs every ending given here and says it is done, and only
// then (or after the host's short bound) does the window go. Outside the desktop host nothing is held.
import { callPlugin } from './plugin';
import { getShell } from './shell';

/** The event the host sends the pages of a window it holds as the window closes. */
export const windowClosingEvent = 'nimbra://closing';

type Ending = () => Promise<unknown>;

const endings = new Set<Ending>();
let holding: Promise<void> | null = null;

async function endAll(): Promise<void> {
  await Promise.allSettled([...endings].map((end) => end()));
  await callPlugin('window', 'release_close').catch(() => undefined);
}

function holdClose(): void {
  const shell = getShell();
  if (!shell || holding) return;
  holding = shell
    .listen(windowClosingEvent, () => void endAll())
    .then(() => callPlugin<null>('window', 'hold_close', { value: true }))
    .then(() => undefined)
    .catch((error) => {
      holding = null;
      console.warn('the window would close without waiting for this page:', error);
    });
}

/** Runs `end` as this page's window closes, before the window goes; answers the function that stops that. */
export function endBeforeClose(end: Ending): () => void {
  endings.add(end);
  holdClose();
  return () => void endings.delete(end);
}

/** For tests: forgets every ending and the hold, as a new page would start. */
export function resetCloseHoldForTests(): void {
  endings.clear();
  holding = null;
}
