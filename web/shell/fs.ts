// Files in the app config folder, and files the member chose in a dialog.
// Paths are absolute; build them with the path module.
import { pluginCommand, callPlugin } from './plugin';
import { getShell } from './shell';

export const mkdir = (path: string, options: { recursive?: boolean } = {}) =>
  callPlugin<void>('fs', 'mkdir', { path, recursive: options.recursive ?? false });
export const readTextFile = (path: string) => callPlugin<string>('fs', 'read_text_file', { path });
export const writeTextFile = (path: string, data: string, options: { append?: boolean } = {}) =>
  callPlugin<void>('fs', 'write_text_file', { path, data, append: options.append ?? false });

export async function readFile(path: string): Promise<Uint8Array> {
  const answer = await callPlugin<ArrayBuffer>('fs', 'read_file', { path });
  return new Uint8Array(answer);
}

/** Writes raw bytes: they travel as they are, not inside JSON. */
export function writeFile(path: string, data: Uint8Array): Promise<void> {
  const shell = getShell();
  if (!shell) return Promise.reject(new Error('not running in the desktop app'));
  return shell.invokeBytes<void>(pluginCommand('fs', 'write_file'), data, {
    'x-fs-path': encodeURIComponent(path),
  });
}
