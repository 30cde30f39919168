// The voice page's troubleshooting panel as it shows on Windows, with its confirmation and toasts, mounted
// over the page it is evaluated in. `window.duckingDesk.remount()` mounts it afresh, so it asks the host again.
import { createSignal, Show } from 'solid-js';
import { render } from 'solid-js/web';
import { ConfirmHost, ToastHost } from '../../../web/foundation/feedback';
import { I18nProvider } from '../../../web/i18n/I18nProvider';
import { DuckingPanel } from '../../../web/settings/voice/DuckingPanel';

const devices = {
  inputDevices: () => [{ deviceId: 'desk', label: 'Desk mic', kind: 'audioinput' as const }],
  selectedInput: () => 'desk',
};

const host = document.createElement('div');
host.id = 'ducking-desk';
host.style.cssText = 'position: fixed; inset: 0; overflow: auto; z-index: 10; padding: 16px;';
document.body.append(host);
const [shown, setShown] = createSignal(true);
(window as unknown as { duckingDesk: object }).duckingDesk = {
  remount: () => {
    setShown(false);
    setShown(true);
  },
};

render(
  () => (
    <I18nProvider>
      <ConfirmHost />
      <ToastHost />
      <Show when={shown()}>
        <DuckingPanel devices={devices} platform="windows" />
      </Show>
    </I18nProvider>
  ),
  host,
);
