// The list in edit mode: every visible channel and category is a sortable item. A category lands only on
// categories; a channel on any item. A drop asks the store to reorder.
import {
  closestCenter,
  createSortable,
  DragDropProvider,
  DragDropSensors,
  DragOverlay,
  SortableProvider,
  type CollisionDetector,
  type DragEvent,
} from '@thisbeyond/solid-dnd';
import { For, onCleanup, Show, type JSX } from 'solid-js';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { autoScrollStep } from './autoScroll';
import type { VisibleRow } from './visibility';

type CategoryRow = Extract<VisibleRow, { kind: 'category' }>;
type ChannelRowEntry = Extract<VisibleRow, { kind: 'channel' }>;

const EDGE_OUTSIDE = 40;

/** A dragged category collides only with categories; a channel with any item, nearest centre first. */
export const editModeCollision: CollisionDetector = (draggable, droppables, context) =>
  closestCenter(
    draggable,
    draggable.data.kind === 'category'
      ? droppables.filter((item) => item.data.kind === 'category')
      : droppables,
    context,
  );

export function EditModeList(props: {
  rows: VisibleRow[];
  list: () => HTMLElement | undefined;
  onReorder: (draggedId: string, targetId: string) => void;
  renderCategory: (row: CategoryRow) => JSX.Element;
  renderChannel: (row: ChannelRowEntry) => JSX.Element;
}) {
  const { t } = useI18n();
  const ids = () => props.rows.map((row) => row.item.id);
  const rowOf = (id: string) => props.rows.find((row) => row.item.id === id);

  // The list scrolls while an item is dragged near its edges.
  let pointer: { x: number; y: number } | null = null;
  let frame = 0;
  const track = (event: PointerEvent) => (pointer = { x: event.clientX, y: event.clientY });
  function scroll() {
    const list = props.list();
    if (pointer && list)
      list.scrollTop += autoScrollStep(pointer.x, pointer.y, list.getBoundingClientRect(), EDGE_OUTSIDE);
    frame = requestAnimationFrame(scroll);
  }
  function stopScroll() {
    cancelAnimationFrame(frame);
    window.removeEventListener('pointermove', track);
    pointer = null;
  }
  onCleanup(stopScroll);

  function onDragEnd({ draggable, droppable }: DragEvent) {
    stopScroll();
    if (droppable && draggable.id !== droppable.id)
      props.onReorder(String(draggable.id), String(droppable.id));
  }

  function preview(id: string) {
    const row = rowOf(id);
    if (!row) return '';
    if (row.kind === 'channel') return row.item.name;
    const count = row.directChannels;
    return `${row.item.label} · ${t(count === 1 ? 'sidebar.channelCountOne' : 'sidebar.channelCountMany', { count })}`;
  }

  function Item(itemProps: { row: VisibleRow }) {
    const sortable = createSortable(itemProps.row.item.id, { kind: itemProps.row.kind });
    return (
      <div
        ref={sortable.ref}
        {...sortable.dragActivators}
        data-sortable-id={itemProps.row.item.id}
        class={cx(
          'cursor-grab touch-none',
          sortable.isActiveDraggable && 'opacity-40',
          sortable.isActiveDroppable && 'ring-1 ring-sky-500',
        )}
      >
        {itemProps.row.kind === 'category'
          ? props.renderCategory(itemProps.row)
          : props.renderChannel(itemProps.row)}
      </div>
    );
  }

  return (
    <DragDropProvider
      collisionDetector={editModeCollision}
      onDragStart={() => {
        window.addEventListener('pointermove', track);
        frame = requestAnimationFrame(scroll);
      }}
      onDragEnd={onDragEnd}
    >
      <DragDropSensors>
        <SortableProvider ids={ids()}>
          <For each={props.rows}>{(row) => <Item row={row} />}</For>
        </SortableProvider>
        <DragOverlay>
          {(draggable) => (
            <Show when={draggable}>
              <div
                data-drag-preview
                class="dark-surface rounded bg-neutral-800 px-2 py-1 text-xs text-white shadow"
              >
                {preview(String(draggable!.id))}
              </div>
            </Show>
          )}
        </DragOverlay>
      </DragDropSensors>
    </DragDropProvider>
  );
}
