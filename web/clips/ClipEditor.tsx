// The clip editor: one clip (or one window of a long one) opened from the library, its edit kept in the clip's
// edit document with automatic saving, previewed and played live, and exported as a new clip or in its place.
import {
  createEffect,
  createMemo,
  createSignal,
  Match,
  on,
  onCleanup,
  onMount,
  Show,
  Switch,
} from 'solid-js';
import { pushToast } from '../foundation/feedback';
import { EmptyState, SecondaryButton } from '../foundation/uiKit';
import { useI18n } from '../i18n/I18nProvider';
import { markerTimes } from './clipMeta';
import { refusalOf, refusalTextKeys, type ClipRefusal } from './clipRefusal';
import { clips, type ClipEntry } from './clipsBridge';
import type { CensorKind, EditDocument, EditWindow } from './editDocument';
import { editorKeyAction } from './editorKeys';
import { EditorInspector } from './EditorInspector';
import { createPlayback } from './editorPlayback';
import { EditorPreview } from './EditorPreview';
import { createEditorStore } from './editorStore';
import { EditorToolbar } from './EditorToolbar';
import { EditorTransport } from './EditorTransport';
import {
  addCensor,
  addMusic,
  addRange,
  deleteSelection,
  splitAtPlayhead,
  startCrop,
  type EditSelection,
} from './editOperations';
import { decodeMusic, mixSampleRate } from './editRenderer';
import { markersToOutput, outputToSource, totalLength } from './editTimeline';
import { EditorTimeline } from './EditorTimeline';
import { ExportDialog } from './ExportDialog';
import { fileDialogTexts } from './fileDialogTexts';
import { createFilmstrip } from './filmstrip';
import { clipFilmstripDecoder } from './filmstripDecoder';
import { openClipForEditing, type OpenedClip } from './openEditor';

const listOf = { segment: 'segments', censor: 'censor', range: 'ranges', music: 'extra' } as const;

/** The selection while it names an entry of the edit; an undo can take the selected entry away. */
function selectionIn(document: EditDocument, selection: EditSelection | undefined) {
  const entries: ReadonlyArray<{ id: string }> | undefined = selection && document[listOf[selection.kind]];
  return entries?.some((entry) => entry.id === selection?.id) ? selection : undefined;
}

/** Whether the selected entry may go: anything but the only segment. */
export function canDeleteSelection(document: EditDocument, selection: EditSelection | undefined): boolean {
  const current = selectionIn(document, selection);
  return !!current && (current.kind !== 'segment' || document.segments.length > 1);
}

export interface ClipEditorProps {
  clip: ClipEntry;
  window?: EditWindow;
  /** The editor closed, after its last change was saved; the library lists the clips again. */
  onClose: () => void;
}

export function ClipEditor(props: ClipEditorProps) {
  const { t } = useI18n();
  // One audio context serves the editor's decoding and playback for as long as it is open.
  const context = new AudioContext({ sampleRate: mixSampleRate });
  onCleanup(() => void context.close());
  const [opened, setOpened] = createSignal<OpenedClip | 'loading' | 'failed'>('loading');
  // What keeps the clip from opening, when it is no clip the editor takes.
  const [refusal, setRefusal] = createSignal<ClipRefusal | null>(null);
  onMount(() => {
    openClipForEditing(props.clip, props.window, context).then(setOpened, (error: unknown) => {
      console.error('Failed to open the clip in the editor', error);
      setRefusal(refusalOf(error));
      setOpened('failed');
    });
  });
  const ready = () => {
    const state = opened();
    return typeof state === 'object' ? state : undefined;
  };
  // The failure screen has one way out, and Escape takes it as the open editor's Escape would.
  const onFailedKey = (event: KeyboardEvent) => {
    if (opened() !== 'failed' || event.defaultPrevented || editorKeyAction(event)?.kind !== 'escape') return;
    event.preventDefault();
    props.onClose();
  };
  window.addEventListener('keydown', onFailedKey);
  onCleanup(() => window.removeEventListener('keydown', onFailedKey));

  return (
    <div data-view="clip-editor" class="flex h-full flex-col text-fg">
      <Switch>
        <Match when={ready()}>
          {(state) => (
            <EditorView clip={props.clip} opened={state()} context={context} onClose={props.onClose} />
          )}
        </Match>
        <Match when={opened() === 'failed'}>
          <div class="flex flex-1 flex-col items-center justify-center gap-3">
            <EmptyState
              title={t('clips.openFailed')}
              hint={refusal() ? t(refusalTextKeys[refusal()!]) : undefined}
            />
            <SecondaryButton onClick={props.onClose}>{t('clips.back')}</SecondaryButton>
          </div>
        </Match>
        <Match when={opened() === 'loading'}>
          <EmptyState title={t('clips.loadingEditor')} class="flex-1" />
        </Match>
      </Switch>
    </div>
  );
}

interface EditorViewProps {
  clip: ClipEntry;
  opened: OpenedClip;
  context: AudioContext;
  onClose: () => void;
}

export function EditorView(props: EditorViewProps) {
  const { t } = useI18n();
  const store = createEditorStore(
    props.opened.document,
    (json) => clips.writeEdit(props.clip.path, json),
    () => pushToast({ kind: 'error', key: 'clips.editTooLarge' }),
  );
  const document = store.document;
  const [audio, setAudio] = createSignal(props.opened.audio);
  const [playhead, setPlayhead] = createSignal(0);
  const [chosen, setSelection] = createSignal<EditSelection>();
  const selection = () => selectionIn(document, chosen());
  const [cropMode, setCropMode] = createSignal(false);
  const [exportOpen, setExportOpen] = createSignal(false);
  const [exporting, setExporting] = createSignal(false);
  let video: HTMLVideoElement | undefined;

  const total = createMemo(() => totalLength(document.segments));
  const markers = createMemo(() => markersToOutput(document.segments, markerTimes(props.clip.meta)));
  const aspect = document.source.width / document.source.height || 16 / 9;
  const filmstrip = createFilmstrip(clipFilmstripDecoder(props.clip.path, props.clip.size, aspect));
  onCleanup(() => filmstrip.dispose());
  const sourceTime = createMemo(() => outputToSource(document.segments, playhead()));
  const playback = createPlayback({
    context: props.context,
    video: () => video,
    document: () => document,
    audio,
    playhead,
    setPlayhead,
  });
  // However the editor goes, a change still waiting for its save is written.
  onCleanup(() => {
    playback.stop();
    void store.flush();
  });

  const selected = <T extends { id: string }>(kind: EditSelection['kind'], list: T[]) => {
    const current = selection();
    return current?.kind === kind ? list.find((entry) => entry.id === current.id) : undefined;
  };
  const selectedCensor = () => selected('censor', document.censor);
  const canDelete = () => canDeleteSelection(document, selection());

  // Gains reach the running sound at once; changes of timing start it again once they settle.
  createEffect(
    on(
      () => JSON.stringify([document.tracks, document.extra.map((music) => music.gain)]),
      () => playback.applyGains(),
      { defer: true },
    ),
  );
  createEffect(
    on(
      () =>
        JSON.stringify([
          document.segments,
          document.ranges,
          document.extra.map(({ gain: _, ...timing }) => timing),
        ]),
      () => playback.restartSoon(),
      { defer: true },
    ),
  );

  const seek = (t: number) => playback.seek(Math.min(total(), Math.max(0, t)));

  async function close() {
    if (exporting()) return;
    playback.stop();
    await store.flush();
    props.onClose();
  }

  function split() {
    const change = splitAtPlayhead(document, playhead());
    if (!change) return;
    store.change(() => change.document);
    setSelection(change.selection);
  }

  function remove() {
    const current = selection();
    if (!current || !canDelete()) return;
    const change = deleteSelection(document, current, playhead());
    if (!change) return;
    store.change(() => change.document);
    setSelection(undefined);
    seek(change.playhead);
  }

  function toggleCrop() {
    if (cropMode()) return setCropMode(false);
    store.change(startCrop);
    setCropMode(true);
  }

  function censor(kind: CensorKind) {
    const change = addCensor(document, kind, playhead());
    store.change(() => change.document);
    setCropMode(false);
    setSelection(change.selection);
  }

  function bleep() {
    const change = addRange(document, 'bleep', playhead());
    store.change(() => change.document);
    setSelection(change.selection);
  }

  async function music() {
    try {
      const file = await clips.importAudio(fileDialogTexts(t, 'audio'));
      if (!file) return;
      const decoded = await decodeMusic(file.token, file.size, props.context);
      setAudio((current) => ({ ...current, extra: new Map(current.extra).set(file.token, decoded) }));
      const change = addMusic(document, file, playhead());
      store.change(() => change.document);
      setSelection(change.selection);
    } catch (error) {
      console.error('Failed to add the audio file', error);
      pushToast({ kind: 'error', key: 'clips.musicFailed' });
    }
  }

  function openExport() {
    playback.stop();
    setExportOpen(true);
  }

  function onKey(event: KeyboardEvent) {
    if (exportOpen() || event.defaultPrevented) return;
    const action = editorKeyAction(event);
    if (!action) return;
    event.preventDefault();
    switch (action.kind) {
      case 'togglePlay':
        return playback.toggle();
      case 'undo':
        return store.undo();
      case 'redo':
        return store.redo();
      case 'split':
        return split();
      case 'delete':
        return remove();
      case 'step':
        return seek(playhead() + action.seconds);
      case 'escape':
        if (cropMode()) setCropMode(false);
        else if (selection()) setSelection(undefined);
        else void close();
    }
  }
  window.addEventListener('keydown', onKey);
  onCleanup(() => window.removeEventListener('keydown', onKey));

  return (
    <>
      <Show when={props.opened.damaged}>
        <p role="status" data-role="damaged" class="shrink-0 bg-red-500/10 px-4 py-1.5 text-sm text-danger">
          {t('clips.damaged')}: {t('clips.damagedHint')}
        </p>
      </Show>
      <EditorToolbar
        name={props.clip.name}
        saveState={store.saveState()}
        canUndo={store.canUndo()}
        canRedo={store.canRedo()}
        exporting={exporting()}
        onBack={() => void close()}
        onUndo={store.undo}
        onRedo={store.redo}
        onExport={openExport}
      />
      <EditorPreview
        clip={props.clip}
        store={store}
        sourceTime={sourceTime()}
        playing={playback.playing()}
        cropMode={cropMode()}
        censor={selectedCensor()}
        onVideo={(element) => (video = element)}
        onTogglePlay={playback.toggle}
        onCropDone={() => setCropMode(false)}
      />
      <EditorTransport
        playing={playback.playing()}
        playhead={playhead()}
        total={total()}
        canDelete={canDelete()}
        cropMode={cropMode()}
        onTogglePlay={playback.toggle}
        onSplit={split}
        onDelete={remove}
        onToggleCrop={toggleCrop}
        onAddCensor={censor}
        onBleep={bleep}
        onMusic={() => void music()}
      />
      <EditorInspector
        store={store}
        selection={selection()}
        sourceTime={sourceTime()}
        cropMode={cropMode()}
        musicLoaded={(token) => audio().extra.has(token)}
      />
      <EditorTimeline
        document={document}
        audio={audio()}
        filmstrip={filmstrip}
        aspect={aspect}
        playhead={playhead()}
        total={total()}
        playing={playback.playing()}
        markers={markers()}
        selection={selection()}
        onSeek={seek}
        onSelect={setSelection}
        onBegin={store.beginDrag}
        onChange={store.change}
        onEnd={store.endDrag}
        onAddMusic={() => void music()}
        onAddCensor={() => censor('blur')}
        onAddBleep={bleep}
      />
      <Show when={exportOpen()}>
        <ExportDialog
          clip={props.clip}
          damaged={props.opened.damaged}
          store={store}
          audio={audio()}
          onClose={() => setExportOpen(false)}
          onRunning={setExporting}
          onExported={() => {
            setExportOpen(false);
            void close();
          }}
        />
      </Show>
    </>
  );
}
