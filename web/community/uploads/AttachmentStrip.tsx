// A report's screenshots as a row of thumbnails; each opens the viewer at its image.
import { createSignal, For, Show } from 'solid-js';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import type { StoredUpload } from './imageAttachments';
import { ImageViewer } from './ImageViewer';
import { StoredImage } from './StoredImage';

export function AttachmentStrip(props: { items: readonly StoredUpload[]; size?: 'md'; class?: string }) {
  const { t } = useI18n();
  const [open, setOpen] = createSignal<number | null>(null);
  const ids = () => props.items.map((item) => item.id);
  const side = () => (props.size === 'md' ? 'size-24' : 'size-14');
  return (
    <Show when={props.items.length > 0}>
      <div class={cx('flex flex-wrap gap-2', props.class)}>
        <For each={props.items}>
          {(item, index) => (
            <button
              type="button"
              aria-label={t('uploads.open', { n: index() + 1 })}
              onClick={() => setOpen(index())}
              class={cx('overflow-hidden rounded-lg bg-fg/10', side())}
            >
              <StoredImage id={item.id} size="thumb" alt="" class="size-full object-cover" />
            </button>
          )}
        </For>
      </div>
      <Show when={open() !== null}>
        <ImageViewer ids={ids()} index={open() ?? 0} onIndex={setOpen} onClose={() => setOpen(null)} />
      </Show>
    </Show>
  );
}
