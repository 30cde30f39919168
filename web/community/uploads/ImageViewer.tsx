// The full-screen viewer of stored images: one image at a time scaled to fit, with a counter, previous and next
// buttons that wrap around, and the keys Escape, ArrowLeft and ArrowRight taken before anything else on the page
// while no confirmation is asked. It sits above the page's dialogs and below its confirmations, so a question
// asked from its actions shows over it.
import { createEffect, onCleanup, Show, type JSX } from 'solid-js';
import { Portal } from 'solid-js/web';
import { pendingConfirm } from '../../foundation/feedback/confirm';
import { PathIcon } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { countOpenViewer } from './openViewers';
import { StoredImage } from './StoredImage';

const closeIcon = 'M6 6l12 12M18 6L6 18';
const previousIcon = 'm15 6-6 6 6 6';
const nextIcon = 'm9 6 6 6-6 6';

/** The index shown for `index` among `count` images: the nearest one that exists. */
export const clampedIndex = (index: number, count: number) => Math.min(Math.max(index, 0), count - 1);

export interface ImageViewerProps {
  ids: readonly string[];
  index: number;
  onIndex: (index: number) => void;
  onClose: () => void;
  caption?: (index: number) => JSX.Element;
  actions?: (index: number) => JSX.Element;
}

const roundButton =
  'absolute top-1/2 flex size-11 -translate-y-1/2 items-center justify-center rounded-full bg-white/10 text-white hover:bg-white/20';

export function ImageViewer(props: ImageViewerProps) {
  const { t } = useI18n();
  const count = () => props.ids.length;
  const shown = () => clampedIndex(props.index, count());

  createEffect(() => {
    if (count() === 0) props.onClose();
    else if (shown() !== props.index) props.onIndex(shown());
  });

  const step = (by: number) => {
    if (count() > 1) props.onIndex((shown() + by + count()) % count());
  };

  const onKey = (event: KeyboardEvent) => {
    if (pendingConfirm()) return;
    const act = { Escape: () => props.onClose(), ArrowLeft: () => step(-1), ArrowRight: () => step(1) }[
      event.key
    ];
    if (!act) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    act();
  };
  window.addEventListener('keydown', onKey, true);
  onCleanup(() => window.removeEventListener('keydown', onKey, true));
  onCleanup(countOpenViewer());

  return (
    <Show when={count() > 0}>
      <Portal>
        <div
          role="dialog"
          aria-modal="true"
          aria-label={t('uploads.viewer.title')}
          class="fixed inset-0 z-[150] flex flex-col bg-black/90"
          onClick={(event) => {
            if (event.target === event.currentTarget) props.onClose();
          }}
        >
          <div
            class="flex items-center gap-3 px-4 py-3 text-sm text-white"
            onClick={(event) => event.stopPropagation()}
          >
            <span class="tabular-nums">
              {t('uploads.viewer.counter', { n: shown() + 1, total: count() })}
            </span>
            <div class="ml-auto flex items-center gap-2">
              {props.actions?.(shown())}
              <button
                type="button"
                title={t('common.close')}
                aria-label={t('common.close')}
                onClick={() => props.onClose()}
                class="flex size-9 items-center justify-center rounded-full hover:bg-white/10"
              >
                <PathIcon d={closeIcon} class="size-5" />
              </button>
            </div>
          </div>
          <div
            class="relative flex min-h-0 flex-1 items-center justify-center px-16"
            onClick={(event) => {
              if (event.target === event.currentTarget) props.onClose();
            }}
          >
            <StoredImage
              id={props.ids[shown()]}
              size="full"
              alt={t('uploads.viewer.image', { n: shown() + 1 })}
              class="max-h-full max-w-full object-contain"
              fallback={
                <StoredImage
                  id={props.ids[shown()]}
                  size="thumb"
                  alt=""
                  class="max-h-full max-w-full object-contain blur-md"
                />
              }
            />
            <Show when={count() > 1}>
              <button
                type="button"
                aria-label={t('uploads.viewer.prev')}
                title={t('uploads.viewer.prev')}
                onClick={() => step(-1)}
                class={`${roundButton} left-4`}
              >
                <PathIcon d={previousIcon} class="size-6" />
              </button>
              <button
                type="button"
                aria-label={t('uploads.viewer.next')}
                title={t('uploads.viewer.next')}
                onClick={() => step(1)}
                class={`${roundButton} right-4`}
              >
                <PathIcon d={nextIcon} class="size-6" />
              </button>
            </Show>
          </div>
          <Show when={props.caption}>
            {(caption) => (
              <div
                class="px-4 pb-4 text-center text-sm text-white/80"
                onClick={(event) => event.stopPropagation()}
              >
                {caption()(shown())}
              </div>
            )}
          </Show>
        </div>
      </Portal>
    </Show>
  );
}
