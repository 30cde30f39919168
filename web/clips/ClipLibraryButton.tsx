// The chat header's clip library button, shown in the desktop app where the member can record, and the
// full-window panel it opens. The library and the media library load only when it is first opened.
import { createSignal, lazy, Show, Suspense } from 'solid-js';
import { Portal } from 'solid-js/web';
import { useBodycam } from '../bodycam/BodycamProvider';
import { EmptyState } from '../foundation/uiKit';
import { useI18n } from '../i18n/I18nProvider';

const ClipLibrary = lazy(() => import('./ClipLibrary').then((module) => ({ default: module.ClipLibrary })));

export function ClipLibraryButton() {
  const { t } = useI18n();
  const bodycam = useBodycam();
  const [open, setOpen] = createSignal(false);
  return (
    <Show when={bodycam.canRecord()}>
      <button
        type="button"
        title={t('clips.openTitle')}
        class="rounded-md px-2 py-1 text-sm hover:bg-white/10"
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
            <div class="h-full w-full overflow-hidden rounded-xl bg-white shadow-2xl dark:bg-neutral-950">
              <Suspense fallback={<EmptyState title={t('common.loading')} class="h-full" />}>
                <ClipLibrary onClose={() => setOpen(false)} />
              </Suspense>
            </div>
          </div>
        </Portal>
      </Show>
    </Show>
  );
}
