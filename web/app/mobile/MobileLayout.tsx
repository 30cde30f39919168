// The signed-in application on a phone or tablet: a touch-first shell over the same feature stores as the desktop
// layout, with five tabs, a header with a few sub-pages and the voice panel always on screen. It sits inside the
// feature stores, and `MainApp` loads it on demand on the mobile route only.
import { createEffect, createSignal, Match, on, onCleanup, onMount, Switch } from 'solid-js';
import { Dynamic } from 'solid-js/web';
import { BodycamGrid } from '../../bodycam/BodycamGrid';
import { useChannels } from '../../channels/ChannelProvider';
import { NicknameDialog } from '../../channels/moderation/NicknameDialog';
import { PermissionFlag } from '../../channels/permissions';
import { useRoles } from '../../channels/roles/RoleProvider';
import { MdtView } from '../../dispatch/mdtView';
import { callMaxAgeS } from '../../map/callExpiry';
import { currentTeam } from '../../map/currentPlayer';
import { INPUT_MODE_KEY } from '../../voice/engine/voiceEngine';
import { MicConsentPrompt } from '../../voice/audio/MicConsentPrompt';
import { ProfileLaunchPicker } from '../../voice/profileLaunch/ProfileLaunchPicker';
import { useChat } from '../../voice/realtime/ChatProvider';
import { TakenOverScreen } from '../../voice/remote/TakenOverScreen';
import { useVoice } from '../../voice/VoiceProvider';
import { ToastHost } from '../../foundation/feedback';
import { localTextStore } from '../../foundation/textStore';
import { ChangelogDialog } from '../../foundation/update/ChangelogDialog';
import { activeCalls } from '../../dispatch/mobile/mobileCalls';
import { MobileCallAlert } from '../../dispatch/mobile/MobileCallAlert';
import { MobileFeedbackPage } from '../../community/feedback/MobileFeedbackPage';
import { MobileHeader, type MobileSubPage } from './MobileHeader';
import { MobileMapData } from './mobileMapData';
import { MobilePreferencesProvider } from '../../foundation/mobile/mobilePreferences';
import { MobileSettingsPage } from '../../settings/mobile/MobileSettingsPage';
import { MobileTabBar } from './MobileTabBar';
import { mobileTabPages, mobileTabs, type MobileTab } from './mobileTabPages';
import { MobileVoicePanel } from '../../voice/mobile/MobileVoicePanel';
import { createLandscape } from './orientation';
import { keepScreenAwake } from './screenWakeLock';

const BADGE_CLOCK_MS = 5000;
const VOICE_COLUMN_PX = 148;

export interface MobileLayoutProps {
  /** Signs the member out, as `MainApp` does. */
  onLogout: () => void;
}

export default function MobileLayout(props: MobileLayoutProps) {
  return (
    <MobilePreferencesProvider>
      <MobileShell {...props} />
    </MobilePreferencesProvider>
  );
}

function MobileShell(props: MobileLayoutProps) {
  const voice = useVoice();
  const chat = useChat();
  const channels = useChannels();
  const roles = useRoles();
  const landscape = createLandscape();
  const [tab, setTab] = createSignal<MobileTab>('channels');
  const [subPage, setSubPage] = createSignal<MobileSubPage | null>(null);
  const [badgeClockS, setBadgeClockS] = createSignal(Date.now() / 1000);

  const canViewMap = () => roles.can(PermissionFlag.VIEW_MAP);
  const tabs = () => mobileTabs.filter((id) => id !== 'map' || canViewMap());
  createEffect(() => {
    if (tab() === 'map' && !canViewMap()) setTab('channels');
  });
  const chooseTab = (next: MobileTab) => {
    setSubPage(null);
    setTab(next);
  };
  const back = () => setSubPage(subPage() === 'feedback' ? 'settings' : null);

  const callsBadge = () =>
    activeCalls(chat.mapAlarms(), {
      teamOnly: true,
      team: currentTeam(),
      nowS: badgeClockS(),
      maxAgeS: callMaxAgeS(),
    }).length;

  keepScreenAwake(() => voice.currentChannelId() !== null);

  onMount(() => {
    void channels.refresh();
    void roles.refresh();
    if (localTextStore.read(INPUT_MODE_KEY) === null) voice.setInputMode('ptt');
    // Mobile browsers play audio only after a gesture in the page: every touch is one.
    const resume = () => void voice.resumeAudio();
    window.addEventListener('pointerdown', resume, { capture: true, passive: true });
    const clock = setInterval(() => setBadgeClockS(Date.now() / 1000), BADGE_CLOCK_MS);
    onCleanup(() => {
      window.removeEventListener('pointerdown', resume, { capture: true });
      clearInterval(clock);
    });
  });

  const content = () => (
    <Switch fallback={<Dynamic component={mobileTabPages[tab()]} openTab={chooseTab} />}>
      <Match when={subPage() === 'settings'}>
        <MobileSettingsPage onOpenFeedback={() => setSubPage('feedback')} onLogout={props.onLogout} />
      </Match>
      <Match when={subPage() === 'feedback'}>
        <MobileFeedbackPage />
      </Match>
      <Match when={subPage() === 'mdt'}>
        <MdtView
          embedded
          officerName={chat.me()?.name}
          officerTeam={currentTeam() ?? undefined}
          onClose={back}
        />
      </Match>
      <Match when={subPage() === 'bodycams'}>
        <MobileMapData>
          <BodycamGrid embedded onClose={back} />
        </MobileMapData>
      </Match>
    </Switch>
  );

  // One element each, placed by `order`: portrait stacks the page, the voice panel and the tab bar; landscape
  // puts the tab column first and the voice column last.
  const main = (
    <div class="order-1 flex min-h-0 min-w-0 flex-1 flex-col">
      <MobileHeader tab={tab()} subPage={subPage()} onBack={back} onOpen={setSubPage} />
      <main
        data-view="mobile-content"
        data-mobile-page={subPage() ?? tab()}
        class="min-h-0 flex-1 overflow-y-auto"
      >
        {content()}
      </main>
    </div>
  );
  const tabBar = (
    <div class="shrink-0" style={{ order: landscape() ? 0 : 3 }}>
      <MobileTabBar
        tabs={tabs()}
        current={tab()}
        landscape={landscape()}
        callsBadge={callsBadge()}
        onChoose={chooseTab}
      />
    </div>
  );

  return (
    <div
      data-view="mobile-layout"
      data-orientation={landscape() ? 'landscape' : 'portrait'}
      class="dark-surface fixed inset-0 flex bg-neutral-950 text-neutral-100"
      classList={{ 'flex-col': !landscape(), 'flex-row': landscape() }}
      style={{
        'padding-top': 'env(safe-area-inset-top)',
        'padding-right': 'env(safe-area-inset-right)',
        'padding-bottom': 'env(safe-area-inset-bottom)',
        'padding-left': 'env(safe-area-inset-left)',
      }}
    >
      <ToastHost />
      <MicConsentPrompt />
      <TakenOverScreen />
      <ProfileLaunchPicker />
      <ChangelogDialog />
      <NicknameDialog />
      <MobileCallAlert onOpenCalls={() => chooseTab('calls')} />
      {tabBar}
      {main}
      <div class="order-2 shrink-0" style={landscape() ? { width: `${VOICE_COLUMN_PX}px` } : {}}>
        <MobileVoicePanel />
      </div>
    </div>
  );
}
