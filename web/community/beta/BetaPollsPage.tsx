// The beta programme's polls, the settings page "polls": open polls first, each with its card, and the
// owner's form for a new one. Every change of the list sets the unread-polls counter.
import { createEffect, createSignal, For, onMount, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { Button } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { setPageCount } from '../../settings/pageCounters';
import { BetaPollCard } from './BetaPollCard';
import { BetaPollForm } from './BetaPollForm';
import {
  BetaLoadPanel,
  BetaPageHeader,
  failedLoadState,
  onBetaBoardNews,
  useIsOwner,
  type LoadState,
} from './betaPageKit';
import { readList, readPoll, type BetaPoll } from './betaRecords';
import { openFirst, unreadPollCount } from './pollMath';

// A bar chart, the polls page.
export const betaPollsIcon = 'M5 20V10M12 20V4M19 20v-7';

export function BetaPollsPage() {
  const { t } = useI18n();
  const owner = useIsOwner();
  const [state, setState] = createSignal<LoadState>('loading');
  const [polls, setPolls] = createSignal<BetaPoll[]>([]);
  const [formOpen, setFormOpen] = createSignal(false);

  async function load() {
    try {
      const answer = await apiClient.betaPolls();
      setPolls(readList(answer.polls, readPoll));
      setState('ready');
    } catch (error) {
      console.error('beta polls load failed', error);
      setState(failedLoadState(error));
    }
  }
  onMount(() => void load());
  onBetaBoardNews('polls', () => void load());
  createEffect(() => {
    if (state() === 'ready') setPageCount('betaPolls', unreadPollCount(polls()));
  });

  const replace = (poll: BetaPoll) =>
    setPolls((list) => list.map((kept) => (kept.id === poll.id ? poll : kept)));

  return (
    <div data-page="betaPolls" data-setting-id="betaPolls.list" class="space-y-4">
      <BetaPageHeader
        title={t('settings.betaPolls.title')}
        count={state() === 'ready' ? polls().length : undefined}
        intro={t('settings.betaPolls.intro')}
        onRetry={() => void load()}
      >
        <Show when={owner() && !formOpen()}>
          <Button onClick={() => setFormOpen(true)}>{t('settings.betaPolls.new')}</Button>
        </Show>
      </BetaPageHeader>
      <Show when={formOpen()}>
        <BetaPollForm
          onCancel={() => setFormOpen(false)}
          onCreated={(poll) => {
            setPolls((list) => [poll, ...list]);
            setFormOpen(false);
          }}
        />
      </Show>
      <BetaLoadPanel state={state()} empty={polls().length === 0} emptyTitle={t('settings.betaPolls.empty')}>
        <ul class="space-y-3">
          {/* Cards follow their poll's id, so a poll that comes back from a reload keeps its card. */}
          <For each={openFirst(polls()).map((poll) => poll.id)}>
            {(id) => (
              <BetaPollCard
                poll={polls().find((poll) => poll.id === id)!}
                owner={owner()}
                onChange={replace}
                onDelete={(id) => setPolls((list) => list.filter((kept) => kept.id !== id))}
              />
            )}
          </For>
        </ul>
      </BetaLoadPanel>
    </div>
  );
}
