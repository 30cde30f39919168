// The main window's hot keys: an invisible component inside the feature stores that turns bound key presses,
// from the page or from the game, into radio actions.
import { useBodycam } from '../../bodycam/BodycamProvider';
import { recentAlertedCall, respondToCall } from '../../dispatch/cadCallHelpers';
import { dutyPresets } from '../../dispatch/dutyPresets';
import { locatorToggle } from '../../dispatch/locatorToggle';
import { globalKeysBridge } from '../../globalKeys/globalKeysBridge';
import { useI18n } from '../../i18n/I18nProvider';
import { useGpsSession } from '../../map/GpsSessionProvider';
import { useMapAreas } from '../../map/mapAreasStore';
import { sendOverlayAlertAck } from '../../overlay/overlayEventBus';
import { isDesktopShell } from '../../platform/desktopHost';
import { useTheme } from '../../preferences/ThemeProvider';
import { onFocusChanged, windowOf } from '../../shell/window';
import { useChat } from '../realtime/ChatProvider';
import { speakOrCue } from '../sounds/cues';
import { useVoice } from '../VoiceProvider';
import { startHotKeys } from './hotKeyController';
import { useKeybinds } from './KeybindsProvider';

export function KeybindController() {
  const voice = useVoice();
  const chat = useChat();
  const i18n = useI18n();
  const areas = useMapAreas();
  const gps = useGpsSession();
  startHotKeys(
    {
      keybinds: useKeybinds(),
      voice,
      whispers: voice,
      realtime: chat,
      preferences: useTheme(),
      i18n,
      calls: { recentAlertedCall, respondToCall: (call) => respondToCall(chat, i18n.t, call, areas) },
      sendOverlayAlertAck: (id) => void sendOverlayAlertAck(id),
      sounds: { speakOrCue },
      dutyPresets: dutyPresets.presets,
      locatorToggle: (volume) => void locatorToggle(volume),
      ...(gps ? { acceptRouteOffer: () => gps.acceptOffer() } : {}),
      bodycam: useBodycam(),
    },
    {
      desktop: isDesktopShell(),
      globalKeys: globalKeysBridge,
      windowFocus: { isFocused: () => windowOf().isFocused(), onFocusChanged },
    },
  );
  return null;
}
