// Dragging members onto a channel with the pointer: it starts after 5 px of movement, carries fixed entries,
// shows a floating label, scrolls the list near its edges and drops on the channel row under the pointer.
import { createSignal, onCleanup } from 'solid-js';
import { autoScrollStep } from './autoScroll';
import type { MoveEntry } from './moveEntries';

const START_DISTANCE = 5;

export interface DragView {
  entries: MoveEntry[];
  x: number;
  y: number;
}

interface Pending {
  startX: number;
  startY: number;
  entries: () => MoveEntry[];
  started: DragView | null;
}

export const channelIdAt = (x: number, y: number) =>
  (document.elementFromPoint(x, y)?.closest('[data-channel-id]') as HTMLElement | null)?.dataset.channelId ??
  null;

export function createMemberDrag(options: {
  list: () => HTMLElement | undefined;
  onDrop: (entries: MoveEntry[], channelId: string) => void;
}) {
  const [view, setView] = createSignal<DragView | null>(null);
  const [overChannel, setOverChannel] = createSignal<string | null>(null);
  let pending: Pending | null = null;
  let frame = 0;
  let pointer = { x: 0, y: 0 };
  let swallowClick = false;

  function scrollFrame() {
    const list = options.list();
    if (!pending?.started || !list) return;
    const step = autoScrollStep(pointer.x, pointer.y, list.getBoundingClientRect());
    if (step !== 0) list.scrollTop += step;
    frame = requestAnimationFrame(scrollFrame);
  }

  function end() {
    const wasDragging = pending?.started != null;
    pending = null;
    cancelAnimationFrame(frame);
    setView(null);
    setOverChannel(null);
    if (wasDragging) {
      document.body.style.userSelect = '';
      document.body.style.cursor = '';
    }
    return wasDragging;
  }

  function onMove(event: PointerEvent) {
    if (!pending) return;
    pointer = { x: event.clientX, y: event.clientY };
    if (!pending.started) {
      if (Math.hypot(event.clientX - pending.startX, event.clientY - pending.startY) < START_DISTANCE) return;
      pending.started = { entries: pending.entries(), x: event.clientX, y: event.clientY };
      window.getSelection()?.removeAllRanges();
      document.body.style.userSelect = 'none';
      document.body.style.cursor = 'grabbing';
      frame = requestAnimationFrame(scrollFrame);
    }
    setView({ ...pending.started, x: event.clientX, y: event.clientY });
    setOverChannel(channelIdAt(event.clientX, event.clientY));
  }

  function onUp(event: PointerEvent) {
    if (!pending) return;
    const entries = pending.started?.entries ?? [];
    const target = pending.started ? channelIdAt(event.clientX, event.clientY) : null;
    if (end()) {
      swallowClick = true;
      // A release outside the row sends no click: the mark must not eat a later one.
      setTimeout(() => (swallowClick = false), 0);
      if (target && entries.length > 0) options.onDrop(entries, target);
    }
  }

  // The click that ends a real drag is no click on the row under it.
  function onClick(event: MouseEvent) {
    if (!swallowClick) return;
    swallowClick = false;
    event.stopPropagation();
    event.preventDefault();
  }
  const cancel = () => void end();
  const onKey = (event: KeyboardEvent) => {
    if (event.key === 'Escape') cancel();
  };

  const listeners: [string, (event: never) => void, boolean?][] = [
    ['pointermove', onMove],
    ['pointerup', onUp],
    ['pointercancel', cancel],
    ['blur', cancel],
    ['keydown', onKey],
    ['click', onClick, true],
  ];
  for (const [type, listener, capture] of listeners)
    window.addEventListener(type, listener as EventListener, capture);
  onCleanup(() => {
    end();
    for (const [type, listener, capture] of listeners)
      window.removeEventListener(type, listener as EventListener, capture);
  });

  return {
    view,
    overChannel,
    /** A pointer down on a member row; `entries` are read when the drag really starts. */
    begin(event: PointerEvent, entries: () => MoveEntry[]) {
      if (event.button !== 0 || event.pointerType === 'touch') return;
      swallowClick = false;
      pending = { startX: event.clientX, startY: event.clientY, entries, started: null };
    },
  };
}
