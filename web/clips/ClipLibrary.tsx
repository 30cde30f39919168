// The clip library over the main window: the recording folder's clips in a grid with kind tabs, selection
// and removal, import by button or by dropping files, and the player. It is its own chunk, loaded with the
// media library when the member first opens it.
import { createEffect, createSignal, For, Match, on, onCleanup, onMount, Show, Switch } from 'solid-js';
import { createStore } from 'solid-js/store';
import { Button, EmptyState, IconButton, PathIcon, SecondaryButton, TabButton } from '../foundation/uiKit';
import { useI18n } from '../i18n/I18nProvider';
import { isTextField } from '../voice/keybinds/typingKeys';
import { ClipCard } from './ClipCard';
import { createClipLibrary } from './clipLibraryStore';
import type { ClipEntry } from './clipsBridge';
import { backPath, ClipPlayer } from './ClipPlayer';
import { EDIT_WINDOW_LENGTH, type EditWindow } from './editDocument';
import { fileDialogTexts } from './fileDialogTexts';
import { createNearWatcher } from './nearView';

/** Thumbnails are asked for once a card is this close to the visible part of the grid. */
const thumbnailMarginPx = 200;
const closePath = 'M6 6l12 12M18 6L6 18';

export interface ClipLibraryProps {
  /**
   * The editor is open over the library: the library keeps its tab, selection and scroll, takes no keys, and
   * lists the clips again once it is uncovered.
   */
  covered?: boolean;
  onClose: () => void;
  /** Opens the editor on a clip, on the given window of a long one or on the default window. */
  onEdit?: (clip: ClipEntry, window?: EditWindow) => void;
}

const hasFiles = (event: DragEvent) =>
  !!event.dataTransfer && [...event.dataTransfer.types].includes('Files');

export function ClipLibrary(props: ClipLibraryProps) {
  const { t } = useI18n();
  const library = createClipLibrary();
  const [viewing, setViewing] = createSignal<ClipEntry>();
  const [durations, setDurations] = createStore<Record<string, number>>({});
  const [dragOver, setDragOver] = createSignal(false);
  let dragDepth = 0;
  let grid: HTMLDivElement | undefined;
  const near = createNearWatcher(() => grid, thumbnailMarginPx);

  const reload = () => void library.load(false);
  onMount(() => {
    void library.load(true);
    window.addEventListener('tolvo:recording-file', reload);
    window.addEventListener('keydown', onKey);
  });
  onCleanup(() => {
    window.removeEventListener('tolvo:recording-file', reload);
    window.removeEventListener('keydown', onKey);
    near.dispose();
    library.dispose();
  });

  // The grid is out of the layout under the player and the editor, which can cost an engine its scroll
  // position: the place it had as it went out of view is put back when it shows again. The place is taken as
  // it goes, since the event of a scroll just before it may come only once the grid is hidden.
  let scrolledTo = 0;
  const keepGridPlace = () => {
    if (grid && grid.getClientRects().length > 0) scrolledTo = grid.scrollTop;
  };
  const onGridScroll = () => {
    if (!props.covered && !viewing()) keepGridPlace();
  };
  const gridHidden = () => !!props.covered || !!viewing();
  createEffect(
    on(
      gridHidden,
      (hidden) => {
        if (!hidden && grid) grid.scrollTop = scrolledTo;
      },
      { defer: true },
    ),
  );
  createEffect(
    on(
      () => !!props.covered,
      (covered) => {
        if (!covered) void library.load(true);
      },
      { defer: true },
    ),
  );
  const view = (clip: ClipEntry) => {
    keepGridPlace();
    setViewing(clip);
  };
  const openEditor = (...edit: Parameters<NonNullable<ClipLibraryProps['onEdit']>>) => {
    keepGridPlace();
    props.onEdit?.(...edit);
  };

  const selecting = () => library.selectedShown().length > 0;
  const allSelected = () => library.selectedShown().length === library.shown().length;

  // A long clip is edited five minutes at a time from where the player stands, so its edit opens the player.
  const edit = (clip: ClipEntry) => {
    if ((durations[clip.path] ?? 0) > EDIT_WINDOW_LENGTH) view(clip);
    else openEditor(clip);
  };

  function onKey(event: KeyboardEvent) {
    if (props.covered || isTextField(event.target)) return;
    if (event.key === 'Escape') {
      if (event.defaultPrevented) return;
      event.preventDefault();
      if (!viewing() && selecting()) library.clearSelection();
      else if (viewing()) setViewing(undefined);
      else props.onClose();
      return;
    }
    if (viewing() || !library.hasFolder()) return;
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'a') {
      event.preventDefault();
      library.selectAll();
    } else if (event.key === 'Delete' && selecting()) {
      event.preventDefault();
      void library.removeSelected();
    }
  }

  // Enter and leave come for every element the drag crosses: the overlay goes when they balance out.
  const onDragEnter = (event: DragEvent) => {
    if (!hasFiles(event)) return;
    event.preventDefault();
    dragDepth++;
    setDragOver(true);
  };
  const onDragOver = (event: DragEvent) => {
    if (!hasFiles(event)) return;
    event.preventDefault();
    event.dataTransfer!.dropEffect = library.hasFolder() ? 'copy' : 'none';
  };
  const onDragLeave = (event: DragEvent) => {
    if (!hasFiles(event)) return;
    dragDepth = Math.max(0, dragDepth - 1);
    if (dragDepth === 0) setDragOver(false);
  };
  const onDrop = (event: DragEvent) => {
    if (!hasFiles(event)) return;
    event.preventDefault();
    dragDepth = 0;
    setDragOver(false);
    if (library.hasFolder()) library.importDropped([...event.dataTransfer!.files]);
  };

  const header = () => (
    <header class="flex shrink-0 flex-wrap items-center gap-2 border-b border-fg/10 px-4 py-3">
      <Show when={viewing()}>
        <SecondaryButton onClick={() => setViewing(undefined)}>
          <PathIcon d={backPath} />
          {t('clips.back')}
        </SecondaryButton>
      </Show>
      <h2 class="min-w-0 truncate text-base font-semibold">{viewing()?.name ?? t('clips.title')}</h2>
      <div class="ml-auto flex items-center gap-2">
        <Show when={!viewing() && selecting()}>
          <span class="text-sm text-fg-muted">
            {t('clips.selected', { n: library.selectedShown().length })}
          </span>
          <Show when={!allSelected()}>
            <SecondaryButton onClick={library.selectAll}>{t('clips.selectAll')}</SecondaryButton>
          </Show>
          <SecondaryButton onClick={library.clearSelection}>{t('clips.selectNone')}</SecondaryButton>
          <Button tone="danger" onClick={() => void library.removeSelected()}>
            {t('clips.removeSelected', { n: library.selectedShown().length })}
          </Button>
        </Show>
        <Show when={!viewing() && !selecting() && library.hasFolder()}>
          <Button
            title={t('clips.import.buttonHint')}
            onClick={() => void library.pickImports(fileDialogTexts(t, 'video'))}
          >
            {t('clips.import.button')}
          </Button>
        </Show>
        <IconButton title={t('common.close')} onClick={props.onClose}>
          <PathIcon d={closePath} class="size-4" />
        </IconButton>
      </div>
    </header>
  );

  const tabs = () => (
    <div role="tablist" class="flex shrink-0 gap-1 overflow-x-auto border-b border-fg/10 px-4">
      <For each={library.tabs()}>
        {(kind) => (
          <TabButton
            active={library.filter() === kind}
            controls="clip-grid"
            onClick={() => library.setFilter(kind)}
            label={
              <>
                {t('clips.filter.' + kind)}
                <span class="ml-1.5 text-xs tabular-nums text-fg-faint">{library.count(kind)}</span>
              </>
            }
          />
        )}
      </For>
    </div>
  );

  const gridView = () => (
    <div
      ref={grid}
      id="clip-grid"
      role="tabpanel"
      class="min-h-0 flex-1 overflow-y-auto p-4"
      onScroll={onGridScroll}
    >
      <Show
        when={library.shown().length > 0}
        fallback={
          <Switch fallback={<EmptyState title={t('clips.empty')} hint={t('clips.emptyHint')} />}>
            <Match when={library.loading()}>
              <EmptyState title={t('common.loading')} />
            </Match>
            <Match when={library.loadFailed()}>
              <EmptyState title={t('clips.loadFailed')} />
            </Match>
          </Switch>
        }
      >
        <ul class="grid gap-4" style={{ 'grid-template-columns': 'repeat(auto-fill, minmax(240px, 1fr))' }}>
          <For each={library.shown()}>
            {(clip) => (
              <ClipCard
                clip={clip}
                selected={library.selection().has(clip.path)}
                selecting={selecting()}
                watchNear={near.watch}
                onToggle={(shift) => library.toggle(clip.path, shift)}
                onView={() => view(clip)}
                onEdit={() => edit(clip)}
                onRemove={() => void library.removeOne(clip)}
                onDuration={(seconds) => setDurations(clip.path, seconds)}
              />
            )}
          </For>
        </ul>
      </Show>
    </div>
  );

  return (
    <div
      data-view="clip-library"
      class="relative flex h-full flex-col text-fg"
      onDragEnter={onDragEnter}
      onDragOver={onDragOver}
      onDragLeave={onDragLeave}
      onDrop={onDrop}
    >
      {header()}
      <Show
        when={library.hasFolder()}
        fallback={
          <div class="flex flex-1 flex-col items-center justify-center gap-3">
            <EmptyState title={t('clips.noFolder')} hint={t('clips.noFolderHint')} />
            <Button onClick={() => void library.chooseFolder()}>{t('clips.chooseFolder')}</Button>
          </div>
        }
      >
        <Show when={viewing()}>
          {(clip) => (
            <div class="min-h-0 flex-1 p-4">
              <ClipPlayer
                clip={clip()}
                knownDuration={durations[clip().path]}
                onEdit={props.onEdit && ((window) => openEditor(clip(), window))}
              />
            </div>
          )}
        </Show>
        {/* The grid stays while the player is shown, so going back finds it scrolled where it was. */}
        <div class="flex min-h-0 flex-1 flex-col" classList={{ hidden: !!viewing() }}>
          {tabs()}
          {gridView()}
        </div>
      </Show>
      <Show when={dragOver() && library.hasFolder()}>
        <div class="pointer-events-none absolute inset-2 z-30 flex flex-col items-center justify-center gap-1 rounded-xl border-2 border-dashed border-sky-500 bg-sky-500/10 text-center backdrop-blur-sm">
          <p class="text-lg font-semibold">{t('clips.import.drop')}</p>
          <p class="text-sm text-fg-muted">{t('clips.import.dropHint')}</p>
        </div>
      </Show>
    </div>
  );
}
