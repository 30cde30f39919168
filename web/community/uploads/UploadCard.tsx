// One uploaded image in the owner's review: the thumbnail in a 4:3 frame with the "New" badge, who uploaded it,
// where it is used, when, its size and pixels, the review toggle and the delete button.
import { Show } from 'solid-js';
import { IconButton, PathIcon } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { formatBytes } from '../../bodycam/formatBytes';
import { relativeAge, shortDateTime } from '../dates';
import { deleteIcon } from '../feedback/OwnReport';
import { StoredImage } from './StoredImage';
import { placeOf, type UploadEntry } from './uploadEntry';

/** The review toggle of an image: "Mark viewed" on a new one, "Mark new" on a viewed one. */
export function ReviewToggle(props: { entry: UploadEntry; disabled: boolean; onToggle: () => void }) {
  const { t } = useI18n();
  const isNew = () => props.entry.reviewedAt === null;
  return (
    <button
      type="button"
      disabled={props.disabled}
      onClick={() => props.onToggle()}
      class={cx(
        'rounded-md px-2 py-1 text-xs font-medium disabled:opacity-50',
        isNew()
          ? 'bg-sky-700 text-white hover:bg-sky-800'
          : 'border border-fg/10 text-fg-muted hover:bg-fg/5',
      )}
    >
      {t(isNew() ? 'settings.images.markViewed' : 'settings.images.markNew')}
    </button>
  );
}

export function DeleteImageButton(props: { disabled: boolean; onDelete: () => void; class?: string }) {
  const { t } = useI18n();
  return (
    <IconButton
      danger
      title={t('settings.images.delete')}
      disabled={props.disabled}
      onClick={() => props.onDelete()}
      class={props.class}
    >
      <PathIcon d={deleteIcon} class="size-4" />
    </IconButton>
  );
}

/** The place of an image as text. */
export function usePlaceText() {
  const { t } = useI18n();
  return (entry: UploadEntry) => {
    const place = placeOf(entry);
    return 'title' in place ? place.title : t(place.key);
  };
}

export function UploadCard(props: {
  entry: UploadEntry;
  busy: boolean;
  onOpen: () => void;
  onToggle: () => void;
  onDelete: () => void;
}) {
  const { t, locale } = useI18n();
  const placeText = usePlaceText();
  const isNew = () => props.entry.reviewedAt === null;
  return (
    <li
      data-upload={props.entry.id}
      class={cx(
        'overflow-hidden rounded-xl border bg-raised',
        isNew() ? 'border-sky-500/60' : 'border-fg/10',
        props.busy && 'pointer-events-none opacity-50',
      )}
    >
      <button
        type="button"
        aria-label={t('settings.images.open', { name: props.entry.uploaderName })}
        disabled={props.busy}
        onClick={() => props.onOpen()}
        class="relative block aspect-[4/3] w-full bg-fg/5"
      >
        <StoredImage id={props.entry.id} size="thumb" alt="" class="size-full object-cover" />
        <Show when={isNew()}>
          <span class="absolute left-2 top-2 rounded-full bg-sky-500 px-2 py-0.5 text-[0.625rem] font-semibold text-white">
            {t('settings.images.newBadge')}
          </span>
        </Show>
      </button>
      <div class="space-y-1 p-2.5 text-xs text-fg-muted">
        <p class="truncate text-sm font-medium text-fg" title={props.entry.uploaderName}>
          {props.entry.uploaderName}
        </p>
        <p class="truncate">{placeText(props.entry)}</p>
        <p>
          <span title={shortDateTime(props.entry.createdAt, locale())}>
            {relativeAge(props.entry.createdAt, locale())}
          </span>
          {' · '}
          {formatBytes(props.entry.size, locale(), { keepZeros: true })}
          <Show when={props.entry.width !== null && props.entry.height !== null}>
            {' · '}
            {props.entry.width} × {props.entry.height}
          </Show>
        </p>
        <div class="flex items-center justify-between pt-1">
          <ReviewToggle entry={props.entry} disabled={props.busy} onToggle={props.onToggle} />
          <DeleteImageButton disabled={props.busy} onDelete={props.onDelete} />
        </div>
      </div>
    </li>
  );
}
