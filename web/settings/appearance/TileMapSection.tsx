// The high-resolution map card at the end of the appearance page in the desktop shell: the downloads of the
// tile packages with their progress, which map the app shows, and the space the downloaded maps take. The tile
// cache does the work; the card drives it and reloads both maps' state whenever a running download stops.
import { createEffect, createSignal, For, on, onMount, Show } from 'solid-js';
import { confirmDialog } from '../../foundation/feedback';
import { Button, PathIcon, SecondaryButton, SegmentedControl } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import {
  cancelTileDownload,
  deleteTileMap,
  downloadTilePackage,
  openTilesSite,
  selectedTileMap,
  selectTileMap,
  tileDownloadProgress,
  tilePackageStatus,
  type TilePackageStatus,
} from '../../map/mapTileCache';
import type { TileDownloadProgress } from '../../map/tileDownload';
import { TILE_PACKAGES, type TileMapName, type TilePackage } from '../../map/tileSpecs';
import { tilesOrigin } from '../../map/tilesOrigin';
import { FeatureCard } from '../blocks';

const mapIcon = 'M9 4 3 6v14l6-2 6 2 6-2V4l-6 2-6-2zM9 4v14M15 6v14';
const MAPS: TileMapName[] = ['summer', 'fall2026'];
const MIB = 1_048_576;
const nothingOnDisk: TilePackageStatus = { maxLevel: null, bytes: 0 };

const percentDone = (progress: TileDownloadProgress) =>
  progress.total ? Math.round((progress.done / progress.total) * 100) : 0;

/** Megabytes of `bytes` in the language's format: one decimal up to 100 MiB, none above. */
export function megabytesText(bytes: number, locale: string): string {
  const megabytes = bytes / MIB;
  const digits = megabytes > 100 ? 0 : 1;
  return new Intl.NumberFormat(locale, {
    minimumFractionDigits: digits,
    maximumFractionDigits: digits,
  }).format(megabytes);
}

export function TileMapSection() {
  const { t, locale } = useI18n();
  const [status, setStatus] = createSignal<Record<TileMapName, TilePackageStatus>>({
    summer: nothingOnDisk,
    fall2026: nothingOnDisk,
  });
  const [selection, setSelection] = createSignal(selectedTileMap());
  const count = (value: number) => new Intl.NumberFormat(locale()).format(value);
  const mapName = (map: TileMapName) => t(`settings.tileMap.map.${map}`);
  const downloadRunning = () => tileDownloadProgress()?.running === true;

  async function reload() {
    const [summer, fall2026] = await Promise.all(MAPS.map(tilePackageStatus));
    setStatus({ summer, fall2026 });
    setSelection(selectedTileMap());
  }

  onMount(() => void reload());
  createEffect(
    on(downloadRunning, (running, wasRunning) => {
      if (wasRunning && !running) void reload();
    }),
  );

  const isDownloaded = (entry: TilePackage) => (status()[entry.map].maxLevel ?? -1) >= entry.maxLevel;
  // The progress record, when it is this package's.
  const recordOf = (entry: TilePackage) => {
    const progress = tileDownloadProgress();
    return progress && progress.map === entry.map && progress.maxLevel === entry.maxLevel ? progress : null;
  };

  // A completed download selects its map once it has ended, after its last progress record.
  const download = (entry: TilePackage) => void downloadTilePackage(entry.map, entry.maxLevel).then(reload);

  const choose = (choice: TileMapName | 'image') => {
    const maxLevel = choice === 'image' ? null : status()[choice].maxLevel;
    void selectTileMap(choice === 'image' || maxLevel === null ? null : { map: choice, maxLevel });
    setSelection(selectedTileMap());
  };

  async function remove(map: TileMapName) {
    const confirmed = await confirmDialog({
      titleKey: 'settings.tileMap.deleteTitle',
      messageKey: 'settings.tileMap.deleteMessage',
      params: { name: mapName(map) },
      confirmKey: 'settings.tileMap.delete',
      danger: true,
    });
    if (!confirmed) return;
    await deleteTileMap(map).catch((error: unknown) => console.error('delete tiled map', error));
    await reload();
  }

  return (
    <FeatureCard id="appearance.tileMap" tone="green" icon={<PathIcon d={mapIcon} />}>
      <p class="py-3 text-xs text-fg-muted">
        {t('settings.tileMap.credit')}{' '}
        <button type="button" class="font-medium text-link underline hover:text-link" onClick={openTilesSite}>
          {new URL(tilesOrigin()).host}
        </button>
      </p>
      <For each={TILE_PACKAGES}>
        {(entry) => (
          <div data-tile-package={entry.key} class="py-3">
            <div class="flex items-center justify-between gap-4">
              <div class="min-w-0">
                <div class="text-sm font-medium text-fg">{t(`settings.tileMap.option.${entry.key}`)}</div>
                <div class="text-xs text-fg-muted">
                  {t('settings.tileMap.size', { mb: count(entry.megabytes) })}
                </div>
              </div>
              <Show
                when={!isDownloaded(entry)}
                fallback={
                  <span class="text-xs font-semibold text-ok">{t('settings.tileMap.downloaded')}</span>
                }
              >
                <Show
                  when={recordOf(entry)?.running}
                  fallback={
                    <Button disabled={downloadRunning()} onClick={() => download(entry)}>
                      {t(recordOf(entry) ? 'settings.tileMap.resume' : 'settings.tileMap.download')}
                    </Button>
                  }
                >
                  <SecondaryButton onClick={cancelTileDownload}>{t('settings.tileMap.stop')}</SecondaryButton>
                </Show>
              </Show>
            </div>
            <Show when={recordOf(entry)}>
              {(record) => (
                <Show when={record().running || !isDownloaded(entry)}>
                  <div
                    role="progressbar"
                    aria-valuemin={0}
                    aria-valuemax={100}
                    aria-valuenow={percentDone(record())}
                    class="mt-2 h-1.5 overflow-hidden rounded-full bg-fg/10"
                  >
                    <div class="h-full bg-green-500" style={{ width: `${percentDone(record())}%` }} />
                  </div>
                  <div class="mt-1 text-xs tabular-nums text-fg-muted">
                    {t('settings.tileMap.progress', {
                      done: count(record().done),
                      total: count(record().total),
                      mb: megabytesText(record().bytes, locale()),
                    })}
                  </div>
                  <Show when={record().error}>
                    {(error) => (
                      <p class="mt-1 text-xs text-danger">
                        {t(`settings.tileMap.error.${error()}`, { failed: count(record().failed) })}
                      </p>
                    )}
                  </Show>
                </Show>
              )}
            </Show>
          </div>
        )}
      </For>
      <div class="py-3">
        <div class="mb-2 text-sm font-medium text-fg">{t('settings.tileMap.show')}</div>
        <SegmentedControl
          label={t('settings.tileMap.show')}
          options={[
            { value: 'image' as const, label: t('settings.tileMap.map.image') },
            ...MAPS.map((map) => ({
              value: map,
              label: mapName(map),
              disabled: (status()[map].maxLevel ?? -1) < 0,
            })),
          ]}
          value={selection()?.map ?? 'image'}
          onChange={choose}
        />
      </div>
      <Show when={MAPS.some((map) => status()[map].bytes > 0)}>
        <div class="flex flex-wrap items-center gap-2 py-3">
          <span class="text-xs text-fg-muted">{t('settings.tileMap.onDisk')}</span>
          <For each={MAPS.filter((map) => status()[map].bytes > 0)}>
            {(map) => (
              <SecondaryButton danger onClick={() => void remove(map)}>
                {t('settings.tileMap.deleteOne', {
                  name: mapName(map),
                  mb: megabytesText(status()[map].bytes, locale()),
                })}
              </SecondaryButton>
            )}
          </For>
        </div>
      </Show>
    </FeatureCard>
  );
}
