// The editor's document store over a fake write: the save timer, one write at a time, the save on close, and
// the undo and redo stacks.
import { createRoot } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { EditDocument } from './editDocument';
import { testEdit } from './editFixtures';
import { createEditorStore, largestEditBytes, type EditorStore } from './editorStore';

interface Write {
  json: string;
  finish: () => void;
  fail: (error: Error) => void;
}

let writes: Write[];
let stored: string[];
let hold: boolean;
let store: EditorStore;
let dispose: () => void;

const write = (json: string) =>
  new Promise<void>((resolve, reject) => {
    const entry: Write = {
      json,
      finish: () => {
        stored.push(json);
        resolve();
      },
      fail: reject,
    };
    writes.push(entry);
    if (!hold) entry.finish();
  });

beforeEach(() => {
  vi.useFakeTimers();
  writes = [];
  stored = [];
  hold = false;
  createRoot((done) => {
    dispose = done;
    store = createEditorStore(testEdit(), write);
  });
});

afterEach(() => {
  dispose();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

// The document with a text of `text` in it, which the editor saves like any other field.
const withText = (text: string) => store.change((document) => ({ ...document, note: text }) as EditDocument);

describe('size', () => {
  // What the host keeps is counted in UTF-8 bytes: "é" takes two.
  it.each([
    ['ascii just within', 'a'.repeat(largestEditBytes - 4096), true],
    ['ascii beyond', 'a'.repeat(largestEditBytes), false],
    ['two-byte letters beyond in bytes, within in letters', 'é'.repeat(largestEditBytes / 2 + 1), false],
  ])('%s: kept %s', async (_name, text, kept) => {
    const refused = vi.fn();
    dispose();
    createRoot((done) => {
      dispose = done;
      store = createEditorStore(testEdit(), write, refused);
    });
    withText(text);
    await vi.advanceTimersByTimeAsync(700);
    expect(refused).toHaveBeenCalledTimes(kept ? 0 : 1);
    expect(writes).toHaveLength(kept ? 1 : 0);
    expect(store.canUndo()).toBe(kept);
    expect(store.saveState()).toBe('saved');
  });
});

const setHeight = (height: number) => store.change((document) => ({ ...document, height }));
const heightOf = (json: string) => (JSON.parse(json) as EditDocument).height;

describe('saving', () => {
  it('writes once, 700 ms after the last of twenty quick changes', async () => {
    for (let i = 1; i <= 20; i++) {
      setHeight(i);
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(writes).toHaveLength(0);
    expect(store.saveState()).toBe('saving');
    await vi.advanceTimersByTimeAsync(599);
    expect(writes).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(writes.map((entry) => heightOf(entry.json))).toEqual([20]);
    expect(store.saveState()).toBe('saved');
  });

  it('writes one text at a time and the newest one last', async () => {
    hold = true;
    setHeight(1);
    await vi.advanceTimersByTimeAsync(700);
    setHeight(2);
    await vi.advanceTimersByTimeAsync(700);
    setHeight(3);
    await vi.advanceTimersByTimeAsync(700);
    expect(writes).toHaveLength(1);
    writes[0].finish();
    await vi.advanceTimersByTimeAsync(0);
    expect(store.saveState()).toBe('saving');
    expect(writes.map((entry) => heightOf(entry.json))).toEqual([1, 3]);
    writes[1].finish();
    await vi.advanceTimersByTimeAsync(0);
    expect(stored.map(heightOf)).toEqual([1, 3]);
    expect(store.saveState()).toBe('saved');
  });

  it('tells a failed write as failed, logs it, and saves again on the next change', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    hold = true;
    setHeight(1);
    await vi.advanceTimersByTimeAsync(700);
    writes[0].fail(new Error('disk full'));
    await vi.advanceTimersByTimeAsync(0);
    expect(store.saveState()).toBe('failed');
    expect(log).toHaveBeenCalledWith('edit not saved', expect.any(Error));
    hold = false;
    setHeight(2);
    expect(store.saveState()).toBe('saving');
    await vi.advanceTimersByTimeAsync(700);
    expect(store.saveState()).toBe('saved');
  });

  it('writes a change still waiting when the editor closes', async () => {
    setHeight(720);
    await vi.advanceTimersByTimeAsync(300);
    await store.flush();
    expect(stored.map(heightOf)).toEqual([720]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(writes).toHaveLength(1);
  });

  it('waits on closing for a write that runs', async () => {
    hold = true;
    setHeight(1);
    await vi.advanceTimersByTimeAsync(700);
    setHeight(2);
    let closed = false;
    const closing = store.flush().then(() => (closed = true));
    writes[0].finish();
    await vi.advanceTimersByTimeAsync(0);
    expect(closed).toBe(false);
    writes[1].finish();
    await closing;
    expect(stored.map(heightOf)).toEqual([1, 2]);
  });

  it('does not save the text it opened with', async () => {
    setHeight(0);
    await vi.advanceTimersByTimeAsync(1000);
    expect(writes).toHaveLength(0);
    expect(store.canUndo()).toBe(false);
  });
});

describe('undo and redo', () => {
  it('goes back at most 200 of 201 changes', () => {
    for (let i = 1; i <= 201; i++) setHeight(i);
    let steps = 0;
    while (store.canUndo()) {
      store.undo();
      steps++;
    }
    expect(steps).toBe(200);
    expect(store.document.height).toBe(1);
  });

  it('redoes what was undone until a new change empties redo', () => {
    setHeight(1);
    setHeight(2);
    store.undo();
    expect(store.document.height).toBe(1);
    store.redo();
    expect(store.document.height).toBe(2);
    store.undo();
    setHeight(5);
    expect(store.canRedo()).toBe(false);
    store.undo();
    expect(store.document.height).toBe(1);
  });

  it('pushes once for a whole drag', () => {
    store.beginDrag();
    for (let i = 1; i <= 10; i++) setHeight(i);
    store.endDrag();
    store.undo();
    expect(store.document.height).toBe(0);
    expect(store.canUndo()).toBe(false);
  });
});
