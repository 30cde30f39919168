// One report on the staff board: the priority stripe and label, the kind and title, its category, reply and
// screenshot marks, and who sent it when. The floating copy under the pointer while dragging is the same card.
import { Show } from 'solid-js';
import { PathIcon } from '../../../foundation/uiKit';
import { cx } from '../../../foundation/uiKit/styles';
import { useI18n } from '../../../i18n/I18nProvider';
import { relativeAge } from '../../dates';
import { imageIcon } from '../../uploads/StoredImage';
import type { FeedbackReport } from '../feedbackReport';
import { CategoryChip, EditedMark, KindIcon } from '../FeedbackChips';
import { feedbackTitle, priorityLook } from '../feedbackVocabulary';

export const replyIcon = 'M10 9V5l-7 7 7 7v-4.1c5 0 8.5 1.6 11 5.1-1-5-4-10-11-11z';

const stripeColours: Record<string, string> = {
  critical: 'bg-red-500',
  high: 'bg-orange-500',
  low: 'bg-neutral-400',
};

/** The priority a card marks: one that is set and not "normal". */
export const markedPriority = (report: FeedbackReport) => {
  const shown = priorityLook(report.priority);
  return report.priority !== null && shown.id !== 'normal' ? shown : null;
};

export function BoardCard(props: { report: FeedbackReport; busy?: boolean; class?: string }) {
  const { t, locale } = useI18n();
  const count = () => props.report.attachments.length;
  return (
    <div
      class={cx(
        'relative overflow-hidden rounded-lg border border-fg/10 bg-raised p-2.5 pl-3.5 text-left text-sm shadow-sm',
        props.busy && 'opacity-50',
        props.class,
      )}
    >
      <Show when={markedPriority(props.report)}>
        {(priority) => (
          <>
            <span
              data-priority-stripe={priority().id}
              class={cx('absolute inset-y-0 left-0 w-1', stripeColours[priority().id])}
            />
            <span
              class={cx('mb-1 inline-block rounded px-1.5 text-[0.625rem] font-semibold', priority().chip)}
            >
              {t(priority().label)}
            </span>
          </>
        )}
      </Show>
      <div class="flex items-start gap-1.5">
        <KindIcon kind={props.report.kind} class="mt-0.5" />
        <span data-card-title class="line-clamp-2 font-medium text-fg">
          {feedbackTitle(props.report)}
        </span>
      </div>
      <div class="mt-1.5 flex flex-wrap items-center gap-1.5 text-fg-muted">
        <Show when={props.report.category}>{(category) => <CategoryChip category={category()} />}</Show>
        <Show when={props.report.reply}>
          <span role="img" title={t('feedback.board.replied')} aria-label={t('feedback.board.replied')}>
            <PathIcon d={replyIcon} class="size-3.5" />
          </span>
        </Show>
        <Show when={count() > 0}>
          <span
            title={t('feedback.board.images', { n: count() })}
            class="inline-flex items-center gap-0.5 text-xs"
          >
            <PathIcon d={imageIcon} class="size-3.5" />
            {count()}
          </span>
        </Show>
      </div>
      <div class="mt-1 text-xs text-fg-muted">
        {props.report.authorName}
        {' · '}
        {relativeAge(props.report.createdAt, locale())}
        <EditedMark editedAt={props.report.editedAt} />
      </div>
    </div>
  );
}
