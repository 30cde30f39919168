// The settings window for an owner, mounted over the page it is evaluated in, with stand-in page bodies that
// carry one row per catalogue setting. Its service answers at once; closing it is written out on the host
// element, and `window.settingsGallery.open()` opens it again.
import { createSignal, Show } from 'solid-js';
import { render } from 'solid-js/web';
import { RoleProvider } from '../../../web/channels/roles/RoleProvider';
import type { RoleService } from '../../../web/channels/roles/roleStore';
import { I18nProvider } from '../../../web/i18n/I18nProvider';
import { ThemeProvider } from '../../../web/preferences/ThemeProvider';
import { SettingsModal, type SettingsWindowService } from '../../../web/settings/SettingsModal';
import { catalogueRowPages } from '../../../web/settings/testing/catalogueRowPages';
import { KeybindsProvider } from '../../../web/voice/keybinds/KeybindsProvider';

const owner = { id: 'owner', name: 'Ana', bypass: true, permissions: '0' };
const roleService = {
  listRoles: async () => ({ roles: [] }),
  listRoleGroups: async () => ({ groups: [] }),
  me: async () => owner,
} as unknown as RoleService;
const service: SettingsWindowService = {
  listBetaApplications: async () => ({ applications: [] }),
  betaInbox: async () => ({ posts: 0, polls: 0 }),
  listRoadProposals: async () => ({ pending: 0, proposals: [] }),
  listStructureProposals: async () => ({ proposals: [] }),
  listBanners: async () => ({ banners: [], pending: 0 }),
  signOut: async () => ({}),
};

const host = document.createElement('div');
host.id = 'settings-gallery';
document.body.append(host);
const [shown, setShown] = createSignal(true);
(window as unknown as { settingsGallery: object }).settingsGallery = {
  open: () => {
    delete host.dataset.closed;
    setShown(true);
  },
};
const close = () => {
  setShown(false);
  host.dataset.closed = 'true';
};

render(
  () => (
    <I18nProvider>
      <ThemeProvider>
        <RoleProvider service={roleService}>
          <KeybindsProvider>
            <Show when={shown()}>
              <SettingsModal
                forceLinkRoblox={false}
                onClose={close}
                setIsLoggedIn={() => {}}
                pages={catalogueRowPages()}
                service={service}
              />
            </Show>
          </KeybindsProvider>
        </RoleProvider>
      </ThemeProvider>
    </I18nProvider>
  ),
  host,
);
