// The bodycam page of the settings window: local recording of the bodycam, its folder and mode, clip and file
// lengths, clips by voice, quality, sound and the burnt-in overlay. Every control reads and writes the
// recording settings store (or the phrase store), whose setters normalise the numbers; the page keeps no
// state of its own besides the folder's disk space.
import { For, Show } from 'solid-js';
import {
  OptionCard,
  PathIcon,
  PresetChips,
  RadioGroup,
  SegmentedControl,
  SelectedMark,
  Switch,
} from '../foundation/uiKit';
import { cx, fieldClass } from '../foundation/uiKit/styles';
import { useI18n } from '../i18n/I18nProvider';
import type { TextKey } from '../i18n/keys';
import { isDesktopHost } from '../platform/desktopHost';
import { isMacOS } from '../platform/platform';
import {
  AdvancedGroup,
  FeatureCard,
  SettingLine,
  SettingSubLine,
  SettingsSection,
  WarningBox,
} from '../settings/blocks';
import {
  bitrateKbps,
  clipSeconds,
  diskCapMb,
  includeDesktopAudio,
  includeMic,
  recordingEnabled,
  recordingMode,
  recordingModes,
  recordingOverlay,
  recordingResolution,
  recordingResolutions,
  separateTracks,
  setBitrateKbps,
  setClipSeconds,
  setDiskCapMb,
  setIncludeDesktopAudio,
  setIncludeMic,
  setRecordingEnabled,
  setRecordingMode,
  setRecordingOverlay,
  setRecordingResolution,
  setSeparateTracks,
  setSplitMinutes,
  splitMinutes,
  type RecordingMode,
  type RecordingResolution,
} from './recordingSettingsStore';
import { RecordingFolderLine } from './RecordingFolderLine';
import { VoiceClipStatusLine } from './VoiceClipStatusLine';
import { PhraseEditor } from './voiceClips/PhraseEditor';
import { setVoiceClipsEnabled, voiceClipsEnabled } from './voiceClips/phraseStore';

/** A camera with its lens, the page's icon. */
export const bodycamIcon = 'M3 7h12v10H3zM15 10l6-3v10l-6-3M7 10h.01';

const modeLabels: Record<RecordingMode, TextKey> = {
  continuous: 'settings.bodycam.modeContinuous',
  clips: 'settings.bodycam.modeClips',
  manual: 'settings.bodycam.modeManual',
  dashcam: 'settings.bodycam.modeDashcam',
};

const CLIP_PRESETS = [15, 30, 60, 120];
const SPLIT_PRESETS = [1, 5, 10, 30];
const BITRATES_KBPS = [0, 5000, 10000, 20000, 40000, 80000];

function ModeLine() {
  const { t } = useI18n();
  return (
    <SettingLine
      id="bodycam.mode"
      desc={t(`settings.bodycam.mode_${recordingMode()}_desc` as TextKey)}
      stacked
    >
      <RadioGroup label={t('settings.bodycam.mode')} class="grid grid-cols-2 gap-2 sm:grid-cols-4">
        <For each={recordingModes}>
          {(mode) => (
            <OptionCard
              checked={recordingMode() === mode}
              onSelect={() => setRecordingMode(mode)}
              label={t(modeLabels[mode])}
              class="p-3"
            >
              <span class="text-sm font-medium text-fg">{t(modeLabels[mode])}</span>
              <Show when={recordingMode() === mode}>
                <SelectedMark />
              </Show>
            </OptionCard>
          )}
        </For>
      </RadioGroup>
    </SettingLine>
  );
}

function LengthChooser(props: {
  id: string;
  title: TextKey;
  unit: string;
  presets: number[];
  range: { min: number; max: number; step: number };
  value: number;
  onChange: (value: number) => void;
}) {
  const { t } = useI18n();
  const shown = (value: number) => `${value} ${props.unit}`;
  return (
    <SettingLine id={props.id} stacked>
      <PresetChips
        label={t(props.title)}
        presets={props.presets.map((value) => ({ value, label: shown(value) }))}
        value={props.value}
        onChange={props.onChange}
        custom={{ ...props.range, format: shown }}
        customLabel={t('settings.preset.custom')}
      />
    </SettingLine>
  );
}

function VoiceClipLine() {
  const { t } = useI18n();
  return (
    <SettingLine
      id="bodycam.voiceClip"
      showNested={voiceClipsEnabled()}
      nested={
        <SettingSubLine id="bodycam.voiceClipPhrase" stacked>
          <div class="space-y-2">
            <PhraseEditor />
            <p class="text-xs text-fg-muted">{t('settings.bodycam.voiceClipPhraseHint')}</p>
            <VoiceClipStatusLine />
          </div>
        </SettingSubLine>
      }
    >
      <Switch
        label={t('settings.bodycam.voiceClip')}
        checked={voiceClipsEnabled()}
        onChange={() => setVoiceClipsEnabled(!voiceClipsEnabled())}
      />
    </SettingLine>
  );
}

const resolutionLabel = (resolution: RecordingResolution, t: ReturnType<typeof useI18n>['t']) =>
  resolution === 'source' ? t('settings.bodycam.resSource') : `${resolution}p`;

function AdvancedLines() {
  const { t } = useI18n();
  const dashcam = () => recordingMode() === 'dashcam';
  // A typed text that is no number counts as 0; the setter rounds the rest and keeps it at 0 or more. The
  // field then shows what was stored, also when that is the value it had before.
  const commitDiskCap = (field: HTMLInputElement) => {
    const typed = field.value.trim() === '' ? NaN : Number(field.value);
    setDiskCapMb(Number.isFinite(typed) ? typed : 0);
    field.value = String(diskCapMb());
  };
  return (
    <AdvancedGroup id="bodycam.advanced" count={dashcam() ? 3 : 2}>
      <SettingLine id="bodycam.resolution">
        <select
          aria-label={t('settings.bodycam.resolution')}
          value={recordingResolution()}
          onChange={(event) => setRecordingResolution(event.currentTarget.value as RecordingResolution)}
          class={cx(fieldClass, 'w-auto')}
        >
          <For each={recordingResolutions}>
            {(resolution) => (
              <option value={resolution} selected={resolution === recordingResolution()}>
                {resolutionLabel(resolution, t)}
              </option>
            )}
          </For>
        </select>
      </SettingLine>
      <SettingLine id="bodycam.bitrate" stacked>
        <SegmentedControl
          label={t('settings.bodycam.bitrate')}
          size="sm"
          options={BITRATES_KBPS.map((kbps) => ({
            value: String(kbps),
            label: kbps === 0 ? t('settings.bodycam.bitrateAuto') : `${kbps / 1000} Mbps`,
          }))}
          value={String(bitrateKbps())}
          onChange={(value) => setBitrateKbps(Number(value))}
        />
      </SettingLine>
      <Show when={dashcam()}>
        <SettingLine id="bodycam.diskCap">
          <input
            type="number"
            aria-label={t('settings.bodycam.diskCap')}
            min={0}
            step={500}
            value={diskCapMb()}
            onChange={(event) => commitDiskCap(event.currentTarget)}
            class={cx(fieldClass, 'w-32')}
          />
        </SettingLine>
      </Show>
    </AdvancedGroup>
  );
}

function AudioSection() {
  const { t } = useI18n();
  // The recorder takes no sound on macOS: the switches stay off there whatever is stored.
  const mac = isMacOS;
  const audioSwitch = (id: string, label: TextKey, on: () => boolean, set: (on: boolean) => void) => (
    <SettingLine id={id} disabled={mac()}>
      <Switch label={t(label)} checked={!mac() && on()} disabled={mac()} onChange={() => set(!on())} />
    </SettingLine>
  );
  return (
    <SettingsSection title={t('settings.bodycam.audio')}>
      <Show when={mac()}>
        <p class="py-3 text-xs text-warn">{t('settings.bodycam.audioMacUnsupported')}</p>
      </Show>
      {audioSwitch('bodycam.mic', 'settings.bodycam.mic', includeMic, setIncludeMic)}
      {audioSwitch(
        'bodycam.desktopAudio',
        'settings.bodycam.desktopAudio',
        includeDesktopAudio,
        setIncludeDesktopAudio,
      )}
      <Show when={mac() || (includeMic() && includeDesktopAudio())}>
        {audioSwitch(
          'bodycam.separateTracks',
          'settings.bodycam.separateTracks',
          separateTracks,
          setSeparateTracks,
        )}
      </Show>
    </SettingsSection>
  );
}

export function BodycamSettings() {
  const { t } = useI18n();
  const mode = recordingMode;
  return (
    <div data-page="bodycam" class="space-y-6">
      <Show when={!isDesktopHost()}>
        <WarningBox text={t('settings.bodycam.desktopOnly')} />
      </Show>
      <FeatureCard
        id="bodycam.enable"
        icon={<PathIcon d={bodycamIcon} class="size-5" />}
        tone="rose"
        active={recordingEnabled()}
        control={
          <Switch
            label={t('settings.bodycam.enable')}
            checked={recordingEnabled()}
            onChange={() => setRecordingEnabled(!recordingEnabled())}
          />
        }
      />
      <Show when={recordingEnabled()}>
        <SettingsSection title={t('settings.bodycam.capture')}>
          <RecordingFolderLine />
          <ModeLine />
          <Show when={mode() === 'clips'}>
            <LengthChooser
              id="bodycam.clipSeconds"
              title="settings.bodycam.clipSecondsTitle"
              unit="s"
              presets={CLIP_PRESETS}
              range={{ min: 5, max: 300, step: 5 }}
              value={clipSeconds()}
              onChange={setClipSeconds}
            />
          </Show>
          <Show when={mode() === 'dashcam'}>
            <LengthChooser
              id="bodycam.splitMinutes"
              title="settings.bodycam.splitMinutesTitle"
              unit="min"
              presets={SPLIT_PRESETS}
              range={{ min: 1, max: 60, step: 1 }}
              value={splitMinutes()}
              onChange={setSplitMinutes}
            />
          </Show>
          <Show when={mode() === 'clips' || mode() === 'manual'}>
            <p data-view="keybind-hint" class="py-3 text-xs text-fg-muted">
              {t('settings.bodycam.keybindHint')}
            </p>
          </Show>
          <Show when={mode() === 'clips'}>
            <VoiceClipLine />
          </Show>
          <AdvancedLines />
        </SettingsSection>
        <AudioSection />
        <SettingsSection>
          <SettingLine id="bodycam.overlay">
            <Switch
              label={t('settings.bodycam.overlay')}
              checked={recordingOverlay()}
              onChange={() => setRecordingOverlay(!recordingOverlay())}
            />
          </SettingLine>
        </SettingsSection>
      </Show>
    </div>
  );
}
