// The owner's proposals: those waiting for review first, each with its review
// button; the reviewed ones behind a toggle, each with a delete button.
import { createSignal, For, Show } from 'solid-js';
import { SecondaryButton } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { pageCount, setPageCount } from '../../settings/pageCounters';
import { SettingsSection } from '../../settings/blocks/SettingsSection';
import { CountBadge, ProposalEntry } from './ProposalEntry';
import { readProposalList, type ProposalSummary } from './proposalRecords';
import { onProposalsChanged, removeProposal } from './proposalsChanged';

export interface OwnerProposalsService {
  listRoadProposals(status?: string): Promise<unknown>;
  withdrawRoadProposal(id: string | number): Promise<unknown>;
}

export function OwnerProposals(props: {
  service: OwnerProposalsService;
  onReview: (proposal: ProposalSummary) => void;
}) {
  const { t } = useI18n();
  const [proposals, setProposals] = createSignal<ProposalSummary[]>([]);
  const [showClosed, setShowClosed] = createSignal(false);
  const pending = () => proposals().filter((proposal) => proposal.status === 'pending');
  const closed = () => proposals().filter((proposal) => proposal.status !== 'pending');

  async function load() {
    try {
      const answer = await props.service.listRoadProposals();
      const list = readProposalList(answer);
      setProposals(list);
      const counted = (answer as { pending?: unknown } | null)?.pending;
      setPageCount(
        'gpsProposals',
        typeof counted === 'number' ? counted : list.filter((p) => p.status === 'pending').length,
      );
    } catch (error) {
      console.error('[proposals] the list failed to load', error);
    }
  }

  const remove = (proposal: ProposalSummary) =>
    removeProposal(
      {
        titleKey: 'gps.proposal.deleteTitle',
        messageKey: 'gps.proposal.deleteMessage',
        params: { name: proposal.authorName },
      },
      () => props.service.withdrawRoadProposal(proposal.id),
      load,
    );

  onProposalsChanged(() => void load());
  void load();

  return (
    <SettingsSection id="gps.proposals" title={t('gps.proposals.title')} desc={t('gps.proposals.desc')}>
      <div class="flex items-center gap-2 pt-3" data-view="owner-proposals">
        <CountBadge count={pageCount('gpsProposals')} />
      </div>
      <Show
        when={pending().length > 0}
        fallback={<p class="py-3 text-sm text-fg-muted">{t('gps.proposals.empty')}</p>}
      >
        <ul class="divide-y divide-fg/10" data-list="pending">
          <For each={pending()}>
            {(proposal) => (
              <ProposalEntry proposal={proposal} showAuthor>
                <SecondaryButton onClick={() => props.onReview(proposal)}>
                  {t('gps.proposal.review')}
                </SecondaryButton>
              </ProposalEntry>
            )}
          </For>
        </ul>
      </Show>
      <Show when={closed().length > 0}>
        <div class="py-2">
          <SecondaryButton onClick={() => setShowClosed(!showClosed())} aria-expanded={showClosed()}>
            {showClosed()
              ? t('gps.proposals.hideClosed')
              : t('gps.proposals.showClosed', { n: closed().length })}
          </SecondaryButton>
        </div>
        <Show when={showClosed()}>
          <ul class="divide-y divide-fg/10" data-list="closed">
            <For each={closed()}>
              {(proposal) => (
                <ProposalEntry proposal={proposal} showAuthor>
                  <SecondaryButton danger onClick={() => void remove(proposal)}>
                    {t('common.delete')}
                  </SecondaryButton>
                </ProposalEntry>
              )}
            </For>
          </ul>
        </Show>
      </Show>
    </SettingsSection>
  );
}
