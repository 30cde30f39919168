// The recording folder: its path, the button that picks another one through the host's folder dialog, and
// how full the folder's disk is, asked of the host every 10 s while the page is open.
import { Show } from 'solid-js';
import { SecondaryButton } from '../foundation/uiKit';
import { cx } from '../foundation/uiKit/styles';
import { useI18n } from '../i18n/I18nProvider';
import { isDesktopHost } from '../platform/desktopHost';
import { SettingLine } from '../settings/blocks';
import { bodycamBridge, type DiskSpace } from './bodycamBridge';
import { createDiskSpace, LOW_DISK_BYTES } from './diskSpace';
import { formatBytes } from './formatBytes';
import { recordingEnabled, recordingFolder, setRecordingFolder } from './recordingSettingsStore';

export const DISK_POLL_MS = 10_000;

function DiskBar(props: { space: DiskSpace }) {
  const { t, locale } = useI18n();
  const usedPercent = () =>
    props.space.total > 0 ? Math.min(100, (1 - props.space.free / props.space.total) * 100) : 0;
  const low = () => props.space.free < LOW_DISK_BYTES;
  const text = () => {
    const free = t('settings.bodycam.diskFree', {
      free: formatBytes(props.space.free, locale()),
      total: formatBytes(props.space.total, locale()),
    });
    return low() ? `${free} · ${t('settings.bodycam.diskLow')}` : free;
  };
  return (
    <div class="space-y-1">
      <div
        role="meter"
        aria-label={t('settings.bodycam.folder')}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(usedPercent())}
        aria-valuetext={text()}
        data-low={low() ? '' : undefined}
        class="h-1.5 overflow-hidden rounded-full bg-fg/10"
      >
        <div
          class={cx('h-full rounded-full', low() ? 'bg-amber-500' : 'bg-sky-500')}
          style={{ width: `${usedPercent()}%` }}
        />
      </div>
      <p class={cx('text-xs', low() ? 'text-warn' : 'text-fg-muted')}>{text()}</p>
    </div>
  );
}

export function RecordingFolderLine() {
  const { t } = useI18n();
  // Asked while recording is on in the desktop app and a folder is set.
  const space = createDiskSpace(
    () =>
      isDesktopHost() && recordingEnabled() && recordingFolder().trim() !== '' ? recordingFolder() : null,
    DISK_POLL_MS,
  );
  const blank = () => recordingFolder().trim() === '';

  const choose = async () => {
    // A dialog the host could not show counts as cancelled: the folder stays as it was.
    const chosen = await bodycamBridge.pickFolder().catch(() => null);
    if (typeof chosen === 'string' && chosen !== '') setRecordingFolder(chosen);
  };

  return (
    <SettingLine id="bodycam.folder" stacked>
      <div class="space-y-2">
        <div class="flex items-center gap-3">
          <span
            data-view="recording-folder"
            title={blank() ? undefined : recordingFolder()}
            class={cx('min-w-0 flex-1 truncate font-mono text-xs', blank() ? 'text-fg-muted' : 'text-fg')}
          >
            {blank() ? t('settings.bodycam.folderNone') : recordingFolder()}
          </span>
          <SecondaryButton onClick={() => void choose()}>{t('settings.bodycam.choose')}</SecondaryButton>
        </div>
        <Show when={blank()}>
          <p class="text-xs text-warn">{t('settings.bodycam.folderRequired')}</p>
        </Show>
        <Show when={space()}>{(known) => <DiskBar space={known()} />}</Show>
      </div>
    </SettingLine>
  );
}
