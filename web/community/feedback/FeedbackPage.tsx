// The settings page "feedback": the form that sends the team a bug report or a suggestion, and the member's own
// reports with their progress and replies, each editable for a short while after sending and removable at any time.
import { createSignal, For, onCleanup, onMount, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import { EmptyState, IconButton, PathIcon, SectionHeader } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { FeedbackForm } from './FeedbackForm';
import { editMinutesLeft, readFeedbackReport, type FeedbackReport } from './feedbackReport';
import { feedbackTitle } from './feedbackVocabulary';
import { OwnReport } from './OwnReport';
import { ReportEditForm } from './ReportEditForm';

// A speech bubble with an exclamation mark, the feedback page.
export const feedbackIcon = 'M4 5h16v11H8l-4 4zM12 8v4M12 14.5h.01';
const refreshIcon = 'M4 12a8 8 0 1 0 2.3-5.6M4 4v4h4';

const CLOCK_MS = 15_000;

export function FeedbackPage() {
  const { t } = useI18n();
  const [reports, setReports] = createSignal<FeedbackReport[]>([]);
  const [loading, setLoading] = createSignal(true);
  const [editing, setEditing] = createSignal<string | null>(null);
  const [now, setNow] = createSignal(Date.now());

  async function load() {
    setLoading(true);
    try {
      const answer = await apiClient.myFeedback();
      setReports(answer.reports.map(readFeedbackReport));
    } catch (error) {
      console.error('Failed to load the own reports', error);
    } finally {
      setLoading(false);
    }
  }

  onMount(() => {
    void load();
    const reload = () => void load();
    window.addEventListener('tolvo:feedback-updated', reload);
    const clock = setInterval(() => setNow(Date.now()), CLOCK_MS);
    onCleanup(() => {
      window.removeEventListener('tolvo:feedback-updated', reload);
      clearInterval(clock);
    });
  });

  const replace = (report: FeedbackReport) =>
    setReports((list) => list.map((other) => (other.id === report.id ? report : other)));

  async function remove(report: FeedbackReport) {
    const confirmed = await confirmDialog({
      titleKey: 'settings.feedback.removeTitle',
      messageKey: 'settings.feedback.removeMessage',
      params: { title: feedbackTitle(report) },
      confirmKey: 'settings.feedback.remove',
      danger: true,
    });
    if (!confirmed) return;
    try {
      await apiClient.deleteMyFeedback(report.id);
      setReports((list) => list.filter((other) => other.id !== report.id));
      if (editing() === report.id) setEditing(null);
      pushToast({ kind: 'success', key: 'settings.feedback.removed' });
    } catch (error) {
      console.error('Failed to remove the report', error);
      pushToast({ kind: 'error', key: 'settings.feedback.actionFailed' });
    }
  }

  return (
    <div data-page="feedback" class="space-y-6">
      <FeedbackForm onSent={(report) => setReports((list) => [report, ...list])} />
      <section class="space-y-3">
        <div class="flex items-center justify-between gap-3">
          <SectionHeader count={reports().length > 0 ? reports().length : undefined}>
            {t('settings.feedback.mineTitle')}
          </SectionHeader>
          <IconButton
            title={t('settings.feedback.mineRefresh')}
            disabled={loading()}
            onClick={() => void load()}
          >
            <PathIcon d={refreshIcon} class="size-4" />
          </IconButton>
        </div>
        <p class="text-sm text-fg-muted">{t('settings.feedback.mineDesc')}</p>
        <p class="text-xs text-fg-muted">{t('settings.feedback.mineEditDesc')}</p>
        <Show
          when={reports().length > 0}
          fallback={
            <Show when={!loading()} fallback={<p class="text-sm text-fg-muted">{t('common.loading')}</p>}>
              <EmptyState
                dashed
                title={t('settings.feedback.mineEmpty')}
                hint={t('settings.feedback.mineEmptyHint')}
              />
            </Show>
          }
        >
          <ul class="space-y-3">
            <For each={reports()}>
              {(report) => {
                const minutesLeft = () => editMinutesLeft(report.editableUntil, now());
                return (
                  <li data-report={report.id} class="rounded-xl border border-fg/10 p-4">
                    <Show
                      when={editing() === report.id}
                      fallback={
                        <OwnReport
                          report={report}
                          minutesLeft={minutesLeft()}
                          onEdit={() => setEditing(report.id)}
                          onRemove={() => void remove(report)}
                        />
                      }
                    >
                      <ReportEditForm
                        report={report}
                        minutesLeft={minutesLeft()}
                        onSaved={(saved) => {
                          replace(saved);
                          setEditing(null);
                        }}
                        onClose={() => setEditing(null)}
                        onRemove={() => void remove(report)}
                      />
                    </Show>
                  </li>
                );
              }}
            </For>
          </ul>
        </Show>
      </section>
    </div>
  );
}
