// The shown room's messages, following the newest, with the jump to a replied message. Only the rows near the
// viewport are drawn: a busy room adds and drops rows many times a second, and rows out of sight then cost
// nothing; spacers of the measured (or estimated) heights stand for the others.
import { batch, createEffect, createMemo, createSignal, For, on, onCleanup, onMount, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import type { ChatMessage } from '../../voice/realtime/chatStore';
import { createFollowScroll } from './followScroll';
import { MessageRow, type RowContext } from './MessageRow';
import { createRowHeights } from './rowHeights';
import { keptTop, offsetOf, rowWindow, sameWindow, type Rows } from './rowWindow';

const JUMP_HIGHLIGHT_MS = 1200;
/** How far beyond the viewport rows are drawn, so that a wheel step mostly finds them drawn already. */
const DRAWN_MARGIN_PX = 600;
/** What a row not yet measured counts as before any row was measured. */
const ROW_ESTIMATE_PX = 48;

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

  const rowHeights = createRowHeights(ROW_ESTIMATE_PX);
  const rows = createMemo((): Rows => {
    const keys = props.messages.map((message) => message.id);
    return { keys, heights: rowHeights.of(keys) };
  });
  const [viewport, setViewport] = createSignal({ top: 0, height: 0 });
  const readViewport = () => box && setViewport({ top: box.scrollTop, height: box.clientHeight });
  // Where the viewport lies within the rows: where the last scroll event put it, and between scroll events
  // moved with the rows in view.
  const placed = createMemo(
    (last?: { rows: Rows; viewport: { top: number; height: number }; top: number }) => {
      const now = { rows: rows(), viewport: viewport() };
      const top =
        last && last.viewport === now.viewport ? keptTop(last.rows, now.rows, last.top) : now.viewport.top;
      return { ...now, top };
    },
  );
  const drawn = createMemo(
    () => {
      const { rows, viewport, top } = placed();
      const view = { top, height: viewport.height, following: follow.following() };
      return rowWindow(rows.heights, view, DRAWN_MARGIN_PX);
    },
    undefined,
    { equals: sameWindow },
  );
  const drawnMessages = createMemo(() => props.messages.slice(drawn().start, drawn().end));

  const rowOf = (id: string) =>
    [...(box?.querySelectorAll<HTMLElement>('[data-message-id]') ?? [])].find(
      (element) => element.dataset.messageId === id,
    );

  // A row not drawn is first scrolled to where its estimated place is, which draws it, then centred.
  function jumpTo(id: string) {
    const index = props.messages.findIndex((message) => message.id === id);
    if (index < 0 || !box) return;
    if (!rowOf(id)) {
      const { heights } = rows();
      follow.release();
      box.scrollTop = offsetOf(heights, index) + heights[index] / 2 - box.clientHeight / 2;
      readViewport();
    }
    rowOf(id)?.scrollIntoView({ block: 'center' });
    setHighlighted(id);
    clearTimeout(highlightTimer);
    highlightTimer = setTimeout(() => setHighlighted(null), JUMP_HIGHLIGHT_MS);
  }

  const ctx: RowContext = { ...props.ctx, jumpTo, highlighted };
  onMount(() => {
    follow.observe(box!, content!);
    follow.reset();
    readViewport();
    if (typeof ResizeObserver === 'undefined') return;
    const sized = new ResizeObserver(readViewport);
    sized.observe(box!);
    onCleanup(() => sized.disconnect());
  });
  createEffect(on(() => props.room, follow.reset, { defer: true }));
  createEffect(on(() => props.messages[props.messages.length - 1]?.id, follow.added, { defer: true }));

  return (
    <div
      ref={box}
      data-message-list
      // Changes inside the list never lay out or paint the rest of the page. While the list follows, the engine
      // does not move it to keep the rows in view in place: it is kept at the bottom.
      style={{ contain: 'strict', 'overflow-anchor': follow.following() ? 'none' : 'auto' }}
      class="flex min-h-0 flex-1 flex-col overflow-y-auto"
      onScroll={() =>
        batch(() => {
          follow.onScroll();
          readViewport();
        })
      }
    >
      {/* The rows sit in a plain block, bottom-aligned by its margin, so one new row does not lay out all. */}
      <div ref={content} class="mt-auto py-2">
        <Show
          when={props.messages.length > 0}
          fallback={
            <div data-empty-room class="m-auto max-w-sm px-4 text-center text-sm text-fg-muted">
              <div class="font-semibold">{t('chat.noMessages')}</div>
              <div>{t('chat.liveOnly', { label: props.label })}</div>
            </div>
          }
        >
          <div style={{ height: `${drawn().before}px` }} />
          <For each={drawnMessages()}>
            {(message) => (
              // A block of its own, so that the row's margins count in its measured height.
              <div
                ref={(element) => rowHeights.observe(element, message.id)}
                style={{ display: 'flow-root' }}
              >
                <MessageRow message={message} ctx={ctx} />
              </div>
            )}
          </For>
          <div style={{ height: `${drawn().after}px` }} />
        </Show>
      </div>
    </div>
  );
}
