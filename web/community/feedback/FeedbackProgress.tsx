// A report's way through the workflow as five steps from "New" to "Done": the steps reached are filled in their
// status colour, the current one ringed. A report closed as "won't do" or "duplicate" shows its chip instead. With
// `onSelect` each step is a button that chooses its status.
import { For, Show } from 'solid-js';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { StatusChip } from './FeedbackChips';
import { progressSteps, statusLook } from './feedbackVocabulary';

export function FeedbackProgress(props: {
  status: string;
  onSelect?: (status: string) => void;
  disabled?: boolean;
}) {
  const { t } = useI18n();
  const reached = () => progressSteps.indexOf(statusLook(props.status).id as (typeof progressSteps)[number]);
  return (
    <Show when={reached() >= 0} fallback={<StatusChip status={props.status} />}>
      <ol aria-label={t('feedback.progress')} class="flex items-center">
        <For each={progressSteps}>
          {(step, index) => {
            const stepLook = statusLook(step);
            const isReached = () => index() <= reached();
            const isCurrent = () => index() === reached();
            const dot = () =>
              cx(
                'block size-3 rounded-full',
                isReached() ? stepLook.fill : 'bg-fg/15',
                isCurrent() && cx('ring-4', stepLook.ring),
              );
            return (
              <li
                class="flex items-center"
                data-step={step}
                data-reached={isReached() ? '' : undefined}
                aria-current={isCurrent() ? 'step' : undefined}
              >
                <Show when={index() > 0}>
                  <span class={cx('mx-1 block h-0.5 w-6', isReached() ? stepLook.fill : 'bg-fg/15')} />
                </Show>
                <Show
                  when={props.onSelect}
                  fallback={
                    <span class="flex items-center gap-1.5">
                      <span class={dot()} />
                      <span class="sr-only">{t(stepLook.label)}</span>
                    </span>
                  }
                >
                  {(onSelect) => (
                    <button
                      type="button"
                      title={t(stepLook.label)}
                      aria-label={t(stepLook.label)}
                      disabled={props.disabled}
                      onClick={() => onSelect()(step)}
                      class="rounded-full p-1 disabled:opacity-50"
                    >
                      <span class={dot()} />
                    </button>
                  )}
                </Show>
              </li>
            );
          }}
        </For>
      </ol>
    </Show>
  );
}
