// The signed-in application in the main window: the controllers and on-demand dialogs that live exactly as
// long as the signed-in application, and the application frame, over the animated background. It sits
// inside the feature stores.
import { onMount, Show } from 'solid-js';
import { BodycamsButton } from '../../bodycam/BodycamsButton';
import { VoiceClipController } from '../../bodycam/voiceClips/VoiceClipController';
import { useChannels } from '../../channels/ChannelProvider';
import { ChatView } from '../../channels/chat/ChatView';
import { useChatCommands } from '../../channels/commands/useChatCommands';
import { GifPicker } from '../../channels/gifs/GifPicker';
import { ModerationLayer } from '../../channels/moderation/ModerationLayer';
import { useModerationOpeners } from '../../channels/moderation/useModerationOpeners';
import { ProfileCardHost } from '../../channels/profile/ProfileCard';
import { createMemberNameStyles } from '../../channels/profile/memberNameStyles';
import { openChatCard, openMemberCard } from '../../channels/profile/profileCardOpener';
import { StyledName } from '../../channels/profile/StyledName';
import { UserPanel } from '../../channels/profile/UserPanel';
import { ChannelSidebar } from '../../channels/sidebar/ChannelSidebar';
import { useRoles } from '../../channels/roles/RoleProvider';
import { ClipLibraryButton } from '../../clips/ClipLibraryButton';
import { BoloHeaderButton, PinnedBolo } from '../../dispatch/BoloHeaderButton';
import { MdtButton } from '../../dispatch/mdt/MdtButton';
import { GpsController } from '../../map/GpsController';
import { LiveMapButton } from '../../map/live/LiveMapButton';
import { OverlayController } from '../../overlay/OverlayController';
import { isDesktopHost } from '../../platform/desktopHost';
import { useDesign } from '../../preferences/ThemeProvider';
import { SettingsModal } from '../../settings/SettingsModal';
import { MicConsentPrompt } from '../../voice/audio/MicConsentPrompt';
import { KeybindController } from '../../voice/keybinds/KeybindController';
import { ProfileLaunchPicker } from '../../voice/profileLaunch/ProfileLaunchPicker';
import { RemoteControlBridge } from '../../voice/remote/RemoteControlBridge';
import { TakenOverScreen } from '../../voice/remote/TakenOverScreen';
import { VoiceStatusPanel } from '../../voice/status/VoiceStatusPanel';
import { apiClient } from '../../foundation/api/apiClient';
import { authClient } from '../../foundation/auth/authSession';
import { ToastHost } from '../../foundation/feedback';
import { PopoutFeeder } from '../popout/PopoutFeeder';
import { createSettingsPlace } from './settingsPlace';
import { RegionBoundary } from '../../foundation/RegionBoundary';
import { ShaderBackground } from './ShaderBackground';
import { ChangelogDialog } from '../../foundation/update/ChangelogDialog';
import { UpdateBanner } from '../../foundation/update/UpdateBanner';

// The first-run tutorial starts again with every signed-in application.
const TUTORIAL_SEEN_KEY = 'tolvo-tutorial-seen';

const GuardedVoiceStatus = () => (
  <RegionBoundary region="voice-status">
    <VoiceStatusPanel />
  </RegionBoundary>
);

export interface DesktopLayoutProps {
  /** `MainApp`'s signed-in setter: a sign-out in the settings ends the session with it. */
  setIsLoggedIn: (signedIn: boolean) => void;
}

export function DesktopLayout(props: DesktopLayoutProps) {
  const channels = useChannels();
  const roles = useRoles();
  const design = useDesign();
  const settings = createSettingsPlace(() => authClient.listAccounts());
  const moderation = useModerationOpeners();
  const nameStyleOf = createMemberNameStyles((userId) => apiClient.userInfo(userId));
  const commands = useChatCommands();

  onMount(() => {
    try {
      localStorage.removeItem(TUTORIAL_SEEN_KEY);
    } catch {
      // Without storage the tutorial has nothing to remember either.
    }
    void channels.refresh();
    void roles.refresh();
  });

  // The places in their order: the background, toasts, the microphone consent, the report and nickname
  // dialogs, the keybind and remote-control controllers, the voice-clip listener, the taken-over screen,
  // the overlay and GPS controllers, the pop-out feeder, the update banner and changelog, the profile
  // picker (unless the Roblox link is missing), the settings (while `settings.shown()`, with `props`'s
  // `setIsLoggedIn`), and the application frame with the channel sidebar and the main panel.
  return (
    <div
      data-view="desktop-layout"
      class="relative h-full w-full overflow-hidden"
      style={{ 'font-size': design() === 'ts3' ? '13px' : '14px' }}
    >
      <ShaderBackground />
      <ToastHost />
      {/* The microphone question waits for the account link, so the two never stand over each other. */}
      <Show when={!settings.robloxMissing()}>
        <MicConsentPrompt />
      </Show>
      <ModerationLayer />
      <ProfileCardHost />
      <KeybindController />
      <RemoteControlBridge />
      <Show when={isDesktopHost()}>
        <VoiceClipController />
      </Show>
      <TakenOverScreen />
      <OverlayController />
      <UpdateBanner />
      <ChangelogDialog />
      <PopoutFeeder />
      <GpsController />
      <Show when={!settings.robloxMissing()}>
        <ProfileLaunchPicker />
      </Show>
      <Show when={settings.shown()}>
        <SettingsModal
          onClose={settings.close}
          setIsLoggedIn={props.setIsLoggedIn}
          forceLinkRoblox={settings.robloxMissing()}
          initialTab={settings.tab()}
          initialSetting={settings.setting()}
        />
      </Show>
      <div
        data-view="application-frame"
        class="relative flex h-full w-full transition duration-300"
        classList={{ 'scale-[0.98] opacity-50 blur-sm': settings.shown() }}
      >
        <RegionBoundary region="sidebar" class="w-60 shrink-0">
          <ChannelSidebar
            onOpenSettings={() => settings.open()}
            VoiceStatus={GuardedVoiceStatus}
            UserPanel={UserPanel}
            openers={{ ...moderation.sidebar, profileCard: openMemberCard }}
            names={{ Text: StyledName, styleOf: nameStyleOf }}
          />
        </RegionBoundary>
        {/* The main panel: for now the chat view alone, with the BOLO board, the bodycam grid, the clip library,
            the MDT and the live map behind its header buttons. */}
        <RegionBoundary region="chat" class="flex-1">
          <ChatView
            header={{
              bolo: { Button: BoloHeaderButton, Pinned: PinnedBolo },
              bodycams: { Button: BodycamsButton },
              clips: { Button: ClipLibraryButton },
              mdt: { Button: MdtButton },
              map: { Button: LiveMapButton },
            }}
            openers={{ ...moderation.chat, profileCard: openChatCard, NameText: StyledName }}
            GifPicker={GifPicker}
            commands={commands}
          />
        </RegionBoundary>
      </div>
    </div>
  );
}
