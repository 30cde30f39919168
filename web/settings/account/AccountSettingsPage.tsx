// The "account" settings page: the account itself and, unless the window is forcing the Roblox link, the
// privacy settings under it.
import { Show } from 'solid-js';
import type { SettingsPageProps } from '../settingsPageProps';
import { AccountPage } from './AccountPage';
import { PrivacySection } from './PrivacySection';

/** A person inside a circle, the page's icon. */
export const accountIcon =
  'M12 21a9 9 0 1 0 0-18 9 9 0 0 0 0 18zM12 12a3 3 0 1 0 0-6 3 3 0 0 0 0 6zM6.5 18a6 6 0 0 1 11 0';

export function AccountSettingsPage(props: SettingsPageProps) {
  return (
    <div class="space-y-8">
      <AccountPage forceLinkRoblox={props.forceLinkRoblox} />
      <Show when={!props.forceLinkRoblox}>
        <PrivacySection />
      </Show>
    </div>
  );
}
