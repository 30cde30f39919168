// The overlay settings page alone, for a member who may see the map and the BOLO board, mounted over the
// page it is evaluated in. Closing the settings is written out on the host element.
import { render } from 'solid-js/web';
import { toPermissionBits } from '../../../web/channels/permissions';
import { I18nProvider } from '../../../web/i18n/I18nProvider';
import { OverlaySettings } from '../../../web/overlay/OverlaySettings';
import { ThemeProvider } from '../../../web/preferences/ThemeProvider';

const host = document.createElement('div');
host.id = 'overlay-settings-desk';
host.style.cssText = 'position: fixed; inset: 0; overflow: auto; z-index: 10; padding: 16px;';
document.body.append(host);
const member = { permissions: toPermissionBits(['View Map', 'View BOLO']) };
render(
  () => (
    <I18nProvider>
      <ThemeProvider>
        <OverlaySettings member={member} onClose={() => (host.dataset.closed = 'true')} />
      </ThemeProvider>
    </I18nProvider>
  ),
  host,
);
