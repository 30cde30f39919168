// Host commands whose failure the caller only needs to know as "no answer".
import { getShell } from './shell';

/**
 * Calls a host command without arguments and answers its result. Any failure, also outside the desktop host,
 * is written to the console as the command's name followed by " failed", with the error, and answers null.
 */
export async function invokeOrNull<T>(command: string): Promise<T | null> {
  try {
    const shell = getShell();
    if (!shell) throw new Error('not running in the desktop app');
    return await shell.invoke<T>(command);
  } catch (error) {
    console.warn(command + ' failed', error);
    return null;
  }
}
