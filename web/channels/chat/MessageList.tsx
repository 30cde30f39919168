// The shown room's messages, following the newest, with the jump to a replied message.
import { createEffect, createSignal, For, on, onCleanup, onMount, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import type { ChatMessage } from '../../voice/realtime/chatStore';
import { createFollowScroll } from './followScroll';
import { MessageRow, type RowContext } from './MessageRow';

const JUMP_HIGHLIGHT_MS = 1200;

export function MessageList(props: {
  room: string;
  label: string;
  messages: readonly ChatMessage[];
  ctx: Omit<RowContext, 'jumpTo' | 'highlighted'>;
}) {
  const { t } = useI18n();
  let box: HTMLDivElement | undefined;
  let content: HTMLDivElement | undefined;
  const follow = createFollowScroll(() => box);
  const [highlighted, setHighlighted] = createSignal<string | null>(null);
  let highlightTimer: ReturnType<typeof setTimeout> | undefined;
  onCleanup(() => clearTimeout(highlightTimer));

  function jumpTo(id: string) {
    const row = [...(box?.querySelectorAll<HTMLElement>('[data-message-id]') ?? [])].find(
      (element) => element.dataset.messageId === id,
    );
    if (!row) return;
    row.scrollIntoView({ block: 'center' });
    setHighlighted(id);
    clearTimeout(highlightTimer);
    highlightTimer = setTimeout(() => setHighlighted(null), JUMP_HIGHLIGHT_MS);
  }

  const ctx: RowContext = { ...props.ctx, jumpTo, highlighted };
  onMount(() => {
    follow.observe(box!, content!);
    follow.reset();
  });
  createEffect(on(() => props.room, follow.reset, { defer: true }));
  createEffect(on(() => props.messages[props.messages.length - 1]?.id, follow.added, { defer: true }));

  return (
    <div
      ref={box}
      data-message-list
      // Changes inside the list never lay out or paint the rest of the page.
      style={{ contain: 'strict' }}
      class="flex min-h-0 flex-1 flex-col overflow-y-auto"
      onScroll={follow.onScroll}
    >
      {/* The rows sit in a plain block, bottom-aligned by its margin, so one new row does not lay out all. */}
      <div ref={content} class="mt-auto py-2">
        <Show
          when={props.messages.length > 0}
          fallback={
            <div data-empty-room class="m-auto max-w-sm px-4 text-center text-sm text-gray-400">
              <div class="font-semibold">{t('chat.noMessages')}</div>
              <div>{t('chat.liveOnly', { label: props.label })}</div>
            </div>
          }
        >
          <For each={props.messages}>
            {(message) => (
              // Rows out of sight skip their layout and paint: a busy room changes the list many times a second.
              <div style={{ 'content-visibility': 'auto', 'contain-intrinsic-size': 'auto 44px' }}>
                <MessageRow message={message} ctx={ctx} />
              </div>
            )}
          </For>
        </Show>
      </div>
    </div>
  );
}
