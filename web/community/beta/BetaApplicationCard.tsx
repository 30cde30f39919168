// One application on the owner's page: who sent it and when, the decision buttons with the reason panel,
// and the answers, each value outside its list shown as it came. The answers are the applicant's own text.
import { Show, type JSX } from 'solid-js';
import { Avatar, Button, IconButton, PathIcon, SecondaryButton } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { longDate } from '../dates';
import { ReasonPanel } from '../ReasonPanel';
import { answerKey, type BetaApplication, type ChoiceQuestion } from './betaProgramme';

// A bin.
const deleteIcon = 'M4 7h16M9 7V4h6v3M6 7l1 13h10l1-13M10 11v6M14 11v6';

export interface BetaApplicationCardProps {
  application: BetaApplication;
  /** Some review or delete runs: every card's buttons wait. */
  busy: boolean;
  panelOpen: boolean;
  reason: string;
  onReason: (text: string) => void;
  onTogglePanel: () => void;
  onApprove: () => void;
  onReject: () => void;
  onDelete: () => void;
}

/** The label of the button that rejects this application: a tester is removed, anyone else rejected. */
export const rejectLabelKey = (application: BetaApplication) =>
  application.status === 'approved' ? 'settings.betaProgram.remove' : 'settings.betaProgram.reject';

export const applicantName = (application: BetaApplication) => application.userName ?? application.userId;

function Answer(props: { label: string; children: JSX.Element }) {
  return (
    <div>
      <dt class="text-xs font-medium text-fg-muted">{props.label}</dt>
      <dd class="whitespace-pre-wrap break-words text-sm text-fg">{props.children}</dd>
    </div>
  );
}

export function BetaApplicationCard(props: BetaApplicationCardProps) {
  const { t, locale } = useI18n();
  const application = () => props.application;
  const choice = (question: ChoiceQuestion, value: string) => {
    const key = answerKey(question, value);
    return key ? t(key) : value;
  };
  const rejectLabel = () => t(rejectLabelKey(application()));
  return (
    <li data-beta-application={application().userId} class="space-y-3 py-4">
      <div class="flex flex-wrap items-center gap-3">
        <Avatar name={applicantName(application())} src={application().userImage ?? undefined} size={32} />
        <div class="min-w-0 flex-1">
          <div class="truncate text-sm font-semibold text-fg">{applicantName(application())}</div>
          <div class="text-xs text-fg-muted">
            {t('settings.betaProgram.sent', { date: longDate(application().createdAt, locale()) })}
            <Show when={application().appVersion}>{(version) => <> · v{version()}</>}</Show>
            <Show when={application().status !== 'pending' && application().reviewedAt}>
              {(reviewed) => (
                <> · {t('settings.betaProgram.reviewed', { date: longDate(reviewed(), locale()) })}</>
              )}
            </Show>
          </div>
        </div>
        <Show when={application().status !== 'approved'}>
          <Button disabled={props.busy} onClick={props.onApprove}>
            {t('settings.betaProgram.approve')}
          </Button>
        </Show>
        <Show when={application().status !== 'rejected'}>
          <SecondaryButton danger disabled={props.busy} onClick={props.onTogglePanel}>
            {rejectLabel()}
          </SecondaryButton>
        </Show>
        <IconButton danger title={t('common.delete')} disabled={props.busy} onClick={props.onDelete}>
          <PathIcon d={deleteIcon} class="size-4" />
        </IconButton>
      </div>
      <Show when={props.panelOpen}>
        <ReasonPanel
          reason={props.reason}
          placeholder={t('settings.betaProgram.reasonPh')}
          actionLabel={rejectLabel()}
          busy={props.busy}
          onReason={props.onReason}
          onCancel={props.onTogglePanel}
          onConfirm={props.onReject}
        />
      </Show>
      <p class="whitespace-pre-wrap break-words text-sm text-fg">{application().motivation}</p>
      <dl class="grid gap-2 sm:grid-cols-2">
        <Answer label={t('settings.betaProgram.platform')}>
          {choice('platform', application().platform)}
        </Answer>
        <Answer label={t('settings.betaProgram.frequency')}>
          {choice('frequency', application().frequency)}
        </Answer>
        <Answer label={t('settings.betaProgram.department')}>
          {choice('department', application().department)}
        </Answer>
        <Answer label={t('settings.betaProgram.reportedBugs')}>
          {t(application().reportedBugs ? 'common.yes' : 'common.no')}
        </Answer>
        <Show when={application().bugExample}>
          {(example) => <Answer label={t('settings.betaProgram.bugExample')}>{example()}</Answer>}
        </Show>
        <Answer label={t('settings.betaProgram.specs')}>{application().specs}</Answer>
        <Show when={application().extra}>
          {(extra) => <Answer label={t('settings.betaProgram.extra')}>{extra()}</Answer>}
        </Show>
        <Show when={application().status === 'rejected' && application().reason}>
          {(reason) => <Answer label={t('settings.beta.reasonLabel')}>{reason()}</Answer>}
        </Show>
      </dl>
    </li>
  );
}
