// The page-wide request to show the settings, at a page and a setting: any screen may send it, and the layout
// that holds the settings hears it.
export const OPEN_SETTINGS_EVENT = 'tolvo:open-settings';

export interface OpenSettingsDetail {
  tab?: string;
  setting?: string;
}
