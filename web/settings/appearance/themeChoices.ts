// The themes a member can pick, with their names; OLED only once it is unlocked.
import type { TextKey } from '../../i18n/keys';
import { themes, type Theme } from '../../preferences/preferenceTable';
import { oledUnlocked } from './oledUnlock';

export const themeLabels: Readonly<Record<Theme, TextKey>> = {
  dark: 'settings.appearance.dark',
  light: 'settings.appearance.light',
  'dark-classic': 'settings.appearance.darkClassic',
  'light-classic': 'settings.appearance.lightClassic',
  oled: 'settings.appearance.oled',
};

/** The themes listed, in order; `current` also lists OLED when it is the theme in use. */
export const listedThemes = (current?: Theme): Theme[] =>
  themes.filter((theme) => theme !== 'oled' || oledUnlocked() || current === 'oled');
