// How the member transmits: open microphone or push-to-talk with its key, and the release delay both modes
// share (whispers end after it too).
import { Show } from 'solid-js';
import { PresetChips, SegmentedControl } from '../../foundation/uiKit/choices';
import { PathIcon } from '../../foundation/uiKit/layout';
import { steppedNumber } from '../../foundation/uiKit/numbers';
import { useI18n } from '../../i18n/I18nProvider';
import { useTheme } from '../../preferences/ThemeProvider';
import { useKeybinds } from '../../voice/keybinds';
import { useVoice } from '../../voice/VoiceProvider';
import { AdvancedGroup, FeatureCard, SettingLine } from '../blocks';
import { GlobalKeysNotice } from '../keybinds/GlobalKeysNotice';
import { KeyCaptureField } from '../keybinds/KeyCaptureField';
import { micIcon } from './icons';

const RELEASE_PRESETS = [0, 150, 250, 500];
const RELEASE_MIN = 0;
const RELEASE_MAX = 1000;
const RELEASE_STEP = 50;

const milliseconds = (value: number) => `${value} ms`;

export function InputModeCard() {
  const { t } = useI18n();
  const voice = useVoice();
  const keybinds = useKeybinds();
  const theme = useTheme();
  const ptt = () => voice.inputMode() === 'ptt';

  return (
    <FeatureCard
      id="voice.inputMode"
      tone="violet"
      icon={<PathIcon d={micIcon} class="size-5" />}
      desc={t(ptt() ? 'settings.voice.pttDesc' : 'settings.voice.vadDesc')}
      control={
        <SegmentedControl
          size="sm"
          label={t('settings.voice.inputMode')}
          options={[
            { value: 'vad', label: t('settings.voice.vad') },
            { value: 'ptt', label: t('settings.voice.ptt') },
          ]}
          value={voice.inputMode()}
          onChange={(mode) => voice.setInputMode(mode)}
        />
      }
    >
      <Show when={ptt()}>
        <SettingLine id="voice.pttKey">
          <KeyCaptureField
            bind={keybinds.binds.pushToTalk}
            onCapture={(bind) => keybinds.setBind('pushToTalk', bind)}
          />
        </SettingLine>
        {/* Left out of the card's rows while the notice has nothing to say. */}
        <div class="py-3 empty:hidden">
          <GlobalKeysNotice />
        </div>
      </Show>
      <AdvancedGroup id="voice.inputAdvanced" count={1}>
        <SettingLine id="voice.pttRelease" stacked>
          <PresetChips
            label={t('settings.voice.pttReleaseTitle')}
            presets={RELEASE_PRESETS.map((value) => ({ value, label: milliseconds(value) }))}
            value={theme.pttReleaseMs()}
            onChange={(value) =>
              theme.setPttReleaseMs(steppedNumber(value, RELEASE_MIN, RELEASE_MAX, RELEASE_STEP))
            }
            custom={{ min: RELEASE_MIN, max: RELEASE_MAX, step: RELEASE_STEP, format: milliseconds }}
            customLabel={t('settings.preset.custom')}
          />
        </SettingLine>
      </AdvancedGroup>
    </FeatureCard>
  );
}
