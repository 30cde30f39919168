// One card per report: who and what was reported, the status chip, the report's reason, reporter, time and
// note, and the actions its status allows. Everything a member wrote is drawn as plain text with its line
// breaks kept.
import { For, Show, type JSX } from 'solid-js';
import { GifMedia } from '../../channels/chat/GifMedia';
import { Avatar, Button, SecondaryButton } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import type { TextKey } from '../../i18n/keys';
import { relativeAge, shortDateTime } from '../dates';
import type { MessageReport, Report, ReportStatus, RoomLabel, UserReport } from './reportRecords';

/** What a card's buttons do to its report. */
export type ReportAction = 'remove' | 'dismiss' | 'resolve' | 'reopen';

const chipTints: Record<ReportStatus, string> = {
  open: 'bg-amber-500/15 text-warn',
  dismissed: 'bg-neutral-500/15 text-fg-muted',
  removed: 'bg-red-500/15 text-danger',
  resolved: 'bg-emerald-500/15 text-ok',
};

const actionKeys: Record<ReportAction, TextKey> = {
  remove: 'reports.removeMessage',
  dismiss: 'reports.dismiss',
  resolve: 'reports.resolve',
  reopen: 'reports.reopen',
};

/** The actions of a report in its status, the first one drawn as the main button. */
export function reportActions(report: Report): ReportAction[] {
  if (report.status === 'open')
    return report.kind === 'message' ? ['remove', 'dismiss'] : ['resolve', 'dismiss'];
  if (report.kind === 'message') return report.status === 'dismissed' ? ['reopen'] : [];
  return ['reopen'];
}

interface CardProps<T extends Report> {
  report: T;
  busy: boolean;
  onAction: (action: ReportAction) => void;
}

function StatusChip(props: { status: ReportStatus }) {
  const { t } = useI18n();
  return (
    <span
      class={cx('shrink-0 rounded-full px-2 py-0.5 text-[0.6875rem] font-semibold', chipTints[props.status])}
    >
      {t(`reports.status.${props.status}`)}
    </span>
  );
}

function ReportMeta(props: { report: Report }) {
  const { t, locale } = useI18n();
  return (
    <div class="mt-3 space-y-1 text-xs text-fg-muted">
      <div>
        <span class="font-semibold text-fg">{t(`report.reason.${props.report.reason}`)}</span>
        {' · '}
        {t('reports.reportedBy', { name: props.report.reporterName })}
        {' · '}
        {relativeAge(props.report.createdAt, locale())}
      </div>
      <Show when={props.report.note}>
        <p class="whitespace-pre-wrap break-words italic">“{props.report.note}”</p>
      </Show>
      <Show when={props.report.status !== 'open' && props.report.resolvedBy}>
        <div>
          {t('reports.resolvedBy', {
            status: t(`reports.status.${props.report.status}`),
            name: props.report.resolvedBy,
          })}
        </div>
      </Show>
    </div>
  );
}

function ReportButtons(props: CardProps<Report>) {
  const { t } = useI18n();
  return (
    <Show when={reportActions(props.report).length > 0}>
      <div class="mt-3 flex flex-wrap gap-2">
        <For each={reportActions(props.report)}>
          {(action) =>
            action === 'remove' ? (
              <Button tone="danger" disabled={props.busy} onClick={() => props.onAction(action)}>
                {t(actionKeys[action])}
              </Button>
            ) : (
              <SecondaryButton disabled={props.busy} onClick={() => props.onAction(action)}>
                {t(actionKeys[action])}
              </SecondaryButton>
            )
          }
        </For>
      </div>
    </Show>
  );
}

// The card around a report: who it is about with the status chip, the card's own body, the meta and actions.
function CardFrame(
  props: CardProps<Report> & {
    name: string;
    avatar: string;
    tag?: string;
    subline: string;
    children?: JSX.Element;
  },
) {
  return (
    <li
      data-report={props.report.id}
      data-report-kind={props.report.kind}
      class="rounded-xl border border-fg/10 bg-raised/60 p-4"
    >
      <div class="flex items-center gap-2">
        <Avatar name={props.name} src={props.avatar || undefined} size={28} />
        <div class="min-w-0 flex-1">
          <div class="flex items-center gap-2">
            <span class="truncate text-sm font-medium text-fg" title={props.name}>
              {props.name}
            </span>
            <Show when={props.tag}>
              <span class="rounded bg-sky-500/15 px-1.5 text-[0.6875rem] font-semibold text-link">
                {props.tag}
              </span>
            </Show>
          </div>
          <div class="truncate text-xs text-fg-muted">{props.subline}</div>
        </div>
        <StatusChip status={props.report.status} />
      </div>
      {props.children}
      <ReportMeta report={props.report} />
      <ReportButtons report={props.report} busy={props.busy} onAction={props.onAction} />
    </li>
  );
}

export function MessageReportCard(props: CardProps<MessageReport> & { room: RoomLabel }) {
  const { t, locale } = useI18n();
  const room = () => ('key' in props.room ? t(props.room.key) : props.room.text);
  return (
    <CardFrame
      report={props.report}
      busy={props.busy}
      onAction={props.onAction}
      name={props.report.authorName}
      avatar={props.report.authorAvatar}
      subline={`${room()} · ${shortDateTime(props.report.messageTs, locale())}`}
    >
      <Show when={props.report.content}>
        <p class="mt-2 whitespace-pre-wrap break-words rounded-lg bg-fg/5 px-3 py-2 text-sm">
          {props.report.content}
        </p>
      </Show>
      <Show when={props.report.gifUrl}>
        <GifMedia src={props.report.gifUrl} alt="" class="mt-2 max-h-40 rounded-lg" />
      </Show>
    </CardFrame>
  );
}

export function UserReportCard(props: CardProps<UserReport>) {
  const { t } = useI18n();
  return (
    <CardFrame
      report={props.report}
      busy={props.busy}
      onAction={props.onAction}
      name={props.report.targetName}
      avatar={props.report.targetAvatar}
      tag={t('reports.kindUser')}
      subline={props.report.targetId}
    />
  );
}
