// The automatic badges' configuration is saved whole, 500 ms after the last change, and at once when the page
// closes with a change still waiting. A failed save is told and leaves the page's values as they are.
import { pushToast } from '../../foundation/feedback';
import type { BadgeConfig } from './badgeGrants';

export const CONFIG_SAVE_DELAY_MS = 500;

export function createConfigSaver(
  send: (config: BadgeConfig) => Promise<BadgeConfig>,
  onSaved: (config: BadgeConfig) => void,
) {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let waiting: BadgeConfig | undefined;

  const sendWaiting = () => {
    timer = undefined;
    const config = waiting;
    waiting = undefined;
    if (!config) return;
    send(config).then(
      (saved) => {
        // A change made while this save ran is newer than its answer and has its own save coming.
        if (waiting === undefined) onSaved(saved);
      },
      (error: unknown) => {
        console.error('Failed to save badge settings', error);
        pushToast({ kind: 'error', key: 'common.error' });
      },
    );
  };

  return {
    changed(config: BadgeConfig) {
      waiting = config;
      clearTimeout(timer);
      timer = setTimeout(sendWaiting, CONFIG_SAVE_DELAY_MS);
    },
    /** Sends a change still waiting for its timer. */
    flush() {
      clearTimeout(timer);
      sendWaiting();
    },
  };
}
