// The settings page "testBots": the member's own test bots, made and driven through the test-bot store, up
// to the service's maximum.
import { createSignal, For, onMount, Show } from 'solid-js';
import {
  loadTestBots,
  testBotMax,
  testBots,
  testBotsLoaded,
  useTestBotActions,
} from '../../channels/moderation/testBots';
import { Button, EmptyState, PathIcon } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { PageIntro } from '../../settings/blocks';
import { TestBotCard } from './TestBotCard';

// A robot's head, the test bots page and its empty state.
export const botIcon =
  'M12 3v3M7 6h10a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2zM9 12h.01M15 12h.01M9 16h6';

export function TestBotsPage() {
  const { t } = useI18n();
  const actions = useTestBotActions();
  const [creating, setCreating] = createSignal(false);

  onMount(() => void loadTestBots());

  async function create() {
    setCreating(true);
    try {
      await actions.create();
    } finally {
      setCreating(false);
    }
  }

  return (
    <div data-page="testBots" data-setting-id="testBots.list" class="space-y-4">
      <PageIntro>{t('bots.intro')}</PageIntro>
      <div class="flex items-center gap-3">
        <span class="flex-1 text-sm font-medium text-fg">
          {t('bots.count', { count: testBots().length, max: testBotMax() })}
        </span>
        <Button disabled={creating() || testBots().length >= testBotMax()} onClick={() => void create()}>
          {t('bots.create')}
        </Button>
      </div>
      <Show
        when={testBots().length > 0}
        fallback={
          <Show when={testBotsLoaded()}>
            <EmptyState
              dashed
              icon={<PathIcon d={botIcon} class="size-8" />}
              title={t('bots.emptyTitle')}
              hint={t('bots.emptyHint')}
            />
          </Show>
        }
      >
        <div class="space-y-3">
          <For each={testBots()}>{(bot) => <TestBotCard bot={bot} actions={actions} />}</For>
        </div>
      </Show>
    </div>
  );
}
