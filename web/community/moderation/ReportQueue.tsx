// The queue of reported chat messages and members, open or closed. Both lists of the filter load together;
// each load takes a number and only the newest may show its answer, so a slow answer never replaces the list
// of a later filter. A report runs one action at a time.
import { createSignal, For, Match, onCleanup, onMount, Show, Switch } from 'solid-js';
import { removeChatMessage } from '../../channels/moderation/moderationActions';
import { useChannels } from '../../channels/ChannelProvider';
import { apiClient } from '../../foundation/api/apiClient';
import { pushToast } from '../../foundation/feedback';
import { EmptyState, IconButton, PathIcon, TabButton } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { useTheme } from '../../preferences/ThemeProvider';
import { MessageReportCard, UserReportCard, type ReportAction } from './ReportCards';
import {
  mergeReports,
  readMessageReports,
  readUserReports,
  reportKey,
  roomLabel,
  type MessageReport,
  type Report,
  type ReportFilter,
  type ReportStatus,
} from './reportRecords';

/** Sent by the realtime store when the service says the reports changed. */
const REPORTS_CHANGED = 'tolvo:reports-changed';

const refreshIcon = 'M20 11a8 8 0 0 0-14.7-4.3L4 8M4 4v4h4M4 13a8 8 0 0 0 14.7 4.3L20 16M20 20v-4h-4';
const listId = 'report-queue-list';

export function ReportQueue() {
  const { t } = useI18n();
  const theme = useTheme();
  const channels = useChannels();
  const [filter, setFilter] = createSignal<ReportFilter>('open');
  const [reports, setReports] = createSignal<Report[]>([]);
  const [loading, setLoading] = createSignal(false);
  const [running, setRunning] = createSignal<ReadonlySet<string>>(new Set());
  let newestLoad = 0;

  async function load() {
    const number = ++newestLoad;
    const shown = filter();
    setLoading(true);
    try {
      const [messages, users] = await Promise.all([
        apiClient.listMessageReports(shown),
        apiClient.listUserReports(shown),
      ]);
      if (number === newestLoad)
        setReports(mergeReports(readMessageReports(messages), readUserReports(users)));
    } catch (error) {
      if (number !== newestLoad) return;
      console.error('Failed to load reports', error);
      pushToast({ kind: 'error', key: 'common.error' });
    } finally {
      if (number === newestLoad) setLoading(false);
    }
  }

  onMount(() => {
    void load();
    window.addEventListener(REPORTS_CHANGED, load);
    onCleanup(() => window.removeEventListener(REPORTS_CHANGED, load));
  });

  const showFilter = (next: ReportFilter) => {
    if (next === filter()) return;
    setFilter(next);
    setReports([]);
    void load();
  };

  const channelName = (id: string) => {
    const found = channels.channels().find((item) => item.type === 'channel' && item.id === id);
    return found?.type === 'channel' ? found.name : undefined;
  };

  const mark = (key: string, on: boolean) =>
    setRunning((keys) => {
      const next = new Set(keys);
      if (on) next.add(key);
      else next.delete(key);
      return next;
    });

  async function removeMessage(report: MessageReport) {
    if (!(await removeChatMessage(report.messageId, { volume: theme.cueVolume() / 100 }))) return;
    const ofMessage = (entry: Report) => entry.kind === 'message' && entry.messageId === report.messageId;
    setReports((list) =>
      filter() === 'open'
        ? list.filter((entry) => !ofMessage(entry))
        : list.map((entry) => (ofMessage(entry) ? { ...entry, status: 'removed' } : entry)),
    );
  }

  async function setStatus(report: Report, status: ReportStatus) {
    try {
      if (report.kind === 'message') await apiClient.updateMessageReport(report.id, status);
      else await apiClient.updateUserReport(report.id, status);
    } catch (error) {
      console.error(
        report.kind === 'message' ? 'Failed to update message report' : 'Failed to update user report',
        error,
      );
      pushToast({ kind: 'error', key: 'common.error' });
      return;
    }
    setReports((list) => list.filter((entry) => reportKey(entry) !== reportKey(report)));
  }

  const statusOf: Record<Exclude<ReportAction, 'remove'>, ReportStatus> = {
    dismiss: 'dismissed',
    resolve: 'resolved',
    reopen: 'open',
  };

  async function act(report: Report, action: ReportAction) {
    const key = reportKey(report);
    if (running().has(key)) return;
    mark(key, true);
    try {
      if (action === 'remove' && report.kind === 'message') await removeMessage(report);
      else if (action !== 'remove') await setStatus(report, statusOf[action]);
    } finally {
      mark(key, false);
    }
  }

  return (
    <div class="space-y-4">
      <div class="flex items-start gap-3">
        <div class="min-w-0 flex-1">
          <h3 class="text-base font-semibold text-fg">{t('reports.title')}</h3>
          <p class="text-sm text-fg-muted">{t('reports.desc')}</p>
        </div>
        <IconButton title={t('reports.refresh')} disabled={loading()} onClick={() => void load()}>
          <PathIcon d={refreshIcon} class={cx('size-4', loading() && 'animate-spin')} />
        </IconButton>
      </div>
      <div role="tablist" class="flex border-b border-fg/10">
        <TabButton
          label={t('reports.filterOpen')}
          active={filter() === 'open'}
          controls={listId}
          onClick={() => showFilter('open')}
        />
        <TabButton
          label={t('reports.filterClosed')}
          active={filter() === 'closed'}
          controls={listId}
          onClick={() => showFilter('closed')}
        />
      </div>
      <Show
        when={reports().length > 0}
        fallback={
          <Switch>
            <Match when={loading()}>
              <p class="text-sm text-fg-muted">{t('common.loading')}</p>
            </Match>
            <Match when={filter() === 'open'}>
              <EmptyState dashed title={t('reports.empty')} hint={t('reports.emptyHint')} />
            </Match>
            <Match when={filter() === 'closed'}>
              <EmptyState dashed title={t('reports.emptyClosed')} />
            </Match>
          </Switch>
        }
      >
        <ul id={listId} role="tabpanel" class="space-y-3">
          <For each={reports()}>
            {(report) => {
              const busy = () => running().has(reportKey(report));
              const onAction = (action: ReportAction) => void act(report, action);
              return report.kind === 'message' ? (
                <MessageReportCard
                  report={report}
                  room={roomLabel(report.room, channelName)}
                  busy={busy()}
                  onAction={onAction}
                />
              ) : (
                <UserReportCard report={report} busy={busy()} onAction={onAction} />
              );
            }}
          </For>
        </ul>
      </Show>
    </div>
  );
}
