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
    <div ref={box} data-message-list class="min-h-0 flex-1 overflow-y-auto" onScroll={follow.onScroll}>
      <div ref={content} class="flex min-h-full flex-col justify-end py-2">
        <Show
          when={props.messages.length > 0}
          fallback={
            <div data-empty-room class="m-auto max-w-sm px-4 text-center text-sm text-gray-400">
              <div class="font-semibold">{t('chat.noMessages')}</div>
              <div>{t('chat.liveOnly', { label: props.label })}</div>
            </div>
          }
        >
          <For each={props.messages}>{(message) => <MessageRow message={message} ctx={ctx} />}</For>
        </Show>
      </div>
    </div>
  );
}
