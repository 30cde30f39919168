// The owner's settings page "banners": the testers' banners waiting for review or already up, approved,
// rejected or taken down one at a time. Only the newest load may change the page, and the counter beside the
// page follows the pending count.
import { createSignal, For, onCleanup, onMount, Show } from 'solid-js';
import { forgetUploadImage } from '../../channels/profile/imageCache';
import { apiClient } from '../../foundation/api/apiClient';
import { ApiError } from '../../foundation/api/errors';
import { pushToast } from '../../foundation/feedback';
import { Card, EmptyState, IconButton, PathIcon, SegmentedControl } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { setPageCount } from '../../settings/pageCounters';
import { readBannerEntries, type BannerEntry, type BannerFilter } from './bannerEntry';
import { BannerReviewCard } from './BannerReviewCard';

// A picture with a tick, the banner review page.
export const bannersIcon = 'M3 5h18v10H3zM7 19l3 2 5-5M3 12l5-4 4 3 3-2 6 4';
const retryIcon = 'M4 12a8 8 0 1 0 2.3-5.6M4 4v4h4';

type Decision = 'approve' | 'reject';

export function BannersReviewPage() {
  const { t } = useI18n();
  const [filter, setFilter] = createSignal<BannerFilter>('pending');
  const [banners, setBanners] = createSignal<BannerEntry[]>([]);
  const [pending, setPending] = createSignal(0);
  const [loading, setLoading] = createSignal(true);
  const [reviewing, setReviewing] = createSignal<string | null>(null);
  const [panelFor, setPanelFor] = createSignal<string | null>(null);
  const [reason, setReason] = createSignal('');
  let loads = 0;

  const setPendingCount = (count: number) => {
    setPending(count);
    setPageCount('banners', count);
  };

  async function load() {
    const mine = ++loads;
    setLoading(true);
    try {
      const answer = await apiClient.listBanners(filter());
      if (mine !== loads) return;
      setBanners(readBannerEntries(answer?.banners));
      const count = answer?.pending;
      if (typeof count === 'number' && Number.isFinite(count)) setPendingCount(Math.max(0, count));
    } catch (error) {
      if (mine !== loads) return;
      console.error('banner list failed', error);
      pushToast({ kind: 'error', key: 'common.error' });
    } finally {
      if (mine === loads) setLoading(false);
    }
  }

  onMount(() => {
    void load();
    const onReview = () => {
      if (reviewing() === null) void load();
    };
    window.addEventListener('tolvo:banner-review', onReview);
    onCleanup(() => window.removeEventListener('tolvo:banner-review', onReview));
  });

  const chooseFilter = (next: BannerFilter) => {
    setPanelFor(null);
    setFilter(next);
    void load();
  };

  const togglePanel = (id: string) => {
    if (panelFor() === id) return setPanelFor(null);
    setReason('');
    setPanelFor(id);
  };

  function doneToast(entry: BannerEntry, decision: Decision) {
    const key =
      decision === 'approve'
        ? 'settings.banners.approvedToast'
        : filter() === 'approved'
          ? 'settings.banners.removedToast'
          : 'settings.banners.rejectedToast';
    pushToast({ kind: 'success', key, params: { name: entry.userName } });
  }

  async function review(entry: BannerEntry, decision: Decision) {
    if (reviewing() !== null) return;
    setReviewing(entry.id);
    const written = reason().trim();
    try {
      await apiClient.reviewBanner(
        entry.id,
        decision,
        decision === 'reject' && written ? written : undefined,
      );
      setBanners(banners().filter((each) => each.id !== entry.id));
      if (filter() === 'pending') setPendingCount(Math.max(0, pending() - 1));
      if (decision === 'reject') forgetUploadImage(entry.id);
      else if (entry.currentId) forgetUploadImage(entry.currentId);
      setPanelFor(null);
      doneToast(entry, decision);
    } catch (error) {
      console.error('banner review failed', error);
      if (error instanceof ApiError && error.status === 409) {
        pushToast({ kind: 'error', key: 'settings.banners.changed' });
        void load();
      } else pushToast({ kind: 'error', key: 'common.error' });
    } finally {
      setReviewing(null);
    }
  }

  const emptyKey = () =>
    loading()
      ? 'common.loading'
      : filter() === 'pending'
        ? 'settings.banners.empty.pending'
        : 'settings.banners.empty.approved';

  return (
    <div data-page="banners" data-setting-id="banners.list" class="space-y-4">
      <div class="flex items-center gap-2">
        <h2 class="text-base font-semibold text-fg">{t('settings.banners.title')}</h2>
        <span data-pending-count class="text-sm tabular-nums text-fg-muted">
          {pending()}
        </span>
      </div>
      <p class="text-sm text-fg-muted">{t('settings.banners.desc')}</p>
      <div class="flex items-center gap-2">
        <SegmentedControl
          label={t('settings.banners.title')}
          value={filter()}
          onChange={chooseFilter}
          options={[
            { value: 'pending', label: `${t('settings.banners.filter.pending')} (${pending()})` },
            { value: 'approved', label: t('settings.banners.filter.approved') },
          ]}
        />
        <IconButton title={t('common.retry')} disabled={loading()} onClick={() => void load()}>
          <PathIcon d={retryIcon} class={cx('size-4', loading() && 'animate-spin')} />
        </IconButton>
      </div>
      <Card class="px-5 py-2">
        <Show when={banners().length > 0} fallback={<EmptyState title={t(emptyKey())} />}>
          <div class="divide-y divide-fg/10">
            <For each={banners()}>
              {(entry) => (
                <BannerReviewCard
                  entry={entry}
                  filter={filter()}
                  reviewing={reviewing() === entry.id}
                  busy={reviewing() !== null}
                  panelOpen={panelFor() === entry.id}
                  reason={reason()}
                  onReason={setReason}
                  onTogglePanel={() => togglePanel(entry.id)}
                  onApprove={() => void review(entry, 'approve')}
                  onRemove={() => void review(entry, 'reject')}
                />
              )}
            </For>
          </div>
        </Show>
      </Card>
    </div>
  );
}
