// Callback channels: a command that reports progress gets one as an argument, and the host sends its
// messages, in order, as the channel's own event to the calling window.
import { getShell, type Unlisten } from './shell';

export interface Channel<T> {
  /** The argument to hand the command. */
  readonly token: string;
  /** Stops listening; call once the command has settled. */
  close: Unlisten;
}

/** Opens a channel whose messages go to `onMessage`; fails outside the desktop host. */
export async function openChannel<T>(onMessage: (message: T) => void): Promise<Channel<T>> {
  const shell = getShell();
  if (!shell) throw new Error('not running in the desktop app');
  const id = crypto.randomUUID();
  const close = await shell.listen<T>('nimbra:channel:' + id, (event) => onMessage(event.payload));
  return { token: '__CHANNEL__:' + id, close };
}
