// The host's side of the close behaviour: the member's choice with the
// tray's texts, and the two actions of the close dialog.
import { isDesktopShell } from '../../platform/desktopHost';
import { getShell } from '../../shell/shell';
import { closeBehaviorStore } from './closeBehaviorStore';

export interface TrayLabels {
  open: string;
  quit: string;
  tooltip: string;
}

function hostCall(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  const shell = getShell();
  if (!shell) return Promise.reject(new Error('not running in the desktop app'));
  return shell.invoke(command, args);
}

/** Sends the stored choice and the tray's texts to the host; in the desktop shell only, and never rejects. */
export async function applyCloseBehavior(labels: TrayLabels): Promise<void> {
  if (!isDesktopShell()) return;
  try {
    await hostCall('set_close_behavior', { behavior: closeBehaviorStore.get(), labels });
  } catch (error) {
    console.error('[close] set_close_behavior failed:', error);
  }
}

export const hideToTray = () => hostCall('hide_to_tray');
export const quitApp = () => hostCall('quit_app');
