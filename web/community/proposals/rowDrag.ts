// Dragging a row of a list with the pointer: a press arms it, 5 pixels of movement start it, a floating label
// follows the pointer, the list scrolls near its edges, a release drops (or, without a drag, selects) and
// Escape cancels. The list says what lies under the pointer and what a drop does.
import { createSelector, createSignal, onCleanup, type Accessor } from 'solid-js';

const START_DISTANCE = 5;
const LABEL_OFFSET_X = 12;
const LABEL_OFFSET_Y = 8;
const SCROLL_STEP = 8;
const DRAGGING_CLASS = 'dnd-dragging';

export interface RowDragOptions<Target extends { rowKey: string | null }> {
  list: () => HTMLElement | undefined;
  /** What a drop on the hit would do, or null where nothing is allowed. */
  targetAt: (hit: RowHit, key: string) => Target | null;
  sameTarget: (a: Target, b: Target) => boolean;
  drop: (key: string, target: Target) => void;
  select: (key: string) => void;
  /** A focused row moved by the keys, to `index` in its own list. */
  moveTo: (key: string, index: number) => void;
  /** How close to the list's top or bottom edge the list scrolls. */
  edge: number;
  /** Scroll on every animation frame while the pointer stays near an edge, or once per pointer move. */
  scrollEach: 'frame' | 'move';
}

export interface RowDrag<Target extends { rowKey: string | null }> {
  target: Accessor<Target | null>;
  isTarget: (key: string) => boolean;
  /** Whether the row is being dragged, once the drag has started. */
  isDragged: (key: string) => boolean;
  /** The pointer went down on a row. */
  press: (event: PointerEvent, key: string, label: string, color?: string) => void;
  /** A key on a focused row at `index` of its own list. */
  keyDown: (event: KeyboardEvent, key: string, index: number) => void;
}

function floatingLabel(text: string, color: string | undefined) {
  const label = document.createElement('div');
  label.textContent = text;
  label.className =
    'dark-surface pointer-events-none fixed left-0 top-0 z-[1000] max-w-60 truncate rounded-md bg-neutral-900/90 px-2 py-1 text-xs font-medium text-white shadow-lg';
  if (color) label.style.color = color;
  document.body.appendChild(label);
  return label;
}

export function createRowDrag<Target extends { rowKey: string | null }>(
  options: RowDragOptions<Target>,
): RowDrag<Target> {
  const [dragged, setDragged] = createSignal<string | null>(null);
  const [target, setTarget] = createSignal<Target | null>(null, {
    equals: (a, b) => a === b || (a !== null && b !== null && options.sameTarget(a, b)),
  });
  let stop: (() => void) | null = null;

  const press = (event: PointerEvent, key: string, labelText: string, color?: string) => {
    if (event.button !== 0) return;
    stop?.();
    const startX = event.clientX;
    const startY = event.clientY;
    let lastX = startX;
    let lastY = startY;
    let label: HTMLElement | null = null;
    let frame = 0;

    // The rows stay where they are during a drag, so their places are read once (again after any scroll)
    // rather than making every pointer move wait for a layout.
    let rows: RowPlaces | null = null;
    const forget = () => (rows = null);

    // -1 near the top edge, 1 near the bottom edge, 0 elsewhere.
    const edgeSide = () => {
      const list = options.list();
      if (list && !rows) rows = rowPlaces(list);
      if (!rows) return 0;
      if (lastY < rows.box.top + options.edge) return -1;
      if (lastY > rows.box.bottom - options.edge) return 1;
      return 0;
    };
    const aim = () => {
      const list = options.list();
      if (list && !rows) rows = rowPlaces(list);
      const hit = rows && hitAt(rows, lastX, lastY);
      setTarget(() => (hit ? options.targetAt(hit, key) : null));
    };
    const scrollFrame = () => {
      const side = edgeSide();
      const list = options.list();
      if (side !== 0 && list) {
        list.scrollTop += side * SCROLL_STEP;
        forget();
        aim();
      }
      frame = requestAnimationFrame(scrollFrame);
    };
    const start = () => {
      label = floatingLabel(labelText, color);
      document.body.classList.add(DRAGGING_CLASS);
      setDragged(key);
      if (options.scrollEach === 'frame') frame = requestAnimationFrame(scrollFrame);
    };
    const move = (moved: PointerEvent) => {
      lastX = moved.clientX;
      lastY = moved.clientY;
      if (!label) {
        if (Math.hypot(lastX - startX, lastY - startY) < START_DISTANCE) return;
        start();
      }
      label!.style.transform = `translate(${lastX + LABEL_OFFSET_X}px, ${lastY + LABEL_OFFSET_Y}px)`;
      if (options.scrollEach === 'move') {
        const list = options.list();
        const side = edgeSide();
        if (list && side !== 0) {
          list.scrollTop += side * SCROLL_STEP;
          forget();
        }
      }
      aim();
    };
    const release = (up: PointerEvent) => {
      if (up.button !== 0) return;
      const started = label !== null;
      const landing = target();
      finish();
      if (!started) options.select(key);
      else if (landing !== null) options.drop(key, landing);
    };
    const keyDown = (down: KeyboardEvent) => {
      if (down.key !== 'Escape' || !label) return;
      down.preventDefault();
      down.stopPropagation();
      finish();
    };
    const finish = () => {
      document.removeEventListener('scroll', forget, true);
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', release);
      window.removeEventListener('pointercancel', finish);
      window.removeEventListener('keydown', keyDown, true);
      cancelAnimationFrame(frame);
      label?.remove();
      document.body.classList.remove(DRAGGING_CLASS);
      setDragged(null);
      setTarget(null);
      stop = null;
    };
    document.addEventListener('scroll', forget, true);
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', release);
    window.addEventListener('pointercancel', finish);
    window.addEventListener('keydown', keyDown, true);
    stop = finish;
  };
  onCleanup(() => stop?.());
  const keyDown = (event: KeyboardEvent, key: string, index: number) => {
    const action = rowKeyAction(event, index);
    if (!action) return;
    event.preventDefault();
    if ('select' in action) return options.select(key);
    options.moveTo(key, action.moveTo);
    focusRow(options.list(), key);
  };
  return {
    target,
    isTarget: createSelector(() => target()?.rowKey ?? null),
    isDragged: createSelector(dragged),
    press,
    keyDown,
  };
}

export type RowHit = { kind: 'row'; key: string; offset: number; height: number } | { kind: 'end' };

interface RowPlaces {
  box: DOMRect;
  /** Each row's key and its top and bottom in the viewport, top to bottom. */
  rows: { key: string; top: number; bottom: number }[];
  end: { top: number; bottom: number } | null;
}

function rowPlaces(list: HTMLElement): RowPlaces {
  const place = (element: Element) => {
    const box = element.getBoundingClientRect();
    return { top: box.top, bottom: box.bottom };
  };
  const end = list.querySelector('[data-end-zone]');
  return {
    box: list.getBoundingClientRect(),
    rows: [...list.querySelectorAll<HTMLElement>('[data-row-key]')].map((row) => ({
      key: row.dataset.rowKey!,
      ...place(row),
    })),
    end: end && place(end),
  };
}

/** The row under a point of the list's visible part, or its end zone, by halving the rows. */
function hitAt(places: RowPlaces, x: number, y: number): RowHit | null {
  const { box, rows, end } = places;
  if (x < box.left || x > box.right || y < box.top || y > box.bottom) return null;
  let low = 0;
  let high = rows.length - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    const row = rows[middle];
    if (y < row.top) high = middle - 1;
    else if (y >= row.bottom) low = middle + 1;
    else return { kind: 'row', key: row.key, offset: y - row.top, height: row.bottom - row.top };
  }
  return end && y >= end.top && y < end.bottom ? { kind: 'end' } : null;
}

/**
 * The keys of a focused row: Enter or Space select it; Alt+ArrowUp and Alt+ArrowDown move it one place, as
 * the index a move is given (index − 1, or index + 2, which the move's removal rule brings one place down).
 */
function rowKeyAction(event: KeyboardEvent, index: number): { select: true } | { moveTo: number } | null {
  if (event.altKey && event.key === 'ArrowUp') return { moveTo: Math.max(0, index - 1) };
  if (event.altKey && event.key === 'ArrowDown') return { moveTo: index + 2 };
  if (!event.altKey && (event.key === 'Enter' || event.key === ' ')) return { select: true };
  return null;
}

/** Gives the focus back to a row after a move has put it elsewhere in the list. */
function focusRow(list: HTMLElement | undefined, key: string) {
  list?.querySelector<HTMLElement>(`[data-row-key="${CSS.escape(key)}"]`)?.focus();
}
