// The voice page's troubleshooting: a Bluetooth headset whose microphone keeps it in call mode, and, inside the
// desktop host on Windows, the system setting that lowers other programs during calls, with its fix.
import { createSignal, onMount, Show } from 'solid-js';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import { Button, SecondaryButton } from '../../foundation/uiKit/buttons';
import { useI18n } from '../../i18n/I18nProvider';
import { isDesktopHost } from '../../platform/desktopHost';
import { hostPlatform, type Platform } from '../../platform/platform';
import { invokeOrNull } from '../../shell/invokeOrNull';
import { getShell } from '../../shell/shell';
import { DEFAULT_DEVICE, isHandsFreeName } from '../../voice/audio/audioSettings';
import type { AudioDevices } from '../settingsPageProps';
import { WarningBox } from '../blocks';

// Windows' own "do nothing" choice for communications activity.
const NO_DUCKING = 3;

/** The selected input's label; with "default" selected, the first input's; else empty. */
export function selectedMicName(inputs: readonly { deviceId: string; label: string }[], selected: string) {
  const chosen = inputs.find((device) => device.deviceId === selected);
  if (chosen) return chosen.label;
  return selected === DEFAULT_DEVICE ? (inputs[0]?.label ?? '') : '';
}

// An answer that is no number tells nothing about the setting.
const duckingValue = (answer: unknown) =>
  typeof answer === 'number' && Number.isFinite(answer) ? answer : null;

function DuckingBox() {
  const { t } = useI18n();
  const [value, setValue] = createSignal<number | null>(null);
  const [fixing, setFixing] = createSignal(false);
  const ducking = () => value() !== null && value() !== NO_DUCKING;

  onMount(async () => setValue(duckingValue(await invokeOrNull('windows_ducking_preference'))));

  const fix = async () => {
    const confirmed = await confirmDialog({
      titleKey: 'settings.voice.ducking.confirmTitle',
      messageKey: 'settings.voice.ducking.confirmMessage',
      confirmKey: 'settings.voice.ducking.fix',
    });
    if (!confirmed) return;
    setFixing(true);
    try {
      await getShell()!.invoke('disable_windows_ducking');
      setValue(NO_DUCKING);
      pushToast({ kind: 'success', key: 'settings.voice.ducking.fixed' });
    } catch (error) {
      console.warn('disable_windows_ducking failed', error);
      pushToast({ kind: 'error', key: 'settings.voice.ducking.failed' });
    } finally {
      setFixing(false);
    }
  };

  return (
    <div class="space-y-2">
      <div class="flex items-center gap-2">
        <div class="text-sm font-medium text-fg">{t('settings.voice.ducking.title')}</div>
        <Show when={value() !== null && !ducking()}>
          <span class="rounded-full bg-green-500/15 px-2 py-0.5 text-xs font-semibold text-ok">
            {t('settings.voice.ducking.ok')}
          </span>
        </Show>
      </div>
      <p class="text-xs text-fg-muted">
        {t(ducking() ? 'settings.voice.ducking.descOn' : 'settings.voice.ducking.descOff')}
      </p>
      <div class="flex flex-wrap gap-2">
        <Show when={ducking()}>
          <Button disabled={fixing()} onClick={() => void fix()}>
            {t('settings.voice.ducking.fix')}
          </Button>
        </Show>
        <SecondaryButton onClick={() => void invokeOrNull('open_windows_sound_settings')}>
          {t('settings.voice.ducking.open')}
        </SecondaryButton>
      </div>
    </div>
  );
}

export function DuckingPanel(props: {
  devices: Pick<AudioDevices, 'inputDevices' | 'selectedInput'>;
  /** The system the host runs on; the host's own answer unless a test gives another. */
  platform?: Platform;
}) {
  const { t } = useI18n();
  const onWindowsHost = () => isDesktopHost() && (props.platform ?? hostPlatform()) === 'windows';
  const micName = () => selectedMicName(props.devices.inputDevices(), props.devices.selectedInput());
  const handsFree = () => isHandsFreeName(micName());

  return (
    <div data-ducking-panel class="space-y-3 py-3">
      <Show when={!onWindowsHost() && !handsFree()}>
        <p class="text-xs text-fg-muted">{t('settings.voice.troubleshootTip')}</p>
      </Show>
      <Show when={handsFree()}>
        <WarningBox
          icon
          title={t('settings.voice.handsFree.title')}
          text={t('settings.voice.handsFree.desc', { device: micName() })}
        />
      </Show>
      <Show when={onWindowsHost()}>
        <DuckingBox />
      </Show>
    </div>
  );
}
