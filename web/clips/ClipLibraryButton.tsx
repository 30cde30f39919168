// The chat header's clip library button, shown in the desktop app where the member can record, and the
// full-window panel it opens. The library and the media library load only when it is first opened.
import { createSignal, lazy, Show, Suspense } from 'solid-js';
import { RegionBoundary } from '../foundation/RegionBoundary';
import { Portal } from 'solid-js/web';
import { useBodycam } from '../bodycam/BodycamProvider';
import { EmptyState } from '../foundation/uiKit';
import { useI18n } from '../i18n/I18nProvider';
import type { ClipEntry } from './clipsBridge';
import type { EditWindow } from './editDocument';

const ClipLibrary = lazy(() => import('./ClipLibrary').then((module) => ({ default: module.ClipLibrary })));
const ImportPanel = lazy(() => import('./ImportPanel').then((module) => ({ default: module.ImportPanel })));
const ClipEditor = lazy(() => import('./ClipEditor').then((module) => ({ default: module.ClipEditor })));

/** The clip the editor is open on, and the window of it that was asked for. */
interface Editing {
  clip: ClipEntry;
  window?: EditWindow;
}

export function ClipLibraryButton() {
  const { t } = useI18n();
  const bodycam = useBodycam();
  const [open, setOpen] = createSignal(false);
  const [editing, setEditing] = createSignal<Editing>();
  return (
    <Show when={bodycam.canRecord()}>
      <button
        type="button"
        title={t('clips.openTitle')}
        class="rounded-md px-2 py-1 text-sm hover:bg-fg/10"
        onClick={() => setOpen(true)}
      >
        {t('clips.button')}
      </button>
      <Show when={open()}>
        <Portal>
          <div
            role="dialog"
            aria-modal="true"
            aria-label={t('clips.title')}
            class="app-portal fixed inset-0 z-[90] bg-black/60 p-4"
          >
            <div class="relative h-full w-full overflow-hidden rounded-xl bg-raised shadow-2xl">
              <Suspense fallback={<EmptyState title={t('common.loading')} class="h-full" />}>
                {/* The library stays under the editor, so that coming back finds its tab and scroll as they
                    were; it lists the clips again then. */}
                <div class="h-full" classList={{ hidden: !!editing() }}>
                  <RegionBoundary region="clip-library" class="h-full">
                    <ClipLibrary
                      covered={!!editing()}
                      onClose={() => setOpen(false)}
                      onEdit={(clip, window) => setEditing({ clip, window })}
                    />
                  </RegionBoundary>
                </div>
                <Show when={editing()} keyed>
                  {(edit) => (
                    <Suspense fallback={<EmptyState title={t('common.loading')} class="h-full" />}>
                      <RegionBoundary region="clip-editor" class="h-full">
                        <ClipEditor
                          clip={edit.clip}
                          window={edit.window}
                          onClose={() => setEditing(undefined)}
                        />
                      </RegionBoundary>
                    </Suspense>
                  )}
                </Show>
                {/* Imports go on while a clip is edited, and their progress stays in view. */}
                <ImportPanel />
              </Suspense>
            </div>
          </div>
        </Portal>
      </Show>
    </Show>
  );
}
