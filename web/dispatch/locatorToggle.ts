// The locator key: asks the service to switch whether the unit shows on the live map for everyone. The service
// decides; the client only keeps presses apart (one request at a time, a minute between successful switches, or
// what the service's cooldown says) and tells the member every outcome.
import { apiClient } from '../foundation/api/apiClient';
import { LocatorError } from '../foundation/api/errors';
import { pushToast } from '../foundation/feedback/toasts';
import type { TextParams } from '../i18n/I18nProvider';
import { playErrorCue } from '../voice/sounds/cues';

const COOLDOWN_MS = 60_000;

export interface LocatorPorts {
  toggleLocalizador: () => Promise<{ enabled: boolean }>;
  playErrorCue: (volume: number) => void;
}

// The failure toasts by the service's code; retry is in whole seconds, at least one.
const failureToasts: Record<string, (retry: number) => { key: string; params?: TextParams }> = {
  offline: () => ({ key: 'localizador.offline' }),
  'not-on-duty': () => ({ key: 'localizador.notOnDuty' }),
  'too-soon': (retry) => ({
    key: 'localizador.tooSoon',
    params: { minutes: Math.max(1, Math.ceil(retry / 60)) },
  }),
  cooldown: (retry) => ({ key: 'localizador.cooldown', params: { seconds: retry } }),
  'no-roblox': () => ({ key: 'localizador.noRoblox' }),
};

export function createLocatorToggle(ports: LocatorPorts) {
  let inFlight = false;
  let blockedUntil = 0;

  function fail(volume: number, key: string, params?: TextParams) {
    pushToast({ kind: 'error', key, params });
    ports.playErrorCue(volume);
  }

  return async function locatorToggle(volume = 1): Promise<void> {
    if (inFlight) return;
    const remainingMs = blockedUntil - Date.now();
    if (remainingMs > 0) {
      fail(volume, 'localizador.cooldown', { seconds: Math.ceil(remainingMs / 1000) });
      return;
    }
    inFlight = true;
    try {
      const { enabled } = await ports.toggleLocalizador();
      blockedUntil = Date.now() + COOLDOWN_MS;
      pushToast({ kind: 'success', key: enabled ? 'localizador.on' : 'localizador.off' });
    } catch (error) {
      const code = error instanceof LocatorError && typeof error.code === 'string' ? error.code : '';
      const retryAfter = error instanceof LocatorError ? (error.retryAfter ?? 0) : 0;
      const retry = Math.max(1, Math.ceil(retryAfter));
      if (code === 'cooldown') blockedUntil = Date.now() + retry * 1000;
      const toast = Object.hasOwn(failureToasts, code)
        ? failureToasts[code](retry)
        : { key: 'localizador.failed' };
      fail(volume, toast.key, toast.params);
    } finally {
      inFlight = false;
    }
  };
}

/** The page's locator switch, which the locator hot key runs at the cue volume (0 to 1). */
export const locatorToggle = createLocatorToggle({
  toggleLocalizador: () => apiClient.toggleLocalizador(),
  playErrorCue,
});
