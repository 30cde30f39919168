// The board's archive: the finished reports of one status ("done", "won't do" or "duplicate") as rows.
import { For, Show } from 'solid-js';
import { EmptyState, SegmentedControl } from '../../../foundation/uiKit';
import { useI18n } from '../../../i18n/I18nProvider';
import { shortDateTime } from '../../dates';
import type { FeedbackReport } from '../feedbackReport';
import { CategoryChip, EditedMark, KindIcon } from '../FeedbackChips';
import { feedbackTitle, statusLook } from '../feedbackVocabulary';
import { archiveStatuses } from './boardFilters';

export type ArchiveStatus = (typeof archiveStatuses)[number];

export function ArchiveList(props: {
  groups: Map<string, FeedbackReport[]>;
  status: ArchiveStatus;
  onStatus: (status: ArchiveStatus) => void;
  onOpen: (id: string) => void;
}) {
  const { t, locale } = useI18n();
  const rows = () => props.groups.get(props.status) ?? [];
  return (
    <div class="space-y-3">
      <SegmentedControl
        size="sm"
        label={t('feedback.board.archive')}
        value={props.status}
        onChange={props.onStatus}
        options={archiveStatuses.map((status) => ({
          value: status,
          label: `${t(statusLook(status).label)} · ${props.groups.get(status)?.length ?? 0}`,
        }))}
      />
      <Show
        when={rows().length > 0}
        fallback={<EmptyState dashed title={t('feedback.board.archiveEmpty')} />}
      >
        <ul class="divide-y divide-fg/10 rounded-xl border border-fg/10">
          <For each={rows()}>
            {(report) => (
              <li>
                <button
                  type="button"
                  data-archive-row={report.id}
                  onClick={() => props.onOpen(report.id)}
                  class="flex w-full items-center gap-2 px-3 py-2 text-left text-sm hover:bg-fg/5"
                >
                  <KindIcon kind={report.kind} />
                  <span class="min-w-0 flex-1">
                    <span class="block truncate font-medium text-fg">{feedbackTitle(report)}</span>
                    <span class="block text-xs text-fg-muted">
                      {report.authorName}
                      {' · '}
                      {shortDateTime(report.statusChangedAt ?? report.updatedAt, locale())}
                      <EditedMark editedAt={report.editedAt} />
                    </span>
                  </span>
                  <Show when={report.category}>{(category) => <CategoryChip category={category()} />}</Show>
                </button>
              </li>
            )}
          </For>
        </ul>
      </Show>
    </div>
  );
}
