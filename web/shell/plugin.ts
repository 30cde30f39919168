// Calls of the shell's own plug-ins: "plugin:<name>|<command>".
import { getShell } from './shell';

export function pluginCommand(plugin: string, command: string): string {
  return `plugin:${plugin}|${command}`;
}

/** Calls a plug-in command; fails outside the desktop host. */
export function callPlugin<T>(
  plugin: string,
  command: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  const shell = getShell();
  if (!shell) return Promise.reject(new Error('not running in the desktop app'));
  return shell.invoke<T>(pluginCommand(plugin, command), args);
}
