// What the home page's tiles show, as pure rules over the stores' values.
import type { PermissionName } from '../../channels/permissions';
import type { TextKey } from '../../i18n/keys';
import type { PreferenceName } from '../../preferences/preferenceTable';
import type { Theme } from '../../preferences/preferenceTable';

/** The selected device's label; else "System default" for "default", the first device's label, or "—". */
export function deviceName(
  devices: readonly { deviceId: string; label: string }[],
  selected: string,
  systemDefault: string,
): string {
  const chosen = devices.find((device) => device.deviceId === selected);
  if (chosen) return chosen.label;
  if (selected === 'default') return systemDefault;
  return devices[0]?.label ?? '—';
}

export interface OverlayChip {
  label: TextKey | 'GPS';
  preference: PreferenceName & `${string}Enabled`;
}

/** The overlay chips the member may use, in order: mini map with "View Map", BOLO with either BOLO right. */
export function overlayChips(can: (flag: PermissionName) => boolean, desktopHost: boolean): OverlayChip[] {
  const chips: (OverlayChip | false)[] = [
    { label: 'settings.quick.overlayVoice', preference: 'overlayEnabled' },
    can('View Map') && { label: 'settings.quick.overlayMap', preference: 'mapOverlayEnabled' },
    { label: 'settings.quick.overlayAlerts', preference: 'alertOverlayEnabled' },
    { label: 'settings.quick.overlayStreet', preference: 'streetOverlayEnabled' },
    { label: 'settings.quick.overlayResponding', preference: 'respondingOverlayEnabled' },
    (can('View BOLO') || can('Manage BOLO')) && {
      label: 'settings.quick.overlayBolo',
      preference: 'boloOverlayEnabled',
    },
    desktopHost && { label: 'GPS', preference: 'gpsOverlayEnabled' },
  ];
  return chips.filter((chip): chip is OverlayChip => chip !== false);
}

/** Each theme's round swatch on the home page. */
export const themeSwatches: Readonly<Record<Theme, string>> = {
  dark: 'radial-gradient(circle at 30% 30%, #38bdf8 0%, #1e1b4b 45%, #0b0b0f 75%)',
  light: 'radial-gradient(circle at 30% 30%, #bae6fd 0%, #eef2ff 50%, #f8fafc 80%)',
  'dark-classic': '#313338',
  'light-classic': '#ffffff',
  oled: '#000000',
};
