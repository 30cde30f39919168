// The overlay settings as a page of the settings window, for the signed-in member.
import { useRoles } from '../channels/roles/RoleProvider';
import type { SettingsPageProps } from '../settings/settingsPageProps';
import { OverlaySettings } from './OverlaySettings';

export function OverlaySettingsPage(props: SettingsPageProps) {
  const roles = useRoles();
  return <OverlaySettings member={roles.me()} onClose={props.onClose} />;
}
