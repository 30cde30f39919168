// The state of one open clip library: the listed clips of the recording folder, the kind filter, the
// selection with its anchor, and the removal and import actions. The view creates one while it is shown.
import { createMemo, createSignal } from 'solid-js';
import { createStore, reconcile } from 'solid-js/store';
import { recordingFolder, setRecordingFolder } from '../bodycam/recordingSettingsStore';
import { bodycamBridge } from '../bodycam/bodycamBridge';
import { coalescedLoad } from '../channels/coalescedLoad';
import { confirmDialog, pushToast } from '../foundation/feedback';
import { clips, type ClipEntry, type ClipKind } from './clipsBridge';
import type { FileDialogTexts } from './fileDialogTexts';
import { enqueueImports, isImportable } from './importQueue';

export type KindFilter = 'all' | ClipKind;

const kinds: readonly KindFilter[] = ['all', 'clip', 'recording', 'edit', 'import'];

export function createClipLibrary() {
  const [state, setState] = createStore<{ clips: ClipEntry[] }>({ clips: [] });
  const [loading, setLoading] = createSignal(true);
  const [loadFailed, setLoadFailed] = createSignal(false);
  const [chosenFilter, setChosenFilter] = createSignal<KindFilter>('all');
  const [selection, setSelection] = createSignal<ReadonlySet<string>>(new Set());
  let anchor: string | undefined;
  let disposed = false;

  const folder = () => recordingFolder().trim();

  // Loads never overlap: a reload asked for during one becomes one more pass, which opens the folder when
  // any of the requests wanted it opened.
  let openNext = false;
  const pass = async () => {
    const opening = openNext;
    openNext = false;
    const wanted = folder();
    if (!wanted) {
      setLoading(false);
      return;
    }
    try {
      const listed = opening ? await clips.open(wanted) : await clips.list();
      // Entries keep their identity by path, so an unchanged card keeps its thumbnail across reloads.
      setState('clips', reconcile(listed, { key: 'path' }));
      const paths = new Set(listed.map((clip) => clip.path));
      setSelection((selected) => new Set([...selected].filter((path) => paths.has(path))));
      setLoadFailed(false);
    } catch (error) {
      console.error('Failed to list clips', error);
      setLoadFailed(true);
    } finally {
      setLoading(false);
    }
  };
  const loadPasses = coalescedLoad(pass, () => disposed);
  const load = (open: boolean) => {
    if (open) openNext = true;
    return loadPasses();
  };

  const count = (kind: KindFilter) =>
    kind === 'all' ? state.clips.length : state.clips.filter((clip) => clip.kind === kind).length;
  // The "import" tab exists only while an imported clip does; without it the grid shows every clip.
  const tabs = () => kinds.filter((kind) => kind !== 'import' || count('import') > 0);
  const filter = () => (tabs().includes(chosenFilter()) ? chosenFilter() : 'all');
  const shown = createMemo(() =>
    filter() === 'all' ? state.clips : state.clips.filter((clip) => clip.kind === filter()),
  );
  const selectedShown = () => shown().filter((clip) => selection().has(clip.path));

  const clearSelection = () => setSelection(new Set<string>());
  const selectAll = () => setSelection(new Set(shown().map((clip) => clip.path)));
  const setFilter = (kind: KindFilter) => {
    setChosenFilter(kind);
    clearSelection();
  };

  /** Toggles a clip, or with Shift adds every clip from the anchor to it in the shown order. */
  const toggle = (path: string, shift: boolean) => {
    const order = shown().map((clip) => clip.path);
    const from = anchor === undefined ? -1 : order.indexOf(anchor);
    const to = order.indexOf(path);
    const next = new Set(selection());
    if (shift && from >= 0 && to >= 0) {
      for (let i = Math.min(from, to); i <= Math.max(from, to); i++) next.add(order[i]);
    } else if (!next.delete(path)) next.add(path);
    anchor = path;
    setSelection(next);
  };

  // `many` is a removal of the selection: when it fails, the list is read again, since some of the files
  // may have gone to the recycle bin before the failure.
  async function remove(targets: ClipEntry[], many: boolean) {
    if (targets.length === 0) return;
    const one = targets.length === 1;
    const agreed = await confirmDialog({
      titleKey: one ? 'clips.removeTitle' : 'clips.removeManyTitle',
      messageKey: one ? 'clips.removeMessage' : 'clips.removeManyMessage',
      params: { n: targets.length, name: targets[0].name },
      confirmKey: 'clips.remove',
      danger: true,
    });
    if (!agreed) return;
    const paths = targets.map((clip) => clip.path);
    try {
      await clips.trash(paths);
    } catch (error) {
      console.error(many ? 'Failed to remove the clips' : 'Failed to remove the clip', error);
      pushToast({ kind: 'error', key: 'clips.removeFailed' });
      if (many) void load(false);
      return;
    }
    const gone = new Set(paths);
    setState('clips', (listed) => listed.filter((clip) => !gone.has(clip.path)));
    clearSelection();
    pushToast({
      kind: 'success',
      key: one ? 'clips.removed' : 'clips.removedMany',
      params: { n: targets.length },
    });
  }

  async function pickImports(texts?: FileDialogTexts) {
    try {
      const picked = await clips.importPick(texts);
      if (picked.length > 0) enqueueImports(picked);
    } catch (error) {
      console.error('Failed to pick videos', error);
      pushToast({ kind: 'error', key: 'clips.import.failed' });
    }
  }

  /** Queues the dropped videos in their order and names the files that cannot be imported. */
  function importDropped(files: readonly File[]) {
    const refused = files.filter((file) => !isImportable(file.name));
    enqueueImports(files.filter((file) => isImportable(file.name)));
    if (refused.length > 0)
      pushToast({
        kind: 'error',
        key: 'clips.import.unsupported',
        params: { names: refused.map((file) => file.name).join(', ') },
      });
  }

  async function chooseFolder() {
    const chosen = await bodycamBridge.pickFolder();
    if (!chosen) return;
    setRecordingFolder(chosen);
    await load(true);
  }

  return {
    clips: () => state.clips,
    loading,
    loadFailed,
    hasFolder: () => folder() !== '',
    load,
    tabs,
    count,
    filter,
    setFilter,
    shown,
    selection,
    selectedShown,
    toggle,
    selectAll,
    clearSelection,
    removeOne: (clip: ClipEntry) => remove([clip], false),
    removeSelected: () => remove(selectedShown(), true),
    pickImports,
    importDropped,
    chooseFolder,
    dispose: () => (disposed = true),
  };
}

export type ClipLibraryStore = ReturnType<typeof createClipLibrary>;
