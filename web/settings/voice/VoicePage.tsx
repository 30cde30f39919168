// The voice page: how the member talks (input mode, push-to-talk key and release delay), what they talk and
// hear through, the radio effect with the microphone's processing, two channel behaviours, and the
// troubleshooting panel.
import { Show } from 'solid-js';
import { PathIcon } from '../../foundation/uiKit/layout';
import { Switch } from '../../foundation/uiKit/toggles';
import { useI18n } from '../../i18n/I18nProvider';
import { useTheme } from '../../preferences/ThemeProvider';
import {
  autoGainEnabled,
  echoCancellationEnabled,
  setAutoGainEnabled,
  setEchoCancellationEnabled,
} from '../../voice/audio/audioSettings';
import { krispAllowed } from '../../voice/audio/noiseFilterGate';
import { AdvancedGroup, FeatureCard, SettingLine, SettingsSection, WarningBox } from '../blocks';
import type { SettingsPageProps } from '../settingsPageProps';
import { DevicesSection } from './DevicesSection';
import { DuckingPanel } from './DuckingPanel';
import { InputModeCard } from './InputModeCard';

export { micIcon as voiceIcon } from './icons';

// Waves from a mast, the radio effect's card.
const radioIcon =
  'M12 12v9M8.5 8.5a5 5 0 0 0 0 7M15.5 8.5a5 5 0 0 1 0 7M5.5 5.5a9 9 0 0 0 0 13M18.5 5.5a9 9 0 0 1 0 13';

function SwitchLine(props: { id: string; label: string; on: boolean; set: (on: boolean) => void }) {
  return (
    <SettingLine id={props.id}>
      <Switch label={props.label} checked={props.on} onChange={() => props.set(!props.on)} />
    </SettingLine>
  );
}

function RadioEffectCard() {
  const { t } = useI18n();
  const theme = useTheme();
  return (
    <FeatureCard
      id="voice.radioEq"
      tone="sky"
      icon={<PathIcon d={radioIcon} class="size-5" />}
      active={theme.radioEqEnabled()}
      control={
        <Switch
          label={t('settings.voice.radioEq')}
          checked={theme.radioEqEnabled()}
          onChange={() => theme.setRadioEqEnabled(!theme.radioEqEnabled())}
        />
      }
    >
      {/* The effect takes the noise filter's place while it is on; the switch still keeps the choice. */}
      <Show when={krispAllowed()}>
        <SettingLine
          id="voice.noise"
          disabled={theme.radioEqEnabled()}
          desc={theme.radioEqEnabled() ? t('settings.voice.noiseReplacedByEq') : undefined}
        >
          <Switch
            label={t('settings.voice.noise')}
            checked={theme.noiseSuppressionEnabled()}
            onChange={() => theme.setNoiseSuppressionEnabled(!theme.noiseSuppressionEnabled())}
          />
        </SettingLine>
      </Show>
      <AdvancedGroup id="voice.processingAdvanced" count={2}>
        <SwitchLine
          id="voice.echoCancellation"
          label={t('settings.voice.echoCancellation')}
          on={echoCancellationEnabled()}
          set={setEchoCancellationEnabled}
        />
        <SwitchLine
          id="voice.autoGain"
          label={t('settings.voice.autoGain')}
          on={autoGainEnabled()}
          set={setAutoGainEnabled}
        />
      </AdvancedGroup>
    </FeatureCard>
  );
}

function ChannelsSection() {
  const { t } = useI18n();
  const theme = useTheme();
  return (
    <SettingsSection title={t('settings.voice.channels')}>
      <SwitchLine
        id="voice.doubleClickJoin"
        label={t('settings.voice.doubleClickJoin')}
        on={theme.doubleClickJoin()}
        set={theme.setDoubleClickJoin}
      />
      <SwitchLine
        id="voice.autoOpenChat"
        label={t('settings.voice.autoOpenChannelChat')}
        on={theme.autoOpenChannelChat()}
        set={theme.setAutoOpenChannelChat}
      />
    </SettingsSection>
  );
}

export function VoicePage(props: SettingsPageProps) {
  const { t } = useI18n();
  return (
    <div data-page="voice" class="space-y-6">
      <Show when={!props.devices.permissionGranted()}>
        <WarningBox title={t('settings.voice.micAccessTitle')} text={t('settings.voice.micAccessDesc')} />
      </Show>
      <InputModeCard />
      <DevicesSection devices={props.devices} />
      <RadioEffectCard />
      <ChannelsSection />
      <SettingsSection id="voice.troubleshoot" title={t('settings.voice.troubleshoot')}>
        <DuckingPanel devices={props.devices} />
      </SettingsSection>
    </div>
  );
}
