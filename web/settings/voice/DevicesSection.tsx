// The microphone and speakers the member talks and hears through, their volumes, the microphone test that
// plays the member back to themselves, and the speaker test.
import { For, onCleanup, Show } from 'solid-js';
import { SecondaryButton } from '../../foundation/uiKit/buttons';
import { Select } from '../../foundation/uiKit/fields';
import { PathIcon } from '../../foundation/uiKit/layout';
import { LevelMeter } from '../../foundation/uiKit/LevelMeter';
import { SliderRow } from '../../foundation/uiKit/numbers';
import { useI18n } from '../../i18n/I18nProvider';
import type { AudioDevice } from '../../voice/audio/audioDevices';
import { SettingLine, SettingsSection } from '../blocks';
import type { AudioDevices } from '../settingsPageProps';
import { micIcon } from './icons';

const MIC_METER_SEGMENTS = 24;

const percent = (value: number) => `${value}%`;

function DeviceSelect(props: {
  label: string;
  none: string;
  devices: AudioDevice[];
  selected: string;
  onChange: (id: string) => void;
}) {
  return (
    <Select aria-label={props.label} value={props.selected} onChange={props.onChange}>
      <Show
        when={props.devices.length > 0}
        fallback={
          <option value="" disabled>
            {props.none}
          </option>
        }
      >
        <For each={props.devices}>
          {(device) => (
            <option value={device.deviceId} selected={device.deviceId === props.selected}>
              {device.label}
            </option>
          )}
        </For>
      </Show>
    </Select>
  );
}

function VolumeLine(props: { id: string; label: string; value: number; onInput: (percent: number) => void }) {
  return (
    <SettingLine id={props.id}>
      <SliderRow
        label={props.label}
        value={props.value}
        min={0}
        max={100}
        format={percent}
        onInput={props.onInput}
      />
    </SettingLine>
  );
}

export function DevicesSection(props: { devices: AudioDevices }) {
  const { t } = useI18n();
  const devices = props.devices;
  // A microphone test started here ends when the page goes, so the member is not left hearing themselves.
  let startedMicTest = false;
  onCleanup(() => {
    if (startedMicTest && devices.isTesting()) devices.stopMicTest();
  });
  const startMicTest = () => {
    startedMicTest = true;
    void devices.startMicTest({ monitor: true });
  };

  return (
    <SettingsSection
      title={t('settings.voice.devices')}
      icon={<PathIcon d={micIcon} class="size-3.5" />}
      desc={t('settings.voice.deviceInfo')}
    >
      <SettingLine id="voice.inputDevice" stacked>
        <DeviceSelect
          label={t('settings.voice.inputDevice')}
          none={t('settings.voice.noMics')}
          devices={devices.inputDevices()}
          selected={devices.selectedInput()}
          onChange={devices.selectInput}
        />
      </SettingLine>
      <VolumeLine
        id="voice.inputVolume"
        label={t('settings.voice.inputVolumeTitle')}
        value={devices.inputVolume()}
        onInput={devices.changeInputVolume}
      />
      <SettingLine
        id="voice.micTest"
        stacked
        desc={t(devices.isTesting() ? 'settings.voice.micTestActive' : 'settings.voice.micTestIdle')}
      >
        <div class="flex items-center gap-3">
          <LevelMeter
            class="flex-1"
            segments={MIC_METER_SEGMENTS}
            label={t('settings.voice.micLevel')}
            level={devices.isTesting() ? devices.micLevel() : 0}
          />
          <Show
            when={devices.isTesting()}
            fallback={<SecondaryButton onClick={startMicTest}>{t('settings.voice.testMic')}</SecondaryButton>}
          >
            <SecondaryButton danger onClick={devices.stopMicTest}>
              {t('settings.voice.stop')}
            </SecondaryButton>
          </Show>
        </div>
      </SettingLine>
      <SettingLine id="voice.outputDevice" stacked>
        <DeviceSelect
          label={t('settings.voice.outputDevice')}
          none={t('settings.voice.noSpeakers')}
          devices={devices.outputDevices()}
          selected={devices.selectedOutput()}
          onChange={devices.selectOutput}
        />
      </SettingLine>
      <VolumeLine
        id="voice.outputVolume"
        label={t('settings.voice.outputVolumeTitle')}
        value={devices.outputVolume()}
        onInput={devices.changeOutputVolume}
      />
      <SettingLine id="voice.outputTest">
        <SecondaryButton disabled={devices.isTestingOutput()} onClick={() => void devices.startOutputTest()}>
          {t('settings.voice.testOutput')}
        </SecondaryButton>
      </SettingLine>
    </SettingsSection>
  );
}
