// The editor's document: a reactive deep copy of the edit, its undo and redo stacks of JSON snapshots, and the
// automatic saving of every change of its text.
import { createSignal } from 'solid-js';
import { createStore, reconcile, unwrap } from 'solid-js/store';
import { createAutosave, type SaveState } from './editAutosave';
import type { EditDocument } from './editDocument';

export const undoLimit = 200;
/** The largest edit text the host keeps beside a clip, in UTF-8 bytes: it refuses a larger one. */
export const largestEditBytes = 1024 * 1024;

const editBytes = (json: string) => new TextEncoder().encode(json).length;

export interface EditorStore {
  document: EditDocument;
  /**
   * Applies a change. It pushes an undo snapshot first, except while a drag runs: a drag pushes once, when it
   * begins, and then changes the document continuously. A change that would make the edit too large for the host
   * to keep is refused: the document stays as it was and `onRefused` is told.
   */
  change(next: (document: EditDocument) => EditDocument): void;
  beginDrag(): void;
  endDrag(): void;
  undo(): void;
  redo(): void;
  canUndo(): boolean;
  canRedo(): boolean;
  saveState(): SaveState;
  /** Writes a pending save; answers when every write has ended. */
  flush(): Promise<void>;
}

export function createEditorStore(
  initial: EditDocument,
  write: (json: string) => Promise<void>,
  onRefused: () => void = () => {},
): EditorStore {
  const [document, setDocument] = createStore<EditDocument>(
    JSON.parse(JSON.stringify(initial)) as EditDocument,
  );
  const [undoStack, setUndoStack] = createSignal<string[]>([]);
  const [redoStack, setRedoStack] = createSignal<string[]>([]);
  const [saveState, setSaveState] = createSignal<SaveState>('saved');
  const autosave = createAutosave(write, setSaveState);
  let text = JSON.stringify(initial);
  let dragging = false;

  const current = () => unwrap(document);
  // The document goes into the store as a copy made from its text, so nothing the caller keeps (a snapshot, a
  // piece of the store itself) is shared with it.
  const show = (next: EditDocument) => {
    const json = JSON.stringify(next);
    setDocument(reconcile(JSON.parse(json) as EditDocument));
    if (json === text) return;
    text = json;
    autosave.changed(json);
  };
  const pushUndo = () => {
    setUndoStack((stack) => [...stack, text].slice(-undoLimit));
    setRedoStack([]);
  };

  return {
    document,
    change(next) {
      const changed = next(current());
      if (changed === current()) return;
      const json = JSON.stringify(changed);
      if (json === text) return;
      if (editBytes(json) > largestEditBytes) return onRefused();
      if (!dragging) pushUndo();
      show(changed);
    },
    beginDrag() {
      if (!dragging) pushUndo();
      dragging = true;
    },
    endDrag() {
      dragging = false;
    },
    undo() {
      const stack = undoStack();
      if (stack.length === 0) return;
      setRedoStack((redo) => [...redo, text]);
      setUndoStack(stack.slice(0, -1));
      show(JSON.parse(stack[stack.length - 1]) as EditDocument);
    },
    redo() {
      const stack = redoStack();
      if (stack.length === 0) return;
      setUndoStack((undo) => [...undo, text].slice(-undoLimit));
      setRedoStack(stack.slice(0, -1));
      show(JSON.parse(stack[stack.length - 1]) as EditDocument);
    },
    canUndo: () => undoStack().length > 0,
    canRedo: () => redoStack().length > 0,
    saveState,
    flush: () => autosave.flush(),
  };
}
