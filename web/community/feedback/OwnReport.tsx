// One of the member's own reports: what was sent, its progress and the team's reply, with the edit button while
// its edit window lasts and the remove button where the view offers them (the phone's list is read-only).
import { Show } from 'solid-js';
import { IconButton, PathIcon } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { shortDateTime } from '../dates';
import { AttachmentStrip } from '../uploads/AttachmentStrip';
import type { FeedbackReport } from './feedbackReport';
import { CategoryChip, EditedMark, KindIcon } from './FeedbackChips';
import { FeedbackProgress } from './FeedbackProgress';
import { feedbackTitle } from './feedbackVocabulary';

const editIcon = 'M4 20h4L19 9l-4-4L4 16zM13.5 6.5l4 4';
export const deleteIcon = 'M5 7h14M10 7V4h4v3M7 7l1 13h8l1-13';

export function OwnReport(props: {
  report: FeedbackReport;
  minutesLeft?: number;
  onEdit?: () => void;
  onRemove?: () => void;
}) {
  const { t, locale } = useI18n();
  const hasOwnTitle = () => (props.report.title?.trim() ?? '') !== '';
  return (
    <div class="space-y-3">
      <div class="flex items-start gap-2">
        <KindIcon kind={props.report.kind} class="mt-0.5" />
        <div class="min-w-0 flex-1">
          <div class="flex flex-wrap items-center gap-2">
            <span class="font-medium text-fg">{feedbackTitle(props.report)}</span>
            <Show when={props.report.category}>{(category) => <CategoryChip category={category()} />}</Show>
          </div>
          <div class="text-xs text-fg-muted">
            {shortDateTime(props.report.createdAt, locale())}
            <EditedMark editedAt={props.report.editedAt} />
          </div>
        </div>
        <Show when={(props.minutesLeft ?? 0) > 0 && props.onEdit}>
          {(edit) => (
            <IconButton
              title={t('settings.feedback.editFor', { min: props.minutesLeft ?? 0 })}
              onClick={() => edit()()}
            >
              <PathIcon d={editIcon} class="size-4" />
            </IconButton>
          )}
        </Show>
        <Show when={props.onRemove}>
          {(remove) => (
            <IconButton danger title={t('settings.feedback.removeHint')} onClick={() => remove()()}>
              <PathIcon d={deleteIcon} class="size-4" />
            </IconButton>
          )}
        </Show>
      </div>
      <Show when={hasOwnTitle()}>
        <p class="line-clamp-3 whitespace-pre-line text-sm text-fg-muted">{props.report.message}</p>
      </Show>
      <AttachmentStrip items={props.report.attachments} />
      <FeedbackProgress status={props.report.status} />
      <Show when={props.report.reply}>
        {(reply) => (
          <div class="rounded-lg border border-sky-500/30 bg-sky-500/10 p-3">
            <p class="text-xs font-semibold text-link">{t('settings.feedback.ownerReply')}</p>
            <p class="mt-1 whitespace-pre-line text-sm text-fg">{reply()}</p>
          </div>
        )}
      </Show>
    </div>
  );
}
