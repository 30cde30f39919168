// The main window's hot keys: an invisible component inside the feature stores that turns bound key presses,
// from the page or from the game, into radio actions.
import { useBodycam } from '../../bodycam/BodycamProvider';
import { dutyPresets } from '../../dispatch/dutyPresets';
import { locatorToggle } from '../../dispatch/locatorToggle';
import { globalKeysBridge } from '../../globalKeys/globalKeysBridge';
import { useI18n } from '../../i18n/I18nProvider';
import { isDesktopShell } from '../../platform/desktopHost';
import { useTheme } from '../../preferences/ThemeProvider';
import { onFocusChanged, windowOf } from '../../shell/window';
import { useChat } from '../realtime/ChatProvider';
import { speakOrCue } from '../sounds/cues';
import { useVoice } from '../VoiceProvider';
import { startHotKeys } from './hotKeyController';
import { useKeybinds } from './KeybindsProvider';

export function KeybindController() {
  // The CAD calls, the overlay's acknowledgement and the GPS route offers join here as they are built; until
  // then their actions find nothing there.
  const voice = useVoice();
  startHotKeys(
    {
      keybinds: useKeybinds(),
      voice,
      whispers: voice,
      realtime: useChat(),
      preferences: useTheme(),
      i18n: useI18n(),
      sounds: { speakOrCue },
      dutyPresets: dutyPresets.presets,
      locatorToggle: (volume) => void locatorToggle(volume),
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
