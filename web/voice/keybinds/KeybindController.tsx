// The main window's hot keys: an invisible component inside the feature stores that turns bound key presses,
// from the page or from the game, into radio actions.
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
  // The CAD calls, the overlay's acknowledgement, the GPS route offers, the bodycam and the voice engine's
  // whispers join here as they are built; until then their actions find nothing there.
  startHotKeys(
    {
      keybinds: useKeybinds(),
      voice: useVoice(),
      realtime: useChat(),
      preferences: useTheme(),
      i18n: useI18n(),
      sounds: { speakOrCue },
      dutyPresets: dutyPresets.presets,
      locatorToggle: (volume) => void locatorToggle(volume),
    },
    {
      desktop: isDesktopShell(),
      globalKeys: globalKeysBridge,
      windowFocus: { isFocused: () => windowOf().isFocused(), onFocusChanged },
    },
  );
  return null;
}
