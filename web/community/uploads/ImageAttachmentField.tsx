// The field of an attachment list: a tile per image with its state and a remove button, an "Add" tile that
// opens the file picker, files dropped on the field and, with `pasteAnywhere`, images pasted anywhere on the page.
import { createSignal, For, Match, onCleanup, Show, Switch } from 'solid-js';
import { PathIcon } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import type { AttachmentItem, ImageAttachments } from './imageAttachments';
import { StoredImage } from './StoredImage';

const plusIcon = 'M12 5v14M5 12h14';
const closeIcon = 'M6 6l12 12M18 6L6 18';
const warningIcon = 'M12 4 2 20h20zM12 10v4M12 17h.01';

const droppedImages = (transfer: DataTransfer | null) =>
  [...(transfer?.files ?? [])].filter((file) => file.type.startsWith('image/'));

export function ImageAttachmentField(props: {
  images: ImageAttachments;
  disabled?: boolean;
  pasteAnywhere?: boolean;
  mobile?: boolean;
}) {
  const { t } = useI18n();
  const [dragging, setDragging] = createSignal(false);
  let picker!: HTMLInputElement;

  const onPaste = (event: ClipboardEvent) => {
    if (props.pasteAnywhere && !props.disabled) props.images.takePaste(event);
  };
  document.addEventListener('paste', onPaste);
  onCleanup(() => document.removeEventListener('paste', onPaste));

  const errorText = (item: AttachmentItem) =>
    t(`uploads.error.${item.error ?? 'failed'}`, { min: Math.max(1, Math.ceil((item.retryIn ?? 60) / 60)) });
  const tileSize = () => (props.mobile ? 'size-20 rounded-xl' : 'size-[72px] rounded-lg');

  return (
    <Show when={props.images.enabled()}>
      <div
        data-attachment-field=""
        data-dragging={dragging() ? '' : undefined}
        class={cx('rounded-xl p-1 transition-colors', dragging() && 'bg-sky-500/10 ring-2 ring-sky-500/50')}
        onDragOver={(event) => {
          event.preventDefault();
          setDragging(true);
        }}
        onDragLeave={() => setDragging(false)}
        onDrop={(event) => {
          event.preventDefault();
          setDragging(false);
          if (!props.disabled) props.images.add(droppedImages(event.dataTransfer));
        }}
      >
        <div class="flex flex-wrap gap-2">
          <For each={props.images.items()}>
            {(item) => (
              <div
                data-attachment={item.status}
                title={item.status === 'error' ? errorText(item) : undefined}
                class={cx(
                  'relative overflow-hidden bg-fg/10',
                  tileSize(),
                  item.status === 'error' && 'border-2 border-red-500',
                )}
              >
                <Switch>
                  <Match when={item.kept && item.upload}>
                    {(upload) => (
                      <StoredImage id={upload().id} size="thumb" alt="" class="size-full object-cover" />
                    )}
                  </Match>
                  <Match when={item.preview && item.error !== 'not-an-image'}>
                    <img src={item.preview} alt="" draggable={false} class="size-full object-cover" />
                  </Match>
                </Switch>
                <Show when={item.status === 'uploading'}>
                  <div
                    role="status"
                    aria-label={t('uploads.uploading')}
                    class="absolute inset-0 flex items-center justify-center bg-black/40"
                  >
                    <span class="size-5 animate-spin rounded-full border-2 border-white/40 border-t-white" />
                  </div>
                </Show>
                <Show when={item.status === 'error'}>
                  <div class="absolute inset-0 flex items-center justify-center bg-red-500/20 text-danger">
                    <PathIcon d={warningIcon} class="size-6" />
                  </div>
                </Show>
                <button
                  type="button"
                  aria-label={t('uploads.remove')}
                  title={t('uploads.remove')}
                  disabled={props.disabled}
                  onClick={() => props.images.remove(item.key)}
                  class="absolute right-0.5 top-0.5 flex size-5 items-center justify-center rounded-full bg-black/60 text-white disabled:opacity-40"
                >
                  <PathIcon d={closeIcon} class="size-3" />
                </button>
              </div>
            )}
          </For>
          <Show when={props.images.items().length < props.images.max()}>
            <button
              type="button"
              disabled={props.disabled}
              onClick={() => picker.click()}
              class={cx(
                'flex flex-col items-center justify-center gap-1 border-2 border-dashed border-fg/15 text-xs text-fg-muted',
                'hover:bg-fg/5 disabled:opacity-50 text-fg-muted',
                tileSize(),
              )}
            >
              <PathIcon d={plusIcon} class="size-5" />
              {t('uploads.add')}
            </button>
          </Show>
        </div>
        <input
          ref={picker}
          type="file"
          accept="image/*"
          multiple
          hidden
          data-attachment-picker=""
          onChange={(event) => {
            props.images.add([...(event.currentTarget.files ?? [])]);
            event.currentTarget.value = '';
          }}
        />
        <p class="mt-2 text-xs text-fg-muted">
          {t(props.mobile ? 'uploads.hintMobile' : 'uploads.hint', { max: props.images.max() })}
        </p>
      </div>
    </Show>
  );
}
