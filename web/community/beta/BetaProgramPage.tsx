// The owner's beta applications, the settings page "betaProgram": the list by status with its counts, one
// review or delete at a time, and the pending count beside the page, kept with every change of the list.
import { createEffect, createSignal, For, onMount, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import { SegmentedControl } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { setPageCount } from '../../settings/pageCounters';
import { applicantName, BetaApplicationCard } from './BetaApplicationCard';
import { BetaPageHeader } from './betaPageKit';
import { readBetaApplication, type ApplicationStatus, type BetaApplication } from './betaProgramme';
import { readList } from './betaRecords';

// A flask with a tick, the owner's list of testers.
export const betaProgramIcon = 'M9 3h6M10 3v6l-5 9a2 2 0 0 0 2 3h10a2 2 0 0 0 2-3l-5-9V3M9 15l2 2 4-4';

const filters: ApplicationStatus[] = ['pending', 'approved', 'rejected'];

export function BetaProgramPage() {
  const { t } = useI18n();
  const [applications, setApplications] = createSignal<BetaApplication[]>([]);
  const [loading, setLoading] = createSignal(true);
  const [loaded, setLoaded] = createSignal(false);
  const [filter, setFilter] = createSignal<ApplicationStatus>('pending');
  const [panelFor, setPanelFor] = createSignal<string | null>(null);
  const [reason, setReason] = createSignal('');
  const [busy, setBusy] = createSignal(false);

  async function load() {
    setLoading(true);
    try {
      const answer = await apiClient.listBetaApplications();
      setApplications(readList(answer?.applications, readBetaApplication));
      setLoaded(true);
    } catch (error) {
      console.error('beta applications load failed', error);
      pushToast({ kind: 'error', key: 'common.error' });
    } finally {
      setLoading(false);
    }
  }
  onMount(() => void load());

  const countOf = (status: ApplicationStatus) =>
    applications().filter((application) => application.status === status).length;
  createEffect(() => {
    if (loaded()) setPageCount('betaApplications', countOf('pending'));
  });
  const shown = () => applications().filter((application) => application.status === filter());

  function togglePanel(userId: string) {
    if (panelFor() === userId) return setPanelFor(null);
    setReason('');
    setPanelFor(userId);
  }

  async function review(application: BetaApplication, status: 'approved' | 'rejected') {
    if (busy()) return;
    setBusy(true);
    const name = applicantName(application);
    const toastKey =
      status === 'approved'
        ? 'settings.betaProgram.approvedToast'
        : application.status === 'approved'
          ? 'settings.betaProgram.removedToast'
          : 'settings.betaProgram.rejectedToast';
    try {
      const given = status === 'rejected' ? reason().trim() || null : null;
      const answer = await apiClient.reviewBetaApplication(application.userId, status, given ?? undefined);
      const reviewed = readBetaApplication(answer?.application);
      setApplications((list) => list.map((kept) => (kept.userId === reviewed.userId ? reviewed : kept)));
      setPanelFor(null);
      pushToast({ kind: 'success', key: toastKey, params: { name } });
    } catch (error) {
      console.error('beta review failed', error);
      pushToast({ kind: 'error', key: 'settings.betaProgram.failed' });
    } finally {
      setBusy(false);
    }
  }

  async function remove(application: BetaApplication) {
    if (busy()) return;
    const confirmed = await confirmDialog({
      titleKey: 'settings.betaProgram.deleteTitle',
      messageKey: 'settings.betaProgram.deleteMessage',
      confirmKey: 'common.delete',
      params: { name: applicantName(application) },
      danger: true,
    });
    if (!confirmed || busy()) return;
    setBusy(true);
    try {
      await apiClient.deleteBetaApplication(application.userId);
      setApplications((list) => list.filter((kept) => kept.userId !== application.userId));
      if (panelFor() === application.userId) setPanelFor(null);
    } catch (error) {
      console.error('beta application delete failed', error);
      pushToast({ kind: 'error', key: 'settings.betaProgram.failed' });
    } finally {
      setBusy(false);
    }
  }

  return (
    <div data-page="betaProgram" data-setting-id="betaProgram.list" class="space-y-4">
      <BetaPageHeader
        title={t('settings.betaProgram.title')}
        count={loaded() ? applications().length : undefined}
        retryDisabled={loading()}
        onRetry={() => void load()}
      />
      <SegmentedControl
        label={t('settings.betaProgram.title')}
        options={filters.map((value) => ({
          value,
          label: `${t(`settings.betaProgram.filter.${value}`)} (${countOf(value)})`,
        }))}
        value={filter()}
        onChange={(value) => {
          setFilter(value);
          setPanelFor(null);
        }}
      />
      <Show
        when={shown().length > 0}
        fallback={
          <p class="text-sm text-fg-muted">
            {loading() && !loaded() ? t('common.loading') : t(`settings.betaProgram.empty.${filter()}`)}
          </p>
        }
      >
        <ul class="divide-y divide-fg/5">
          <For each={shown()}>
            {(application) => (
              <BetaApplicationCard
                application={application}
                busy={busy()}
                panelOpen={panelFor() === application.userId}
                reason={reason()}
                onReason={setReason}
                onTogglePanel={() => togglePanel(application.userId)}
                onApprove={() => void review(application, 'approved')}
                onReject={() => void review(application, 'rejected')}
                onDelete={() => void remove(application)}
              />
            )}
          </For>
        </ul>
      </Show>
    </div>
  );
}
