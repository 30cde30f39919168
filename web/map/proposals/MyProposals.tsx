// The helper's own proposals with what became of each; a waiting one can be
// withdrawn after a confirmation.
import { createSignal, For, Show } from 'solid-js';
import { SecondaryButton } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { SettingsSection } from '../../settings/blocks/SettingsSection';
import type { OwnerProposalsService } from './OwnerProposals';
import { CountBadge, ProposalEntry } from './ProposalEntry';
import { readProposalList, type ProposalSummary } from './proposalRecords';
import { onProposalsChanged, removeProposal } from './proposalsChanged';

export function MyProposals(props: { service: OwnerProposalsService }) {
  const { t } = useI18n();
  const [proposals, setProposals] = createSignal<ProposalSummary[]>([]);

  async function load() {
    try {
      setProposals(readProposalList(await props.service.listRoadProposals()));
    } catch (error) {
      console.error('[proposals] the list failed to load', error);
    }
  }

  const withdraw = (proposal: ProposalSummary) =>
    removeProposal(
      { titleKey: 'gps.proposal.withdrawTitle', messageKey: 'gps.proposal.withdrawMessage' },
      () => props.service.withdrawRoadProposal(proposal.id),
      load,
    );

  onProposalsChanged(() => void load());
  void load();

  return (
    <SettingsSection
      id="gpsHelper.proposals"
      title={t('gps.proposals.mineTitle')}
      desc={t('gps.proposals.mineDesc')}
    >
      <div class="flex items-center gap-2 pt-3" data-view="my-proposals">
        <CountBadge count={proposals().length} />
      </div>
      <Show
        when={proposals().length > 0}
        fallback={<p class="py-3 text-sm text-fg-muted">{t('gps.proposals.mineEmpty')}</p>}
      >
        <ul class="divide-y divide-fg/10">
          <For each={proposals()}>
            {(proposal) => (
              <ProposalEntry proposal={proposal} showAuthor={false}>
                <Show when={proposal.status === 'pending'}>
                  <SecondaryButton danger onClick={() => void withdraw(proposal)}>
                    {t('gps.proposal.withdraw')}
                  </SecondaryButton>
                </Show>
              </ProposalEntry>
            )}
          </For>
        </ul>
      </Show>
    </SettingsSection>
  );
}
