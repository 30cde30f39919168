// One proposal in a list: its status, when it was sent, what it changes and
// the notes on it, with the actions the list gives it.
import { Show, type ParentProps } from 'solid-js';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { shortDateTime, STATUS_BADGE, summaryLine, type ProposalSummary } from './proposalRecords';

export function StatusBadge(props: { status: ProposalSummary['status'] }) {
  const { t } = useI18n();
  return (
    <span
      data-status={props.status}
      class={cx('rounded-full px-2 py-px text-[11px] font-semibold', STATUS_BADGE[props.status])}
    >
      {t('gps.proposal.status.' + props.status)}
    </span>
  );
}

/** A count beside a section's title, shown when above zero. */
export function CountBadge(props: { count: number }) {
  return (
    <Show when={props.count > 0}>
      <span data-badge class="rounded-full bg-sky-500 px-1.5 text-[11px] font-semibold text-white">
        {props.count}
      </span>
    </Show>
  );
}

export function ProposalEntry(props: ParentProps<{ proposal: ProposalSummary; showAuthor: boolean }>) {
  const { t, locale } = useI18n();
  const entry = () => props.proposal;
  return (
    <li data-proposal={String(entry().id)} class="flex flex-col gap-1 py-3 text-sm">
      <div class="flex flex-wrap items-center gap-2">
        <Show when={props.showAuthor}>
          <span class="font-medium text-fg">{entry().authorName}</span>
        </Show>
        <StatusBadge status={entry().status} />
        <span class="text-xs text-fg-muted">{shortDateTime(entry().createdAt, locale())}</span>
        <span class="text-xs text-fg-muted">v{entry().baseVersion}</span>
        <Show when={entry().status === 'accepted' && entry().acceptedVersion !== undefined}>
          <span data-in-version class="text-xs text-ok">
            {t('gps.proposal.inVersion', { v: entry().acceptedVersion! })}
          </span>
        </Show>
        <span class="ml-auto flex gap-1">{props.children}</span>
      </div>
      <p class="text-xs text-fg-muted">{summaryLine(entry().summary, t)}</p>
      <Show when={entry().note}>
        <p class="text-xs italic text-fg-muted">{entry().note}</p>
      </Show>
      <Show when={entry().reviewNote}>
        <p data-review-note class="text-xs text-fg-muted">
          <span class="font-semibold">{t('gps.proposal.ownerSaid')}: </span>
          {entry().reviewNote}
        </p>
      </Show>
    </li>
  );
}
