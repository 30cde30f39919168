// One structure proposal: what kind, its status, name, author and time, the reason and the details; then either
// the reviewer's answer and the author's withdraw, or, in review mode, the answer field and the decisions.
// Names, reasons, notes and answers are other members' text and are only ever drawn as text.
import { createSignal, For, Show } from 'solid-js';
import { Button, Card, SecondaryButton, TextArea } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { shortDateTime } from '../../map/proposals/proposalRecords';
import { LegacyDetails } from './LegacyDetails';
import { StructureDetailsView } from './StructureDetailsView';
import { readDetails } from './proposalDetails';
import { isKnownStatus, statusChipClasses, type Proposal, type ProposalStatus } from './proposalRecords';

export interface ProposalPatch {
  status?: ProposalStatus;
  reviewNote?: string | null;
}

const kindKeys: Readonly<Record<string, string>> = {
  structure: 'proposals.kind.structure',
  channel: 'proposals.kind.channel',
  category: 'proposals.kind.category',
  role: 'proposals.kind.role',
};

function StatusChip(props: { status: string }) {
  const { t } = useI18n();
  const known = () => (isKnownStatus(props.status) ? props.status : null);
  return (
    <span
      data-status-chip={props.status}
      class={cx(
        'rounded-full px-2 py-0.5 text-[0.6875rem] font-semibold',
        statusChipClasses[known() ?? 'withdrawn'],
      )}
    >
      {known() ? t('proposals.status.' + known()) : props.status}
    </span>
  );
}

function ReviewControls(props: {
  proposal: Proposal;
  busy: boolean;
  onChange: (patch: ProposalPatch) => void;
}) {
  const { t } = useI18n();
  const [answer, setAnswer] = createSignal(props.proposal.reviewNote ?? '');
  const note = () => answer().trim() || null;
  const decide = (status?: ProposalStatus) =>
    props.onChange(status ? { status, reviewNote: note() } : { reviewNote: note() });
  const decisions: { status: ProposalStatus; key: string; tone?: 'danger' }[] = [
    { status: 'rejected', key: 'proposals.reject', tone: 'danger' },
    { status: 'accepted', key: 'proposals.accept' },
  ];
  return (
    <div class="space-y-3 border-t border-fg/10 pt-3">
      <TextArea
        label={t('proposals.answer')}
        rows={2}
        maxLength={1000}
        value={answer()}
        onInput={setAnswer}
      />
      <div class="flex flex-wrap justify-end gap-2">
        <SecondaryButton disabled={props.busy} onClick={() => decide()}>
          {t('proposals.saveAnswer')}
        </SecondaryButton>
        <For each={decisions}>
          {(decision) => (
            <SecondaryButton
              danger={decision.tone === 'danger'}
              disabled={props.busy || props.proposal.status === decision.status}
              onClick={() => decide(decision.status)}
            >
              {t(decision.key)}
            </SecondaryButton>
          )}
        </For>
        <Button disabled={props.busy || props.proposal.status === 'done'} onClick={() => decide('done')}>
          {t('proposals.markDone')}
        </Button>
      </div>
    </div>
  );
}

export function ProposalCard(props: {
  proposal: Proposal;
  reviewMode: boolean;
  /** The author's own list offers withdraw while the proposal waits. */
  own: boolean;
  canDelete: boolean;
  busy: boolean;
  onChange: (patch: ProposalPatch) => void;
  onDelete: () => void;
}) {
  const { t, locale } = useI18n();
  const proposal = () => props.proposal;
  const kind = () =>
    Object.hasOwn(kindKeys, proposal().kind) ? t(kindKeys[proposal().kind]) : proposal().kind;
  // Version 2 details as the simulator made them; anything else is shown as the older single-item form.
  const structure = () => (proposal().kind === 'structure' ? readDetails(proposal().details) : null);
  const when = () => {
    const at = Date.parse(proposal().createdAt);
    return Number.isNaN(at) ? proposal().createdAt : shortDateTime(at, locale());
  };

  return (
    <div data-proposal={proposal().id}>
      <Card class="space-y-3 p-4">
        <div class="flex items-start gap-3">
          <div class="min-w-0 flex-1 space-y-1">
            <div class="flex flex-wrap items-center gap-2">
              <span class="text-xs font-semibold uppercase tracking-wide text-fg-muted">{kind()}</span>
              <StatusChip status={proposal().status} />
            </div>
            <h4 class="break-words text-sm font-semibold text-fg">{proposal().name}</h4>
            <p class="text-xs text-fg-muted">
              {t('proposals.by', { name: proposal().authorName, when: when() })}
            </p>
          </div>
          <Show when={props.canDelete}>
            <SecondaryButton danger disabled={props.busy} onClick={() => props.onDelete()}>
              {t('proposals.delete')}
            </SecondaryButton>
          </Show>
        </div>
        <p class="whitespace-pre-wrap break-words text-sm text-fg">{proposal().reason}</p>
        <Show
          when={structure()}
          fallback={<LegacyDetails kind={proposal().kind} details={proposal().details} />}
        >
          {(details) => <StructureDetailsView details={details()} />}
        </Show>
        <Show
          when={props.reviewMode}
          fallback={
            <>
              <Show when={proposal().reviewNote}>
                {(note) => (
                  <div data-review-answer class="rounded-lg bg-fg/5 p-3 text-sm">
                    <div class="text-xs font-semibold text-fg-muted">
                      {t('proposals.answerBy', { name: proposal().reviewerName ?? '' })}
                    </div>
                    <p class="mt-1 whitespace-pre-wrap break-words">{note()}</p>
                  </div>
                )}
              </Show>
              <Show when={props.own && proposal().status === 'pending'}>
                <div class="flex justify-end">
                  <SecondaryButton
                    disabled={props.busy}
                    onClick={() => props.onChange({ status: 'withdrawn' })}
                  >
                    {t('proposals.withdraw')}
                  </SecondaryButton>
                </div>
              </Show>
            </>
          }
        >
          <ReviewControls proposal={proposal()} busy={props.busy} onChange={props.onChange} />
        </Show>
      </Card>
    </div>
  );
}
