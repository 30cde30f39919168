// Native dialogs. A file chosen in open or save may then be read or written
// through the fs module.
import { callPlugin } from './plugin';

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface MessageOptions {
  title?: string;
  kind?: 'info' | 'warning' | 'error';
}

export const message = (text: string, options: MessageOptions = {}) =>
  callPlugin<boolean>('dialog', 'message', { message: text, ...options, buttons: 'ok' }).then(
    () => undefined,
  );

/** Asks a yes-or-no question; true for yes. */
export const ask = (text: string, options: MessageOptions = {}) =>
  callPlugin<boolean>('dialog', 'message', { message: text, ...options, buttons: 'yesNo' });

export interface OpenOptions {
  title?: string;
  filters?: FileFilter[];
  defaultPath?: string;
  directory?: boolean;
}

/** The chosen file, or null when the member cancelled. */
export const open = (options: OpenOptions = {}) =>
  callPlugin<string | null>('dialog', 'open', { ...options, multiple: false });

export const openMany = (options: OpenOptions = {}) =>
  callPlugin<string[] | null>('dialog', 'open', { ...options, multiple: true });

export const save = (options: Omit<OpenOptions, 'directory'> = {}) =>
  callPlugin<string | null>('dialog', 'save', { ...options });
