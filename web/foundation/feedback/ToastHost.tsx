// The page's toast list: the last few toasts, each for a few seconds or until clicked.
import { createSignal, For, onCleanup, onMount, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { PathIcon } from '../uiKit/layout';
import { cx } from '../uiKit/styles';
import { onToast, type Toast, type ToastKind } from './toasts';

export const TOAST_LIMIT = 5;
export const TOAST_LIFETIME_MS = 4500;

const dotColours: Record<ToastKind, string> = {
  info: 'bg-neutral-400',
  success: 'bg-green-500',
  error: 'bg-red-500',
};

export function ToastHost() {
  const { t } = useI18n();
  const [toasts, setToasts] = createSignal<Toast[]>([]);
  // Removing an id that is already gone does nothing, so timers need no cancelling.
  const remove = (id: number) => setToasts((list) => list.filter((toast) => toast.id !== id));

  onMount(() => {
    const unsubscribe = onToast((toast) => {
      setToasts((list) => [...list, toast].slice(-TOAST_LIMIT));
      setTimeout(() => remove(toast.id), TOAST_LIFETIME_MS);
    });
    onCleanup(unsubscribe);
  });

  const textOf = (toast: Toast) => (toast.key ? t(toast.key, toast.params) : (toast.message ?? ''));

  return (
    <div
      data-view="toasts"
      class="pointer-events-none fixed inset-x-0 top-10 z-[200] flex flex-col items-center gap-2 px-4"
    >
      <For each={toasts()}>
        {(toast) => (
          <div
            role="status"
            data-popup
            onClick={() => remove(toast.id)}
            class="pointer-events-auto flex max-w-md animate-fade-in cursor-pointer items-center gap-2.5 rounded-full border border-fg/10 bg-raised/95 px-4 py-2 text-sm text-fg shadow-lg"
          >
            <Show
              when={toast.glyph}
              fallback={<span class={cx('size-2 shrink-0 rounded-full', dotColours[toast.kind])} />}
            >
              {(glyph) => <PathIcon d={glyph()} class="size-4 shrink-0" />}
            </Show>
            <span>{textOf(toast)}</span>
          </div>
        )}
      </For>
    </div>
  );
}
