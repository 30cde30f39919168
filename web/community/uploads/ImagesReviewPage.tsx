// The owner's settings page "images": every image members have uploaded (report screenshots and profile
// banners), newest first, page by page. Each is marked viewed once checked, or deleted for good. Only the newest
// load may change the page, whatever its outcome.
import { createSignal, onMount, Show, For } from 'solid-js';
import { forgetUploadImage } from '../../channels/profile/imageCache';
import { formatBytes } from '../../bodycam/formatBytes';
import { apiClient } from '../../foundation/api/apiClient';
import type { UploadSelection } from '../../foundation/api/uploads';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import {
  EmptyState,
  IconButton,
  PathIcon,
  SecondaryButton,
  SegmentedControl,
  Button,
} from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { createBusyMarks } from '../busyMarks';
import { shortDateTime } from '../dates';
import { ImageViewer } from './ImageViewer';
import { imageIcon } from './StoredImage';
import { DeleteImageButton, ReviewToggle, UploadCard, usePlaceText } from './UploadCard';
import {
  deleteQuestion,
  readUploadEntries,
  readUploadTotals,
  totalsWithout,
  type UploadEntry,
  type UploadFilter,
  type UploadTotals,
} from './uploadEntry';

export { imageIcon as imagesIcon };
const refreshIcon = 'M4 12a8 8 0 1 0 2.3-5.6M4 4v4h4';

export function ImagesReviewPage() {
  const { t, locale } = useI18n();
  const placeText = usePlaceText();
  const [filter, setFilter] = createSignal<UploadFilter>('new');
  const [entries, setEntries] = createSignal<UploadEntry[]>([]);
  const [hasMore, setHasMore] = createSignal(false);
  const [totals, setTotals] = createSignal<UploadTotals>({ count: 0, bytes: 0, unreviewed: 0 });
  const [enabled, setEnabled] = createSignal(true);
  const [loading, setLoading] = createSignal(true);
  const busy = createBusyMarks();
  const [viewing, setViewing] = createSignal<number | null>(null);
  let loads = 0;

  const failed = (what: string, error: unknown) => {
    console.error(what, error);
    pushToast({ kind: 'error', key: 'common.error' });
  };

  /** Loads the first page of the filter, or with `more` the page after the last listed image. */
  async function load(more = false) {
    const mine = ++loads;
    const shown = entries();
    const before = more ? shown[shown.length - 1]?.createdAt : undefined;
    setLoading(true);
    try {
      const answer = await apiClient.listUploads(filter(), before);
      if (mine !== loads) return;
      const listed = readUploadEntries(answer?.uploads);
      setEntries(more ? [...shown, ...listed] : listed);
      setHasMore(answer?.hasMore === true);
      setTotals(readUploadTotals(answer?.totals));
      setEnabled(answer?.enabled !== false);
    } catch (error) {
      if (mine === loads) failed('upload list failed', error);
    } finally {
      if (mine === loads) setLoading(false);
    }
  }

  onMount(() => void load());

  const chooseFilter = (next: UploadFilter) => {
    if (next === filter()) return;
    setViewing(null);
    setFilter(next);
    void load();
  };

  const isBusy = busy.has;
  const markBusy = busy.mark;

  async function mark(selection: UploadSelection, reviewed: boolean) {
    const answer = await apiClient.markUploadsReviewed(selection, reviewed);
    setTotals(readUploadTotals(answer?.totals));
  }

  async function toggleReviewed(entry: UploadEntry) {
    if (isBusy(entry.id)) return;
    const viewed = entry.reviewedAt === null;
    markBusy(entry.id, true);
    try {
      await mark({ ids: [entry.id] }, viewed);
      if (viewed && filter() === 'new') setEntries((list) => list.filter((each) => each.id !== entry.id));
      else {
        const reviewedAt = viewed ? new Date().toISOString() : null;
        setEntries((list) => list.map((each) => (each.id === entry.id ? { ...each, reviewedAt } : each)));
      }
    } catch (error) {
      failed('marking the image failed', error);
    } finally {
      markBusy(entry.id, false);
    }
  }

  async function markAll() {
    try {
      await mark({ all: true }, true);
      if (filter() === 'new') {
        setViewing(null);
        setEntries([]);
        setHasMore(false);
      } else {
        const now = new Date().toISOString();
        setEntries((list) =>
          list.map((each) => (each.reviewedAt === null ? { ...each, reviewedAt: now } : each)),
        );
      }
    } catch (error) {
      failed('marking every image failed', error);
    }
  }

  async function remove(entry: UploadEntry) {
    if (isBusy(entry.id)) return;
    const confirmed = await confirmDialog({
      titleKey: 'settings.images.deleteTitle',
      ...deleteQuestion(entry),
      confirmKey: 'common.delete',
      danger: true,
    });
    if (!confirmed) return;
    markBusy(entry.id, true);
    try {
      await apiClient.deleteUpload(entry.id);
      forgetUploadImage(entry.id);
      setEntries((list) => list.filter((each) => each.id !== entry.id));
      setTotals((current) => totalsWithout(current, entry));
      pushToast({ kind: 'success', key: 'settings.images.deleted' });
    } catch (error) {
      failed('deleting the image failed', error);
    } finally {
      markBusy(entry.id, false);
    }
  }

  const caption = (entry: UploadEntry) =>
    [entry.uploaderName, shortDateTime(entry.createdAt, locale()), placeText(entry)].join(' · ');

  const emptyState = () =>
    loading()
      ? { title: t('common.loading') }
      : filter() === 'new'
        ? { title: t('settings.images.emptyNew'), hint: t('settings.images.emptyNewHint') }
        : { title: t('settings.images.emptyAll'), hint: t('settings.images.emptyAllHint') };

  return (
    <div data-page="images" data-setting-id="images.list" class="space-y-4">
      <div class="flex items-center gap-2">
        <h2 class="text-base font-semibold text-fg">{t('settings.images.title')}</h2>
        <span data-total-count class="text-sm tabular-nums text-fg-muted">
          {totals().count}
        </span>
      </div>
      <p class="text-sm text-fg-muted">{t('settings.images.desc')}</p>
      <Show when={!enabled()}>
        <p role="alert" class="rounded-lg border border-amber-500/40 bg-amber-500/10 p-3 text-sm text-warn">
          {t('settings.images.disabled')}
        </p>
      </Show>
      <p class="text-xs text-fg-muted">
        {t('settings.images.usage', { used: formatBytes(totals().bytes, locale(), { keepZeros: true }) })}
      </p>
      <div class="flex flex-wrap items-center gap-2">
        <SegmentedControl
          label={t('settings.images.filter')}
          value={filter()}
          onChange={chooseFilter}
          options={[
            { value: 'new', label: `${t('settings.images.filterNew')} · ${totals().unreviewed}` },
            { value: 'all', label: `${t('settings.images.filterAll')} · ${totals().count}` },
          ]}
        />
        <Show when={totals().unreviewed > 0}>
          <SecondaryButton onClick={() => void markAll()}>
            {t('settings.images.markAllViewed')}
          </SecondaryButton>
        </Show>
        <IconButton title={t('settings.images.refresh')} disabled={loading()} onClick={() => void load()}>
          <PathIcon d={refreshIcon} class={cx('size-4', loading() && 'animate-spin')} />
        </IconButton>
      </div>
      <Show
        when={entries().length > 0}
        fallback={<EmptyState dashed icon={<PathIcon d={imageIcon} class="size-6" />} {...emptyState()} />}
      >
        <ul class="grid grid-cols-[repeat(auto-fill,minmax(176px,1fr))] gap-3">
          <For each={entries()}>
            {(entry, index) => (
              <UploadCard
                entry={entry}
                busy={isBusy(entry.id)}
                onOpen={() => setViewing(index())}
                onToggle={() => void toggleReviewed(entry)}
                onDelete={() => void remove(entry)}
              />
            )}
          </For>
        </ul>
      </Show>
      <Show when={hasMore()}>
        <div class="flex justify-center">
          <Button disabled={loading()} onClick={() => void load(true)}>
            {t('settings.images.loadMore')}
          </Button>
        </div>
      </Show>
      <Show when={viewing() !== null}>
        <ImageViewer
          ids={entries().map((entry) => entry.id)}
          index={viewing() ?? 0}
          onIndex={setViewing}
          onClose={() => setViewing(null)}
          caption={(index) => <Show when={entries()[index]}>{(entry) => caption(entry())}</Show>}
          actions={(index) => (
            <Show when={entries()[index]}>
              {(entry) => (
                <>
                  <ReviewToggle
                    entry={entry()}
                    disabled={isBusy(entry().id)}
                    onToggle={() => void toggleReviewed(entry())}
                  />
                  <DeleteImageButton
                    class="dark-surface text-fg"
                    disabled={isBusy(entry().id)}
                    onDelete={() => void remove(entry())}
                  />
                </>
              )}
            </Show>
          )}
        />
      </Show>
    </div>
  );
}
