// The small pieces every feedback screen shows: the kind's icon, the status chip and the category chip.
import { Show } from 'solid-js';
import { PathIcon } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { categoryLook, statusLook, type FeedbackKind } from './feedbackVocabulary';

const bugIcon =
  'M9 7a3 3 0 0 1 6 0M8 9h8v6a4 4 0 0 1-8 0zM4 11h4M16 11h4M5 17l3-1.5M19 17l-3-1.5M6 6l2.5 2M18 6l-2.5 2';
const bulbIcon =
  'M9 18h6M10 21h4M12 3a6 6 0 0 0-3.5 10.9c.6.5 1 1.2 1 2.1h5c0-.9.4-1.6 1-2.1A6 6 0 0 0 12 3z';

export function KindIcon(props: { kind: FeedbackKind; class?: string }) {
  const { t } = useI18n();
  const label = () =>
    t(props.kind === 'bug' ? 'settings.feedback.kindBug' : 'settings.feedback.kindSuggestion');
  return (
    <span
      role="img"
      title={label()}
      aria-label={label()}
      class={cx('inline-flex', props.kind === 'bug' ? 'text-danger' : 'text-warn', props.class)}
    >
      <PathIcon d={props.kind === 'bug' ? bugIcon : bulbIcon} class="size-4" />
    </span>
  );
}

export function StatusChip(props: { status: string }) {
  const { t } = useI18n();
  const shown = () => statusLook(props.status);
  return (
    <span
      data-status-chip={shown().id}
      class={cx(
        'inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-[0.6875rem] font-semibold',
        shown().chip,
      )}
    >
      <PathIcon d={shown().icon} class="size-3" />
      {t(shown().label)}
    </span>
  );
}

export function CategoryChip(props: { category: string }) {
  const { t } = useI18n();
  return (
    <Show when={categoryLook(props.category)}>
      {(shown) => (
        <span class="inline-flex items-center gap-1 rounded-full bg-fg/10 px-2 py-0.5 text-[0.6875rem] text-fg-muted">
          <PathIcon d={shown().icon} class="size-3" />
          {t(shown().label)}
        </span>
      )}
    </Show>
  );
}

/** " · edited" after a report's date, when the reporter has edited it. */
export function EditedMark(props: { editedAt: string | null }) {
  const { t } = useI18n();
  return (
    <Show when={props.editedAt}>
      {' · '}
      {t('settings.feedback.edited')}
    </Show>
  );
}
