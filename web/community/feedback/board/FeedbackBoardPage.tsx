// The settings page "feedbackBoard": the staff's view of every bug report and suggestion. Active reports sit in
// one column per status and change status by drag and drop; finished ones are in the archive; one report at a
// time is triaged in the side drawer. The list reloads quietly whenever the service says the board changed.
import { createMemo, createSignal, For, onCleanup, onMount, Show } from 'solid-js';
import { confirmDialog } from '../../../foundation/feedback';
import {
  EmptyState,
  IconButton,
  PathIcon,
  SegmentedControl,
  Select,
  ToggleChip,
} from '../../../foundation/uiKit';
import { cx, fieldClass } from '../../../foundation/uiKit/styles';
import { useI18n } from '../../../i18n/I18nProvider';
import { feedbackCategories, feedbackPriorities, feedbackTitle } from '../feedbackVocabulary';
import { ArchiveList, type ArchiveStatus } from './ArchiveList';
import {
  activeStatuses,
  archiveStatuses,
  countOf,
  groupByStatus,
  noFilters,
  type BoardFilters,
} from './boardFilters';
import { BoardColumns } from './BoardColumns';
import { createBoardStore } from './boardStore';
import { ReportDrawer } from './ReportDrawer';

// Four cards in two columns, the board.
export const feedbackBoardIcon = 'M4 4h7v9H4zM13 4h7v5h-7zM13 11h7v9h-7zM4 15h7v5H4z';
const refreshIcon = 'M4 12a8 8 0 1 0 2.3-5.6M4 4v4h4';

type View = 'active' | 'archive';

export function FeedbackBoardPage() {
  const { t } = useI18n();
  const board = createBoardStore();
  const [view, setView] = createSignal<View>('active');
  const [archiveStatus, setArchiveStatus] = createSignal<ArchiveStatus>('done');
  const [filters, setFilters] = createSignal<BoardFilters>(noFilters);
  const [openId, setOpenId] = createSignal<string | null>(null);
  const groups = createMemo(() => groupByStatus(board.reports(), filters()));
  const filter = (changes: Partial<BoardFilters>) => setFilters((current) => ({ ...current, ...changes }));
  const openReport = () => {
    const id = openId();
    return id === null ? undefined : board.find(id);
  };

  onMount(() => {
    void board.load();
    const reload = () => void board.load(true);
    window.addEventListener('tolvo:feedback-board', reload);
    onCleanup(() => window.removeEventListener('tolvo:feedback-board', reload));
  });

  async function remove(id: string) {
    const report = board.find(id);
    if (!report) return;
    const confirmed = await confirmDialog({
      titleKey: 'feedback.board.deleteTitle',
      messageKey: 'feedback.board.deleteConfirm',
      params: { title: feedbackTitle(report) },
      confirmKey: 'common.delete',
      danger: true,
    });
    if (confirmed && (await board.remove(id)) && openId() === id) setOpenId(null);
  }

  return (
    <div data-page="feedbackBoard" class="space-y-4">
      <div class="flex flex-wrap items-center gap-2">
        <SegmentedControl
          label={t('feedback.board.view')}
          value={view()}
          onChange={setView}
          options={[
            {
              value: 'active',
              label: `${t('feedback.board.active')} · ${countOf(groups(), activeStatuses)}`,
            },
            {
              value: 'archive',
              label: `${t('feedback.board.archive')} · ${countOf(groups(), archiveStatuses)}`,
            },
          ]}
        />
        <input
          type="search"
          aria-label={t('feedback.board.search')}
          placeholder={t('feedback.board.search')}
          value={filters().search}
          onInput={(event) => filter({ search: event.currentTarget.value })}
          class={cx(fieldClass, 'min-w-40 flex-1')}
        />
        <IconButton
          title={t('settings.owner.reports.refresh')}
          disabled={board.loading()}
          onClick={() => void board.load()}
        >
          <PathIcon d={refreshIcon} class={cx('size-4', board.loading() && 'animate-spin')} />
        </IconButton>
      </div>
      <div class="flex flex-wrap items-center gap-2">
        <SegmentedControl
          size="sm"
          label={t('feedback.board.kind')}
          value={filters().kind}
          onChange={(kind) => filter({ kind })}
          options={[
            { value: 'all', label: t('feedback.board.kindAll') },
            { value: 'bug', label: t('settings.feedback.kindBug') },
            { value: 'suggestion', label: t('settings.feedback.kindSuggestion') },
          ]}
        />
        <Select
          aria-label={t('settings.owner.reports.categoryLabel')}
          value={filters().category}
          onChange={(category) => filter({ category })}
        >
          <option value="">{t('feedback.board.allAreas')}</option>
          <For each={feedbackCategories}>
            {(category) => <option value={category.id}>{t(category.label)}</option>}
          </For>
        </Select>
        <For each={feedbackPriorities}>
          {(priority) => (
            <ToggleChip
              label={t(priority.label)}
              active={filters().priority === priority.id}
              onClick={() => filter({ priority: filters().priority === priority.id ? '' : priority.id })}
            />
          )}
        </For>
      </div>
      <Show
        when={!(board.loading() && board.reports().length === 0)}
        fallback={<EmptyState dashed title={t('common.loading')} />}
      >
        <Show
          when={view() === 'active'}
          fallback={
            <ArchiveList
              groups={groups()}
              status={archiveStatus()}
              onStatus={setArchiveStatus}
              onOpen={setOpenId}
            />
          }
        >
          <BoardColumns
            groups={groups()}
            isBusy={board.isBusy}
            find={board.find}
            onOpen={setOpenId}
            onMove={(id, status) => void board.patch(id, { status })}
          />
        </Show>
      </Show>
      <Show when={openReport() !== undefined && openId()} keyed>
        {(id) => (
          <Show when={board.find(id)}>
            {(report) => (
              <ReportDrawer
                report={report()}
                reports={board.reports()}
                busy={board.isBusy(id)}
                onPatch={(patch) => void board.patch(id, patch)}
                onDelete={() => void remove(id)}
                onClose={() => setOpenId(null)}
              />
            )}
          </Show>
        )}
      </Show>
    </div>
  );
}
