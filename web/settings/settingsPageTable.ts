// The body of each settings page, by page id. A page whose body is not listed here is not shown: it leaves
// the page list, the search and the jumps to its settings.
import { createComponent, type Component } from 'solid-js';
import { BodycamSettings, bodycamIcon } from '../bodycam/BodycamSettings';
import { BackupsPage, backupsIcon } from '../community/backups/BackupsPage';
import { BadgesPage, badgesIcon } from '../community/badges/BadgesPage';
import { BannersReviewPage, bannersIcon } from '../community/banners/BannersReviewPage';
import { BetaBoardPage, betaBoardIcon } from '../community/beta/BetaBoardPage';
import { BetaNewsPage, betaNewsIcon } from '../community/beta/BetaNewsPage';
import { BetaPage, betaIcon } from '../community/beta/BetaPage';
import { BetaPollsPage, betaPollsIcon } from '../community/beta/BetaPollsPage';
import { BetaProgramPage, betaProgramIcon } from '../community/beta/BetaProgramPage';
import { FeedbackBoardPage, feedbackBoardIcon } from '../community/feedback/board/FeedbackBoardPage';
import { FeedbackPage, feedbackIcon } from '../community/feedback/FeedbackPage';
import { ModerationPage, moderationIcon } from '../community/moderation/ModerationPage';
import { OwnerPage, ownerIcon } from '../community/owner/OwnerPage';
import { ProfileStylePage, profileStyleIcon } from '../community/profileStyle/ProfileStylePage';
import { ProposalsPage, proposalsIcon } from '../community/proposals/ProposalsPage';
import { botIcon, TestBotsPage } from '../community/testBots/TestBotsPage';
import { ImagesReviewPage, imagesIcon } from '../community/uploads/ImagesReviewPage';
import { WatermarkInspectorPage } from '../foundation/watermark/WatermarkInspectorPage';
import { MapAreasEditor } from '../map/mapAreasEditor';
import { GpsSettingsPage } from '../map/proposals/GpsSettingsPage';
import { OverlaySettingsPage } from '../overlay/OverlaySettingsPage';
import { AccountSettingsPage, accountIcon } from './account/AccountSettingsPage';
import { AppearancePage, paletteIcon } from './appearance/AppearancePage';
import { QuickSettingsPage } from './home/QuickSettingsPage';
import { keyboardIcon, ShortcutsPage } from './keybinds/ShortcutsPage';
import { ProfilesPage, profilesIcon } from './profiles/ProfilesPage';
import { SessionsPage, sessionsIcon } from './sessions/SessionsPage';
import { SoundPage, soundIcon } from './sound/SoundPage';
import { VoicePage, voiceIcon } from './voice/VoicePage';
import { WhispersPage, whispersIcon } from './whispers/WhispersPage';
import type { SettingsPageProps } from './settingsPageProps';

export interface SettingsPageBody {
  /** The path of the page's icon in the page list, the header and the search results. */
  icon?: string;
  component: Component<SettingsPageProps>;
}

export type SettingsPageTable = Readonly<Record<string, SettingsPageBody>>;

// A house, the home page.
const homeIcon = 'M3 11 12 4l9 7M5 10v10h14V10M10 20v-6h4v6';

// A screen with a window drawn over it.
const overlaysIcon = 'M3 5h18v12H3zM8 21h8M12 17v4M13 8h5v4h-5z';

// A magnifying glass over a tile's grid.
const calibrationIcon =
  'M10.5 4a6.5 6.5 0 1 1 0 13 6.5 6.5 0 0 1 0-13zM15.5 15.5L20 20M7.5 10.5h6M10.5 7.5v6';

// An outlined area with a marked corner.
const areasIcon = 'M4 6l7-2 9 4-2 11-12 1zM4 6h.01';

// A road between two points, the road editor's pages.
const roadsIcon = 'M4 20 10 4M20 20 14 4M12 6v2M12 11v2M12 16v2';

export const settingsPageTable: SettingsPageTable = {
  home: { icon: homeIcon, component: QuickSettingsPage },
  account: { icon: accountIcon, component: AccountSettingsPage },
  profiles: { icon: profilesIcon, component: ProfilesPage },
  sessions: { icon: sessionsIcon, component: SessionsPage },
  appearance: { icon: paletteIcon, component: AppearancePage },
  voice: { icon: voiceIcon, component: VoicePage },
  sound: { icon: soundIcon, component: SoundPage },
  keybinds: { icon: keyboardIcon, component: ShortcutsPage },
  whispers: { icon: whispersIcon, component: WhispersPage },
  bodycam: { icon: bodycamIcon, component: BodycamSettings },
  overlays: { icon: overlaysIcon, component: OverlaySettingsPage },
  areas: { icon: areasIcon, component: () => createComponent(MapAreasEditor, {}) },
  gps: { icon: roadsIcon, component: () => createComponent(GpsSettingsPage, { mode: 'owner' }) },
  gpsHelper: { icon: roadsIcon, component: () => createComponent(GpsSettingsPage, { mode: 'helper' }) },
  calibration: { icon: calibrationIcon, component: WatermarkInspectorPage },
  owner: { icon: ownerIcon, component: OwnerPage },
  backups: { icon: backupsIcon, component: BackupsPage },
  feedback: { icon: feedbackIcon, component: FeedbackPage },
  betaBoard: { icon: betaBoardIcon, component: BetaBoardPage },
  betaPolls: { icon: betaPollsIcon, component: BetaPollsPage },
  betaNews: { icon: betaNewsIcon, component: BetaNewsPage },
  beta: { icon: betaIcon, component: BetaPage },
  betaProgram: { icon: betaProgramIcon, component: BetaProgramPage },
  moderation: { icon: moderationIcon, component: ModerationPage },
  testBots: { icon: botIcon, component: TestBotsPage },
  badges: { icon: badgesIcon, component: BadgesPage },
  profileStyle: { icon: profileStyleIcon, component: ProfileStylePage },
  banners: { icon: bannersIcon, component: BannersReviewPage },
  feedbackBoard: { icon: feedbackBoardIcon, component: FeedbackBoardPage },
  images: { icon: imagesIcon, component: ImagesReviewPage },
  proposals: { icon: proposalsIcon, component: ProposalsPage },
};
