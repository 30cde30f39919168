// The side drawer in which the staff triage one report: title, status, duplicate link, category, priority,
// internal note and the public reply. It shows the board's live entry, so a patch or a reload updates it in
// place; its fields start from the report's values when it opens.
import { createSignal, For, onCleanup, Show, untrack } from 'solid-js';
import { Portal } from 'solid-js/web';
import { pendingConfirm } from '../../../foundation/feedback/confirm';
import {
  Button,
  IconButton,
  PathIcon,
  SecondaryButton,
  Select,
  TextArea,
  TextInput,
  ToggleChip,
} from '../../../foundation/uiKit';
import { useI18n } from '../../../i18n/I18nProvider';
import { focusGpsEditor } from '../../../map/editor/screen/focusGpsEditor';
import { OPEN_SETTINGS_EVENT } from '../../../foundation/openSettings';
import { shortDateTime } from '../../dates';
import { AttachmentStrip } from '../../uploads/AttachmentStrip';
import { openViewerCount } from '../../uploads/openViewers';
import type { FeedbackReport } from '../feedbackReport';
import { KindIcon, StatusChip } from '../FeedbackChips';
import { FeedbackProgress } from '../FeedbackProgress';
import {
  feedbackCategories,
  feedbackPriorities,
  feedbackTitle,
  MESSAGE_MAX,
  platformLine,
  priorityLook,
  statusLook,
  TITLE_MAX,
} from '../feedbackVocabulary';
import { deleteIcon } from '../OwnReport';
import type { ReportPatch } from './boardStore';

const closeIcon = 'M6 6l12 12M18 6L6 18';
const pinIcon = 'M12 21s-6-5.5-6-11a6 6 0 0 1 12 0c0 5.5-6 11-6 11zM12 8v4';

/** The stored text as the drawer compares an edit with it: missing is empty. */
const stored = (text: string | null) => text ?? '';
/** An edit as it is sent: trimmed, empty as null. */
const sent = (text: string) => text.trim() || null;

export function ReportDrawer(props: {
  report: FeedbackReport;
  /** Every report, for the duplicate link. */
  reports: readonly FeedbackReport[];
  busy: boolean;
  onPatch: (patch: ReportPatch) => void;
  onDelete: () => void;
  onClose: () => void;
}) {
  const { t, locale } = useI18n();
  const [title, setTitle] = createSignal(untrack(() => stored(props.report.title)));
  const [note, setNote] = createSignal(untrack(() => stored(props.report.ownerNote)));
  const [reply, setReply] = createSignal(untrack(() => stored(props.report.reply)));

  // Escape closes the drawer unless a question or the image viewer is open; an Escape a dialog already used
  // (marked by it) is theirs. Closing marks it too, so the settings window stays.
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Escape' || event.defaultPrevented || pendingConfirm() || openViewerCount() > 0) return;
    event.preventDefault();
    props.onClose();
  };
  document.addEventListener('keydown', onKeyDown, true);
  onCleanup(() => document.removeEventListener('keydown', onKeyDown, true));

  const commitTitle = () => {
    const text = title().trim();
    if (text !== stored(props.report.title).trim()) props.onPatch({ title: sent(text) });
  };
  const commitNote = () => {
    if (note().trim() !== stored(props.report.ownerNote)) props.onPatch({ ownerNote: sent(note()) });
  };
  const replyChanged = () => reply().trim() !== '' && reply().trim() !== stored(props.report.reply);
  const closedAs = (status: 'wont_do' | 'duplicate') =>
    props.onPatch({ status: statusLook(props.report.status).id === status ? 'open' : status });
  const duplicateChoices = () =>
    props.reports.filter((other) => other.id !== props.report.id && other.status !== 'duplicate');
  const showSpot = (x: number, y: number) => {
    focusGpsEditor(x, y);
    window.dispatchEvent(new CustomEvent(OPEN_SETTINGS_EVENT, { detail: { tab: 'GPS' } }));
  };
  const kindLabel = () =>
    t(props.report.kind === 'bug' ? 'settings.feedback.kindBug' : 'settings.feedback.kindSuggestion');

  return (
    <Portal>
      <div
        class="app-portal fixed inset-0 z-[110] flex justify-end bg-black/40"
        onClick={(event) => {
          if (event.target === event.currentTarget) props.onClose();
        }}
      >
        <aside
          role="dialog"
          aria-label={feedbackTitle(props.report)}
          data-report-drawer={props.report.id}
          class="flex h-full w-full max-w-md flex-col overflow-y-auto bg-raised text-fg shadow-2xl"
        >
          <header class="flex items-center gap-2 border-b border-fg/10 px-4 py-3">
            <KindIcon kind={props.report.kind} />
            <span class="text-sm font-semibold">{kindLabel()}</span>
            <IconButton
              danger
              class="ml-auto"
              title={t('common.delete')}
              disabled={props.busy}
              onClick={() => props.onDelete()}
            >
              <PathIcon d={deleteIcon} class="size-4" />
            </IconButton>
            <IconButton title={t('common.close')} onClick={() => props.onClose()}>
              <PathIcon d={closeIcon} class="size-4" />
            </IconButton>
          </header>
          <div class="flex-1 space-y-4 p-4">
            <TextInput
              label={t('feedback.board.title')}
              value={title()}
              maxLength={TITLE_MAX}
              placeholder={feedbackTitle(props.report)}
              onInput={setTitle}
              onChange={commitTitle}
              onKeyDown={(event) => {
                if (event.key === 'Enter') commitTitle();
              }}
            />
            <div class="flex flex-wrap items-center gap-2">
              <FeedbackProgress
                status={props.report.status}
                disabled={props.busy}
                onSelect={(status) => props.onPatch({ status })}
              />
              <For each={['wont_do', 'duplicate'] as const}>
                {(status) => (
                  <ToggleChip
                    label={t(statusLook(status).label)}
                    active={statusLook(props.report.status).id === status}
                    onClick={() => closedAs(status)}
                  />
                )}
              </For>
            </div>
            <Show when={props.report.status === 'duplicate'}>
              <Select
                label={t('feedback.board.duplicateOf')}
                value={props.report.duplicateOf ?? ''}
                disabled={props.busy}
                onChange={(id) => props.onPatch({ duplicateOf: id || null })}
              >
                <option value="">{t('feedback.board.duplicateNone')}</option>
                <For each={duplicateChoices()}>
                  {(other) => <option value={other.id}>{feedbackTitle(other)}</option>}
                </For>
              </Select>
            </Show>
            <p class="select-text whitespace-pre-wrap text-sm text-fg">{props.report.message}</p>
            <AttachmentStrip items={props.report.attachments} size="md" />
            <Show when={props.report.location}>
              {(spot) => (
                <SecondaryButton onClick={() => showSpot(spot().x, spot().y)}>
                  <PathIcon d={pinIcon} class="size-4" />
                  {t('feedback.board.openSpot')} ({Math.round(spot().x)}, {Math.round(spot().y)})
                </SecondaryButton>
              )}
            </Show>
            <div class="space-y-0.5 text-xs text-fg-muted">
              <p>
                {props.report.authorName}
                {' · '}
                {shortDateTime(props.report.createdAt, locale())}
              </p>
              <Show when={props.report.editedAt}>
                {(at) => <p>{t('settings.feedback.editedAt', { date: shortDateTime(at(), locale()) })}</p>}
              </Show>
              <Show when={platformLine(props.report)}>{(line) => <p class="font-mono">{line()}</p>}</Show>
            </div>
            <div class="grid grid-cols-2 gap-3">
              <Select
                label={t('settings.owner.reports.categoryLabel')}
                value={props.report.category ?? ''}
                disabled={props.busy}
                onChange={(category) => props.onPatch({ category: category || null })}
              >
                <option value="">{t('settings.owner.reports.categoryNone')}</option>
                <For each={feedbackCategories}>
                  {(category) => <option value={category.id}>{t(category.label)}</option>}
                </For>
              </Select>
              <Select
                label={t('feedback.board.priority')}
                value={priorityLook(props.report.priority).id}
                disabled={props.busy}
                onChange={(priority) => props.onPatch({ priority })}
              >
                <For each={feedbackPriorities}>
                  {(priority) => <option value={priority.id}>{t(priority.label)}</option>}
                </For>
              </Select>
            </div>
            <TextArea
              label={t('feedback.board.note')}
              hint={t('feedback.board.noteHint')}
              rows={3}
              maxLength={MESSAGE_MAX}
              value={note()}
              onInput={setNote}
              onChange={commitNote}
            />
            <div class="space-y-2">
              <TextArea
                label={t('feedback.board.reply')}
                hint={t('feedback.board.replyHint')}
                rows={3}
                maxLength={MESSAGE_MAX}
                value={reply()}
                onInput={setReply}
              />
              <div class="flex gap-2">
                <Button
                  disabled={props.busy || !replyChanged()}
                  onClick={() => props.onPatch({ reply: reply().trim() })}
                >
                  {t(props.report.reply ? 'feedback.board.replyUpdate' : 'feedback.board.replySend')}
                </Button>
                <Show when={props.report.reply}>
                  <SecondaryButton
                    disabled={props.busy}
                    onClick={() => {
                      setReply('');
                      props.onPatch({ reply: null });
                    }}
                  >
                    {t('feedback.board.replyClear')}
                  </SecondaryButton>
                </Show>
              </div>
            </div>
          </div>
          <footer class="flex items-center gap-2 border-t border-fg/10 px-4 py-3 text-xs text-fg-muted">
            <StatusChip status={props.report.status} />
            <Show when={props.report.statusChangedAt}>
              {(at) => <span>{t('feedback.board.since', { date: shortDateTime(at(), locale()) })}</span>}
            </Show>
          </footer>
        </aside>
      </div>
    </Portal>
  );
}
