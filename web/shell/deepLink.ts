// The "tolvo:" links the program was started or reached with.
import { callPlugin } from './plugin';
import { getShell, type Unlisten } from './shell';

/** The link the program was started with, or null. */
export const currentDeepLinks = () => callPlugin<string[] | null>('deep-link', 'get_current');

/** Calls `handler` with the links of every later start of the program. */
export function onOpenUrl(handler: (urls: string[]) => void): Promise<Unlisten> {
  const shell = getShell();
  if (!shell) return Promise.reject(new Error('not running in the desktop app'));
  return shell.listen<string[]>('deep-link://new-url', (event) => handler(event.payload));
}
