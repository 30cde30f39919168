// The sound page: one mixer for every volume of the app, the cue switches with the proximity radius, and
// the sound packs.
import { createSignal, onCleanup, Show } from 'solid-js';
import { PresetChips } from '../../foundation/uiKit/choices';
import { PathIcon } from '../../foundation/uiKit/layout';
import { steppedNumber } from '../../foundation/uiKit/numbers';
import { Switch } from '../../foundation/uiKit/toggles';
import { useI18n } from '../../i18n/I18nProvider';
import { useTheme } from '../../preferences/ThemeProvider';
import { playCue, playPackSound } from '../../voice/sounds/cues';
import { alertToneDefaults } from '../../voice/sounds/soundEvents';
import { isDefaultPack, packVolume, selectedSoundPack, setPackVolume } from '../../voice/sounds/soundPacks';
import { playAlertTone } from '../../voice/sounds/tones';
import { MixerStrip, SettingLine, SettingSubLine, SettingsSection, type Tone } from '../blocks';
import type { SettingsPageProps } from '../settingsPageProps';
import { changeSelectedPack } from './packChanges';
import { SoundPackEditor } from './SoundPackEditor';

/** How long a preview keeps its strip marked. */
export const PREVIEW_MARK_MS = 1400;

const RADIUS_PRESETS = [250, 500, 1000, 2000];
const RADIUS_MIN = 50;
const RADIUS_MAX = 3000;
const RADIUS_STEP = 50;

/** Two notes, the page's icon and its pack strip's. */
export const soundIcon =
  'M9 18V5l12-2v13M9 18a3 3 0 1 1-6 0 3 3 0 0 1 6 0zM21 16a3 3 0 1 1-6 0 3 3 0 0 1 6 0z';

const icons = {
  mic: 'M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3zM5 11a7 7 0 0 0 14 0M12 18v3',
  speakers: 'M4 9h4l5-4v14l-5-4H4zM17 9a4 4 0 0 1 0 6',
  events: 'M6 8a6 6 0 0 1 12 0c0 7 3 9 3 9H3s3-2 3-9M10 21h4',
  qrr: 'M12 3 2 20h20L12 3zM12 10v4M12 17v.5',
  cues: 'M4 12h3l3-6 4 12 3-6h3',
  voiceCues: 'M4 10v4M8 7v10M12 4v16M16 7v10M20 10v4',
  pack: soundIcon,
};

type PreviewStrip = 'events' | 'qrr' | 'cues' | 'voiceCues' | 'pack';

/** The strip whose preview played last, marked for a while; a new preview moves the mark and restarts it. */
function createPreviewMark() {
  const [marked, setMarked] = createSignal<PreviewStrip | null>(null);
  let timer: ReturnType<typeof setTimeout> | undefined;
  const mark = (strip: PreviewStrip) => {
    clearTimeout(timer);
    setMarked(strip);
    timer = setTimeout(() => setMarked(null), PREVIEW_MARK_MS);
  };
  onCleanup(() => clearTimeout(timer));
  return { marked, mark };
}

function Mixer(props: { devices: SettingsPageProps['devices'] }) {
  const { t } = useI18n();
  const theme = useTheme();
  const devices = props.devices;
  const preview = createPreviewMark();
  // A microphone test started here ends when the page goes, so the member is not left hearing themselves.
  let startedMicTest = false;
  onCleanup(() => {
    if (startedMicTest && devices.isTesting()) devices.stopMicTest();
  });

  const toggleMicTest = () => {
    if (devices.isTesting()) {
      devices.stopMicTest();
      return;
    }
    startedMicTest = true;
    void devices.startMicTest({ monitor: true });
  };

  const strip = (id: PreviewStrip, tone: Tone, play: () => void) => ({
    tone,
    icon: <PathIcon d={icons[id]} class="size-4" />,
    label: t(`settings.mixer.${id}`),
    previewLabel: t('settings.mixer.preview'),
    pulse: preview.marked() === id,
    previewing: preview.marked() === id,
    onPreview: () => {
      play();
      preview.mark(id);
    },
  });

  return (
    <SettingsSection id="sound.mixer" title={t('settings.mixer.title')} desc={t('settings.mixer.desc')}>
      <div class="flex gap-3 overflow-x-auto py-4">
        <MixerStrip
          tone="green"
          icon={<PathIcon d={icons.mic} class="size-4" />}
          label={t('settings.mixer.mic')}
          value={devices.inputVolume()}
          onChange={devices.changeInputVolume}
          level={devices.isTesting() ? devices.micLevel() : 0}
          previewLabel={t('settings.mixer.preview')}
          previewing={devices.isTesting()}
          onPreview={toggleMicTest}
        />
        <MixerStrip
          tone="sky"
          icon={<PathIcon d={icons.speakers} class="size-4" />}
          label={t('settings.mixer.output')}
          value={devices.outputVolume()}
          onChange={devices.changeOutputVolume}
          pulse={devices.isTestingOutput()}
          previewLabel={t('settings.mixer.preview')}
          previewing={devices.isTestingOutput()}
          onPreview={() => void devices.startOutputTest()}
        />
        <MixerStrip
          id="sound.eventVolume"
          {...strip('events', 'amber', () => playAlertTone({ volume: theme.eventVolume() / 100, repeat: 1 }))}
          value={theme.eventVolume()}
          onChange={theme.setEventVolume}
        />
        <MixerStrip
          id="sound.qrrVolume"
          {...strip('qrr', 'rose', () => playCue('qrr', theme.qrrVolume() / 100, alertToneDefaults))}
          value={theme.qrrVolume()}
          onChange={theme.setQrrVolume}
        />
        <MixerStrip
          id="sound.cueVolume"
          {...strip('cues', 'violet', () => playPackSound('pttOwnOn', theme.cueVolume() / 100))}
          value={theme.cueVolume()}
          onChange={theme.setCueVolume}
        />
        <MixerStrip
          id="sound.voiceCueVolume"
          {...strip('voiceCues', 'orange', () => playCue('selfJoin', theme.voiceCueVolume() / 100))}
          value={theme.voiceCueVolume()}
          onChange={theme.setVoiceCueVolume}
        />
        <MixerStrip
          id="sound.packVolume"
          {...strip('pack', 'cyan', () => playCue('channelJoin'))}
          value={packVolume(selectedSoundPack())}
          onChange={(percent) => changeSelectedPack((packId) => setPackVolume(packId, percent))}
        />
      </div>
      <Show when={isDefaultPack(selectedSoundPack())}>
        <p class="pb-3 text-xs text-fg-muted">{t('settings.mixer.packForks')}</p>
      </Show>
    </SettingsSection>
  );
}

function Cues() {
  const { t } = useI18n();
  const theme = useTheme();
  const cueSwitch = (id: string, on: () => boolean, set: (on: boolean) => void, label: string) => (
    <SettingLine id={id}>
      <Switch label={t(label)} checked={on()} onChange={() => set(!on())} />
    </SettingLine>
  );
  return (
    <SettingsSection title={t('settings.sounds.cues')}>
      {cueSwitch(
        'sound.pttSounds',
        theme.pttSoundsEnabled,
        theme.setPttSoundsEnabled,
        'settings.voice.pttSounds',
      )}
      {cueSwitch(
        'sound.voiceCues',
        theme.voiceCuesEnabled,
        theme.setVoiceCuesEnabled,
        'settings.voice.voiceCues',
      )}
      {cueSwitch(
        'sound.mentionSounds',
        theme.mentionSoundsEnabled,
        theme.setMentionSoundsEnabled,
        'settings.voice.mentionSounds',
      )}
      {cueSwitch(
        'sound.eventSounds',
        theme.eventSoundsEnabled,
        theme.setEventSoundsEnabled,
        'settings.voice.eventSounds',
      )}
      <SettingLine
        id="sound.proximity"
        showNested={theme.proximityAlertsEnabled()}
        nested={
          <SettingSubLine id="sound.proximityRadius" stacked>
            <PresetChips
              label={t('settings.voice.proximityRadiusTitle')}
              presets={RADIUS_PRESETS.map((value) => ({ value, label: String(value) }))}
              value={theme.proximityRadius()}
              onChange={(value) =>
                theme.setProximityRadius(steppedNumber(value, RADIUS_MIN, RADIUS_MAX, RADIUS_STEP))
              }
              custom={{ min: RADIUS_MIN, max: RADIUS_MAX, step: RADIUS_STEP, format: String }}
              customLabel={t('settings.preset.custom')}
            />
          </SettingSubLine>
        }
      >
        <Switch
          label={t('settings.voice.proximity')}
          checked={theme.proximityAlertsEnabled()}
          onChange={() => theme.setProximityAlertsEnabled(!theme.proximityAlertsEnabled())}
        />
      </SettingLine>
    </SettingsSection>
  );
}

export function SoundPage(props: SettingsPageProps) {
  const { t } = useI18n();
  return (
    <div data-page="sound" class="space-y-6">
      <Mixer devices={props.devices} />
      <Cues />
      <SettingsSection title={t('settings.sounds.packs')}>
        <SoundPackEditor />
      </SettingsSection>
    </div>
  );
}
