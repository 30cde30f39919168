// The layout editor over the game area: every overlay element as a box to drag and resize. The box a gesture
// moved is sent back, as fractions of the free space, when the pointer is let go; the overlay controller
// stores it.
import { createMemo, createSignal, For, Index, onCleanup, onMount, Show } from 'solid-js';
import { PathIcon } from '../foundation/uiKit/layout';
import { useI18n } from '../i18n/I18nProvider';
import { getShell } from '../shell/shell';
import {
  announceReady,
  overlayEvents,
  type OverlayEditClose,
  type OverlayEditInit,
  type OverlayEditUpdate,
} from './overlayEventBus';
import {
  anchorOf,
  boxOf,
  dragTo,
  fractionsOf,
  handles,
  resizeTo,
  type Area,
  type Box,
  type Handle,
} from './overlayEditGeometry';
import { toolbarPlace, type ToolbarSize } from './editToolbarPlace';
import { onOverlayEvent } from './useOverlayEvent';

type EditItem = OverlayEditInit['items'][number];

type Gesture = { index: number; moved: boolean } & (
  | { type: 'drag'; start: Box; startX: number; startY: number; lastX: number; lastY: number }
  | { type: 'resize'; handle: Handle; anchor: { x: number; y: number } }
);

// The editor's messages are best effort: a lost one costs the user one step, never the editor.
function send(event: string, payload: OverlayEditUpdate | OverlayEditClose) {
  try {
    void getShell()
      ?.emit(event, payload)
      .catch(() => undefined);
  } catch {
    // Nothing to do: the next gesture sends its box again.
  }
}

const handleStyle: Record<
  Handle,
  { left?: string; right?: string; top?: string; bottom?: string; cursor: string }
> = {
  tl: { left: '-6px', top: '-6px', cursor: 'nwse-resize' },
  tr: { right: '-6px', top: '-6px', cursor: 'nesw-resize' },
  bl: { left: '-6px', bottom: '-6px', cursor: 'nesw-resize' },
  br: { right: '-6px', bottom: '-6px', cursor: 'nwse-resize' },
};

export function OverlayEditMode() {
  const { t } = useI18n();
  const windowArea = (): Area => ({ W: window.innerWidth, H: window.innerHeight });
  const [area, setArea] = createSignal<Area>(windowArea());
  const [items, setItems] = createSignal<EditItem[]>([]);
  const [guides, setGuides] = createSignal<{ x: number | null; y: number | null }>({ x: null, y: null });
  let gesture: Gesture | null = null;
  let toolbar: HTMLDivElement | undefined;
  const [toolbarSize, setToolbarSize] = createSignal<ToolbarSize>({ w: 0, h: 0 });
  // The toolbar keeps clear of every box, wherever the boxes are dragged.
  const toolbarAt = createMemo(() =>
    toolbarPlace(
      toolbarSize(),
      items().map((item) => boxOf(item, area())),
      area(),
    ),
  );
  const measureToolbar = () => {
    if (toolbar) setToolbarSize({ w: toolbar.offsetWidth, h: toolbar.offsetHeight });
  };
  onMount(measureToolbar);

  const close = () => send(overlayEvents.editClose, {});
  // Only the box a gesture moved is saved: the others keep the places the HUD gives them.
  const sendUpdate = (reset: boolean, moved: EditItem[] = []) =>
    send(overlayEvents.editUpdate, {
      reset,
      items: moved.map(({ kind, xFrac, yFrac, hFrac }) => ({ kind, xFrac, yFrac, hFrac })),
    });

  const onResize = () => {
    setArea(windowArea());
    measureToolbar();
  };
  const onKey = (event: KeyboardEvent) => {
    if (event.key === 'Escape') close();
    // Ctrl and Meta switch snapping on and off mid-drag, so the box is placed again where the pointer is. The
    // engine reports the key itself still held on its own key-up.
    else if (event.key === 'Control' || event.key === 'Meta') {
      const released = event.type === 'keyup';
      moveDrag({
        ctrlKey: event.ctrlKey && !(released && event.key === 'Control'),
        metaKey: event.metaKey && !(released && event.key === 'Meta'),
      });
    }
  };
  window.addEventListener('resize', onResize);
  window.addEventListener('keydown', onKey);
  window.addEventListener('keyup', onKey);
  onCleanup(() => {
    window.removeEventListener('resize', onResize);
    window.removeEventListener('keydown', onKey);
    window.removeEventListener('keyup', onKey);
  });
  void onOverlayEvent<OverlayEditInit>(overlayEvents.editInit, (init) => {
    setArea(windowArea());
    setItems(init.items.map((item) => ({ ...item })));
    measureToolbar();
  }).then(() => announceReady('edit', () => true));

  const place = (index: number, box: Box) => {
    if (gesture) gesture.moved = true;
    setItems((list) =>
      list.map((item, i) => (i === index ? { ...item, ...fractionsOf(box, area()) } : item)),
    );
  };

  function moveDrag(event: { ctrlKey: boolean; metaKey: boolean }) {
    if (gesture?.type !== 'drag') return;
    const free = event.ctrlKey || event.metaKey;
    const moved = dragTo(
      gesture.start,
      gesture.lastX - gesture.startX,
      gesture.lastY - gesture.startY,
      area(),
      free,
    );
    setGuides({ x: moved.guideX, y: moved.guideY });
    place(gesture.index, { ...gesture.start, left: moved.left, top: moved.top });
  }

  const onPointerMove = (event: PointerEvent) => {
    if (!gesture) return;
    if (gesture.type === 'drag') {
      gesture.lastX = event.clientX;
      gesture.lastY = event.clientY;
      moveDrag(event);
      return;
    }
    const item = items()[gesture.index];
    const pointer = { x: event.clientX, y: event.clientY };
    const lowest = (item.minHFrac ?? 0) * area().H;
    place(gesture.index, resizeTo(gesture.handle, gesture.anchor, pointer, item.aspect, area(), lowest));
  };
  const onPointerUp = () => {
    if (!gesture) return;
    const { index, moved } = gesture;
    gesture = null;
    setGuides({ x: null, y: null });
    if (moved) sendUpdate(false, [items()[index]]);
  };

  const startDrag = (index: number, event: PointerEvent) => {
    event.preventDefault();
    (event.currentTarget as Element).setPointerCapture?.(event.pointerId);
    const start = boxOf(items()[index], area());
    gesture = {
      type: 'drag',
      index,
      moved: false,
      start,
      startX: event.clientX,
      startY: event.clientY,
      lastX: event.clientX,
      lastY: event.clientY,
    };
  };
  const startResize = (index: number, handle: Handle, event: PointerEvent) => {
    event.preventDefault();
    event.stopPropagation();
    (event.currentTarget as Element).setPointerCapture?.(event.pointerId);
    gesture = {
      type: 'resize',
      index,
      moved: false,
      handle,
      anchor: anchorOf(boxOf(items()[index], area()), handle),
    };
  };

  return (
    <div
      data-testid="overlay-editor"
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={onPointerUp}
      style={{ position: 'fixed', inset: '0', background: 'rgba(0, 0, 0, 0.45)', 'user-select': 'none' }}
    >
      <div
        role="toolbar"
        ref={(element) => (toolbar = element)}
        style={{
          position: 'absolute',
          top: `${toolbarAt().top}px`,
          left: `${toolbarAt().left}px`,
          background: 'rgba(10, 10, 10, 0.9)',
          color: '#fff',
          padding: '10px 14px',
          'border-radius': '10px',
          'text-align': 'center',
          'z-index': 2,
        }}
      >
        <div style={{ 'font-weight': 700 }}>{t('overlay.edit.title')}</div>
        <div style={{ 'font-size': '12px', opacity: 0.85 }}>{t('overlay.edit.hint')}</div>
        <div style={{ 'font-size': '12px', opacity: 0.85 }}>{t('overlay.edit.freeHint')}</div>
        <div style={{ display: 'flex', gap: '8px', 'justify-content': 'center', 'margin-top': '8px' }}>
          <button type="button" onClick={() => sendUpdate(true)}>
            {t('overlay.edit.reset')}
          </button>
          <button type="button" onClick={close}>
            {t('overlay.edit.done')}
          </button>
        </div>
      </div>
      <Show when={guides().x !== null}>
        <div
          data-testid="guide-x"
          style={{
            position: 'absolute',
            top: 0,
            bottom: 0,
            left: `${guides().x}px`,
            width: '1px',
            background: '#22c55e',
          }}
        />
      </Show>
      <Show when={guides().y !== null}>
        <div
          data-testid="guide-y"
          style={{
            position: 'absolute',
            left: 0,
            right: 0,
            top: `${guides().y}px`,
            height: '1px',
            background: '#22c55e',
          }}
        />
      </Show>
      {/* Boxes are kept by position, so a box keeps its pointer capture while its item is replaced. */}
      <Index each={items()}>
        {(item, index) => {
          const box = () => boxOf(item(), area());
          return (
            <div
              data-kind={item().kind}
              onPointerDown={(event) => startDrag(index, event)}
              style={{
                position: 'absolute',
                left: `${box().left}px`,
                top: `${box().top}px`,
                width: `${box().w}px`,
                height: `${box().h}px`,
                border: '2px solid #22c55e',
                background: 'rgba(34, 197, 94, 0.15)',
                color: '#fff',
                cursor: 'move',
                display: 'flex',
                'align-items': 'center',
                'justify-content': 'center',
                gap: '6px',
                'box-sizing': 'border-box',
              }}
            >
              <PathIcon d={kindIcons[item().kind]} class="size-3.5 shrink-0" />
              <span>{item().label}</span>
              <For each={handles}>
                {(handle) => (
                  <div
                    data-handle={handle}
                    onPointerDown={(event) => startResize(index, handle, event)}
                    style={{
                      position: 'absolute',
                      width: '12px',
                      height: '12px',
                      background: '#22c55e',
                      ...handleStyle[handle],
                    }}
                  />
                )}
              </For>
            </div>
          );
        }}
      </Index>
    </div>
  );
}

// Each box's icon as a line drawing: an emoji needs a colour emoji font, which many a game machine lacks, and
// draws as an empty box without one.
const kindIcons: Record<EditItem['kind'], string> = {
  voice: 'M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3zM5 11a7 7 0 0 0 14 0M12 18v3',
  map: 'M9 4 3 6v14l6-2 6 2 6-2V4l-6 2-6-2zM9 4v14M15 6v14',
  alert: 'M6 16v-5a6 6 0 0 1 12 0v5l2 2H4l2-2zM10 21h4',
  gps: 'M12 3a9 9 0 1 0 0 18 9 9 0 0 0 0-18zM15.5 8.5l-2 5-5 2 2-5 5-2z',
  street: 'M8 3 4 21M16 3l4 18M12 4v3M12 10v3M12 16v3',
  responding: 'M5 16v-4l2-5h10l2 5v4M3 16h18v3H3zM5 12h14',
  bolo: 'M2 12s4-7 10-7 10 7 10 7-4 7-10 7S2 12 2 12zM12 9a3 3 0 1 0 0 6 3 3 0 0 0 0-6z',
};
