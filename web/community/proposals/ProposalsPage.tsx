// The settings page "proposals": members propose changes to the channels, categories and roles in a private
// simulator and follow their proposals; reviewers answer, accept, reject or mark them done in the inbox. Both
// lists load again on every realtime notice and after every change made here; only the newest load of a
// list may change it, and a load that fails shows the list empty.
import { createEffect, createMemo, createSignal, For, on, onCleanup, onMount, Show } from 'solid-js';
import { useChannels } from '../../channels/ChannelProvider';
import { PermissionFlag } from '../../channels/permissions';
import { useRoles } from '../../channels/roles/RoleProvider';
import { apiClient } from '../../foundation/api/apiClient';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import { EmptyState, SegmentedControl } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { setPageCount } from '../../settings/pageCounters';
import { NewProposal } from './NewProposal';
import { ProposalCard, type ProposalPatch } from './ProposalCard';
import { isOpen, isPending, mayDelete, readProposals, type Proposal } from './proposalRecords';
import { createSimulatorStore } from './simulatorStore';

// A sheet with a plus, the structure proposals page.
export const proposalsIcon = 'M6 3h9l4 4v14H6zM15 3v4h4M12.5 10v7M9 13.5h7';

type View = 'new' | 'mine' | 'inbox';
type InboxFilter = 'open' | 'closed';

/**
 * Loads a list so that only the newest answer lands; a failure lands as an empty list. A proposal that did not
 * change keeps its record, so its card stays as it is (an answer being written, the simulation shown). `load`
 * answers whether the list now shows the service's answer.
 */
function latestList(fetch: () => Promise<unknown>, what: string) {
  const [list, setList] = createSignal<Proposal[]>([]);
  let loads = 0;
  const load = async () => {
    const mine = ++loads;
    let proposals: Proposal[] = [];
    let answered = true;
    try {
      proposals = readProposals(await fetch());
    } catch (error) {
      console.error(what + ' failed', error);
      answered = false;
    }
    if (mine !== loads) return false;
    const before = new Map(list().map((proposal) => [proposal.id, proposal]));
    setList(
      proposals.map((proposal) => {
        const old = before.get(proposal.id);
        return old && JSON.stringify(old) === JSON.stringify(proposal) ? old : proposal;
      }),
    );
    return answered;
  };
  const clear = () => {
    loads += 1;
    setList([]);
  };
  return { list, load, clear };
}

export function ProposalsPage() {
  const { t } = useI18n();
  const roles = useRoles();
  // One working copy per page: it stays while the member looks at the lists and comes back to it.
  const simulator = createSimulatorStore({ channels: useChannels().channels, roles: roles.roles }, t);
  // A memo: a role refresh that keeps the right is no change of reviewer.
  const reviewer = createMemo(() => roles.can(PermissionFlag.MANAGE_STRUCTURE_PROPOSALS));
  const [view, setView] = createSignal<View>('new');
  const [inboxFilter, setInboxFilter] = createSignal<InboxFilter>('open');
  const [busy, setBusy] = createSignal(false);
  const mine = latestList(() => apiClient.myStructureProposals(), 'own proposals');
  const inbox = latestList(() => apiClient.listStructureProposals(), 'proposal inbox');
  const pendingInbox = () => inbox.list().filter(isPending).length;

  // A failed load shows an empty inbox but leaves the counter beside the page as it was.
  const loadInbox = async () => {
    if (await inbox.load()) setPageCount('structureProposals', pendingInbox());
  };
  const reload = () => {
    void mine.load();
    if (reviewer()) void loadInbox();
  };

  onMount(() => {
    void mine.load();
    window.addEventListener('tolvo:structure-proposals', reload);
    onCleanup(() => window.removeEventListener('tolvo:structure-proposals', reload));
  });
  createEffect(
    on(reviewer, (isReviewer) => {
      if (isReviewer) return void loadInbox();
      inbox.clear();
      if (view() === 'inbox') setView('mine');
    }),
  );

  async function change(proposal: Proposal, patch: ProposalPatch) {
    setBusy(true);
    try {
      await apiClient.updateStructureProposal(proposal.id, { ...patch });
    } catch (error) {
      console.error('proposal change failed', error);
      pushToast({ kind: 'error', key: 'proposals.actionFailed' });
    } finally {
      setBusy(false);
      reload();
    }
  }

  async function remove(proposal: Proposal) {
    const confirmed = await confirmDialog({
      titleKey: 'proposals.deleteTitle',
      messageKey: 'proposals.deleteMessage',
      confirmKey: 'proposals.delete',
      params: { name: proposal.name },
      danger: true,
    });
    if (!confirmed) return;
    setBusy(true);
    try {
      await apiClient.deleteStructureProposal(proposal.id);
    } catch (error) {
      console.error('proposal delete failed', error);
      pushToast({ kind: 'error', key: 'proposals.actionFailed' });
    } finally {
      setBusy(false);
      reload();
    }
  }

  const views = () => [
    { value: 'new' as const, label: t('proposals.new') },
    { value: 'mine' as const, label: t('proposals.mine', { n: mine.list().length }) },
    ...(reviewer() ? [{ value: 'inbox' as const, label: t('proposals.inbox', { n: pendingInbox() }) }] : []),
  ];
  const shownInbox = () => inbox.list().filter((proposal) => isOpen(proposal) === (inboxFilter() === 'open'));

  const cards = (list: () => Proposal[], reviewMode: boolean, own: boolean) => (
    <div class="space-y-3">
      <For each={list()}>
        {(proposal) => (
          <ProposalCard
            proposal={proposal}
            reviewMode={reviewMode}
            own={own}
            canDelete={mayDelete(proposal, reviewer())}
            busy={busy()}
            onChange={(patch) => void change(proposal, patch)}
            onDelete={() => void remove(proposal)}
          />
        )}
      </For>
    </div>
  );

  return (
    <div data-page="proposals" class="space-y-4">
      <div data-setting-id={reviewer() ? 'proposals.review' : undefined}>
        <SegmentedControl
          full
          label={t('settings.tab.proposals')}
          value={view()}
          onChange={setView}
          options={views()}
        />
      </div>
      <Show when={view() === 'new'}>
        <NewProposal
          store={simulator}
          onSent={() => {
            reload();
            setView('mine');
          }}
        />
      </Show>
      <Show when={view() === 'mine'}>
        <Show when={mine.list().length > 0} fallback={<EmptyState dashed title={t('proposals.mineEmpty')} />}>
          {cards(mine.list, false, true)}
        </Show>
      </Show>
      <Show when={view() === 'inbox' && reviewer()}>
        <div class="space-y-3">
          <div class="flex items-center gap-2 text-xs text-fg-muted">
            <span>{t('proposals.inboxFilter')}</span>
            <SegmentedControl
              size="sm"
              label={t('proposals.inboxFilter')}
              value={inboxFilter()}
              onChange={setInboxFilter}
              options={[
                { value: 'open', label: t('proposals.filterOpen') },
                { value: 'closed', label: t('proposals.filterClosed') },
              ]}
            />
          </div>
          <Show
            when={shownInbox().length > 0}
            fallback={<EmptyState dashed title={t('proposals.inboxEmpty')} />}
          >
            {cards(shownInbox, true, false)}
          </Show>
        </div>
      </Show>
    </div>
  );
}
