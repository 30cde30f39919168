// The board's active view: one column per active status, side by side. A card is dragged with the pointer onto
// another column to take that status; the column under the dragged card is highlighted, and a floating copy of
// the card follows the pointer. So that a board of a thousand reports follows each keystroke of the search at
// once, a column draws its first cards and more as its list is scrolled towards the end, and a card becomes
// draggable (which measures it) only once the pointer comes over it.
import {
  createDraggable,
  createDroppable,
  DragDropProvider,
  DragDropSensors,
  DragOverlay,
  type CollisionDetector,
  type DragEvent,
} from '@thisbeyond/solid-dnd';
import { createEffect, createSignal, For, on, Show } from 'solid-js';
import { PathIcon } from '../../../foundation/uiKit';
import { cx } from '../../../foundation/uiKit/styles';
import { useI18n } from '../../../i18n/I18nProvider';
import type { FeedbackReport } from '../feedbackReport';
import { statusLook } from '../feedbackVocabulary';
import { activeStatuses } from './boardFilters';
import { BoardCard } from './BoardCard';

// How many cards a column draws at first, and how many more each time its list nears the end.
const CARDS_AT_ONCE = 5;
// How close to the end of the drawn cards (in pixels) the list draws the next ones.
const NEAR_END_PX = 240;

/** The column that holds the centre of the dragged card, if any. */
export const columnUnder: CollisionDetector = (dragged, columns) => {
  const { x, y } = dragged.transformed.center;
  return (
    columns.find(
      ({ layout }) => x >= layout.left && x <= layout.right && y >= layout.top && y <= layout.bottom,
    ) ?? null
  );
};

/** Makes `element` the draggable card `id` for as long as it is mounted. */
function DragSource(props: { id: string; element: HTMLElement; onDragging: (dragging: boolean) => void }) {
  const draggable = createDraggable(props.id);
  draggable(props.element, () => ({ skipTransform: true }));
  createEffect(() => props.onDragging(draggable.isActiveDraggable));
  return null;
}

export function BoardColumns(props: {
  groups: Map<string, FeedbackReport[]>;
  isBusy: (id: string) => boolean;
  find: (id: string) => FeedbackReport | undefined;
  onOpen: (id: string) => void;
  onMove: (id: string, status: string) => void;
}) {
  const { t } = useI18n();

  const onDragEnd = ({ draggable, droppable }: DragEvent) => {
    const report = props.find(String(draggable.id));
    const status = droppable ? String(droppable.id) : null;
    if (report && status && statusLook(report.status).id !== status) props.onMove(report.id, status);
  };

  function Card(cardProps: { report: FeedbackReport }) {
    const [armed, setArmed] = createSignal(false);
    const [dragging, setDragging] = createSignal(false);
    const busy = () => props.isBusy(cardProps.report.id);
    let element!: HTMLButtonElement;
    return (
      <li>
        <button
          ref={element}
          type="button"
          data-card={cardProps.report.id}
          aria-disabled={busy()}
          onPointerEnter={() => setArmed(true)}
          onClick={() => {
            if (!busy()) props.onOpen(cardProps.report.id);
          }}
          class={cx(
            'block w-full touch-none rounded-lg',
            busy() && 'pointer-events-none',
            dragging() && 'opacity-30',
          )}
        >
          <BoardCard report={cardProps.report} busy={busy()} />
        </button>
        <Show when={armed()}>
          <DragSource id={cardProps.report.id} element={element} onDragging={setDragging} />
        </Show>
      </li>
    );
  }

  function Column(columnProps: { status: string }) {
    const droppable = createDroppable(columnProps.status);
    const look = statusLook(columnProps.status);
    const cards = () => props.groups.get(columnProps.status) ?? [];
    const [drawn, setDrawn] = createSignal(CARDS_AT_ONCE);
    let list: HTMLUListElement | undefined;
    const drawMore = () => setDrawn((count) => count + CARDS_AT_ONCE);
    const drawMoreNearEnd = () => {
      if (
        list &&
        drawn() < cards().length &&
        list.scrollTop + list.clientHeight >= list.scrollHeight - NEAR_END_PX
      )
        drawMore();
    };
    // A list that does not reach past its height cannot be scrolled: it draws more at once.
    createEffect(
      on([() => cards().length, drawn], () => {
        if (list && drawn() < cards().length && list.scrollHeight <= list.clientHeight) drawMore();
      }),
    );
    return (
      <section
        ref={droppable.ref}
        data-board-column={columnProps.status}
        aria-label={t(look.label)}
        class={cx(
          'w-[220px] shrink-0 overflow-hidden rounded-xl border bg-black/[0.03] dark:bg-white/[0.03]',
          droppable.isActiveDroppable ? 'border-sky-500 ring-2 ring-sky-500/40' : 'border-fg/10',
        )}
      >
        <div class={cx('h-1', look.fill)} />
        <header class="flex items-center gap-1.5 px-3 py-2 text-sm font-semibold text-fg">
          <PathIcon d={look.icon} class="size-4" />
          <span>{t(look.label)}</span>
          <span data-column-count class="ml-auto tabular-nums text-fg-muted">
            {cards().length}
          </span>
        </header>
        <Show
          when={cards().length > 0}
          fallback={<p class="px-3 pb-4 text-xs text-fg-muted">{t('feedback.board.columnEmpty')}</p>}
        >
          <ul ref={list} class="max-h-[26rem] space-y-2 overflow-y-auto px-2 pb-2" onScroll={drawMoreNearEnd}>
            <For each={cards().slice(0, drawn())}>{(report) => <Card report={report} />}</For>
          </ul>
        </Show>
      </section>
    );
  }

  return (
    <div class="space-y-2">
      <DragDropProvider onDragEnd={onDragEnd} collisionDetector={columnUnder}>
        <DragDropSensors>
          <div class="flex gap-3 overflow-x-auto pb-2">
            <For each={activeStatuses}>{(status) => <Column status={status} />}</For>
          </div>
          <DragOverlay>
            {(dragged) => (
              <Show when={dragged && props.find(String(dragged.id))}>
                {(report) => <BoardCard report={report()} class="w-[204px] rotate-2 shadow-xl" />}
              </Show>
            )}
          </DragOverlay>
        </DragDropSensors>
      </DragDropProvider>
      <p class="text-xs text-fg-muted">{t('feedback.board.dragHint')}</p>
    </div>
  );
}
