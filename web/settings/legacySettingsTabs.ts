// The old tab names other features still open the settings with, the page each one shows and, for the tabs
// that were folded into a larger page, the setting on that page to highlight.
export const legacySettingsTabs: Readonly<Record<string, string>> = {
  Account: 'account',
  Profiles: 'profiles',
  Privacy: 'account',
  Appearance: 'appearance',
  'Voice & Video': 'voice',
  Sounds: 'sound',
  Overlays: 'overlays',
  Keybinds: 'keybinds',
  Whispers: 'whispers',
  Bodycam: 'bodycam',
  Feedback: 'feedback',
  Bans: 'moderation',
  Reports: 'moderation',
  Owner: 'owner',
  FeedbackBoard: 'feedbackBoard',
  Images: 'images',
  Areas: 'areas',
  GPS: 'gps',
  Backups: 'backups',
  TestBots: 'testBots',
};

export const legacySettingsTargets: Readonly<Record<string, string>> = {
  Privacy: 'privacy.allowDms',
  Bans: 'moderation.bans',
  Reports: 'moderation.reports',
};

const ownTab = (tab: string) => Object.prototype.hasOwnProperty.call(legacySettingsTabs, tab);

export const legacyTabPage = (tab: string | undefined) =>
  tab !== undefined && ownTab(tab) ? legacySettingsTabs[tab] : undefined;

export const legacyTabTarget = (tab: string | undefined) =>
  tab !== undefined && ownTab(tab) ? legacySettingsTargets[tab] : undefined;
