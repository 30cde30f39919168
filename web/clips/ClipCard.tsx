// One clip of the library's grid: its picture with length and marks, the buttons to watch, edit or remove it,
// its selection box, and below it the kind, date, size and a button that shows the file in its folder.
// Names and sidecar fields come from the member's disk and other programs: they are only ever shown as text.
import { createEffect, createSignal, on, onCleanup, onMount, Show } from 'solid-js';
import { PathIcon } from '../foundation/uiKit';
import { checkPath } from '../foundation/uiKit/layout';
import { cx, focusRing } from '../foundation/uiKit/styles';
import { useI18n } from '../i18n/I18nProvider';
import { clipDate, importSource, markerTimes } from './clipMeta';
import { clips, type ClipEntry } from './clipsBridge';
import type { WatchNear } from './nearView';
import { formatClock, thumbnailFor, type Thumbnail } from './thumbnails';

const filmPath = 'M4 4h16v16H4zM8 4v16M16 4v16M4 8h4M4 12h4M4 16h4M16 8h4M16 12h4M16 16h4';
const flagPath = 'M5 21V4M5 4h11l-2 4 2 4H5';
const viewPath = 'M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12zM12 9a3 3 0 1 0 0 6 3 3 0 0 0 0-6z';
const editPath = 'M4 20h4L19 9l-4-4L4 16zM14 6l4 4';
const removePath = 'M4 7h16M10 11v6M14 11v6M6 7l1 13h10l1-13M9 7V4h6v3';
const folderPath = 'M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z';

/** A size in bytes as megabytes with at most one decimal, in the language's number format. */
export function formatMegabytes(bytes: number, locale: string): string {
  return new Intl.NumberFormat(locale, { maximumFractionDigits: 1 }).format(bytes / 1024 / 1024) + ' MB';
}

export interface ClipCardProps {
  clip: ClipEntry;
  selected: boolean;
  /** While any clip is selected, a click anywhere on a card toggles it and the hover buttons step aside. */
  selecting: boolean;
  watchNear: WatchNear;
  onToggle: (shift: boolean) => void;
  onView: () => void;
  onEdit: () => void;
  onRemove: () => void;
  /** The clip's length in seconds, once its thumbnail tells it. */
  onDuration: (seconds: number) => void;
}

function HoverButton(props: { title: string; d: string; danger?: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      title={props.title}
      aria-label={props.title}
      class={cx(
        'flex size-9 items-center justify-center rounded-full bg-black/60 text-white transition-colors',
        props.danger ? 'hover:bg-red-600' : 'hover:bg-sky-600',
        focusRing,
      )}
      onClick={(event) => {
        event.stopPropagation();
        props.onClick();
      }}
    >
      <PathIcon d={props.d} class="size-4" />
    </button>
  );
}

export function ClipCard(props: ClipCardProps) {
  const { t, locale } = useI18n();
  const [near, setNear] = createSignal(false);
  const [thumbnail, setThumbnail] = createSignal<Thumbnail>();
  const [failed, setFailed] = createSignal(false);
  const markers = () => markerTimes(props.clip.meta).length;
  let card!: HTMLLIElement;

  onMount(() => onCleanup(props.watchNear(card, () => setNear(true))));

  // A file that changed (size or time) is another thumbnail; a late answer for the old one is dropped.
  createEffect(
    on(
      () => near() && `${props.clip.path}|${props.clip.size}|${props.clip.mtimeMs}`,
      (key) => {
        if (!key) return;
        let current = true;
        onCleanup(() => (current = false));
        setFailed(false);
        const { path, size, mtimeMs } = props.clip;
        thumbnailFor({ path, size, mtimeMs }).then(
          (made) => {
            if (!current) return;
            setThumbnail(made);
            props.onDuration(made.duration);
          },
          () => current && setFailed(true),
        );
      },
    ),
  );

  const date = () =>
    clipDate(props.clip).toLocaleString(locale(), { dateStyle: 'short', timeStyle: 'short' });
  const details = () =>
    [
      props.clip.kind === 'import' ? importSource(props.clip) : undefined,
      formatMegabytes(props.clip.size, locale()),
      props.clip.hasEdit ? t('clips.hasEdit') : undefined,
    ]
      .filter((part) => part !== undefined)
      .join(' · ');

  return (
    <li
      ref={card}
      aria-label={props.clip.name}
      class={cx(
        'group flex flex-col overflow-hidden rounded-lg border bg-raised',
        props.selected ? 'border-sky-500 ring-2 ring-sky-500/40' : 'border-fg/10',
        props.selecting && 'cursor-pointer',
      )}
      onClick={(event) => props.selecting && props.onToggle(event.shiftKey)}
    >
      <div class="relative aspect-video bg-fg/10">
        <Show
          when={thumbnail()}
          fallback={
            <div
              data-thumbnail={failed() ? 'failed' : 'loading'}
              class={cx(
                'flex h-full items-center justify-center',
                failed() ? 'text-red-500/60' : 'animate-pulse text-neutral-400',
              )}
            >
              <PathIcon d={filmPath} class="size-8" />
            </div>
          }
        >
          {(shown) => (
            // Laid over the box rather than in it: a picture of another shape would stretch the box past 16:9.
            <img
              src={shown().url}
              alt=""
              class="absolute inset-0 h-full w-full object-cover"
              draggable={false}
            />
          )}
        </Show>
        <Show when={thumbnail()}>
          {(shown) => (
            <span class="absolute right-2 bottom-2 rounded bg-black/70 px-1.5 py-0.5 text-xs tabular-nums text-white">
              {formatClock(shown().duration)}
            </span>
          )}
        </Show>
        <Show when={markers() > 0}>
          <span
            title={t('clips.marks', { n: markers() })}
            class="absolute top-2 left-2 flex items-center gap-1 rounded bg-amber-500/90 px-1.5 py-0.5 text-xs font-semibold text-black"
          >
            <PathIcon d={flagPath} class="size-3" />
            {markers()}
          </span>
        </Show>
        <Show when={!props.selecting}>
          <div class="absolute inset-0 flex items-center justify-center gap-2 bg-black/30 opacity-0 transition-opacity group-hover:opacity-100 group-focus-within:opacity-100">
            <HoverButton title={t('clips.view')} d={viewPath} onClick={props.onView} />
            <HoverButton title={t('clips.edit')} d={editPath} onClick={props.onEdit} />
            <HoverButton title={t('clips.remove')} d={removePath} danger onClick={props.onRemove} />
          </div>
        </Show>
        <button
          type="button"
          role="checkbox"
          aria-checked={props.selected}
          title={t('clips.select')}
          aria-label={t('clips.select')}
          class={cx(
            'absolute top-2 right-2 flex size-6 items-center justify-center rounded-md border-2 transition-opacity',
            props.selected
              ? 'border-sky-500 bg-sky-500 text-white'
              : 'border-white/80 bg-black/40 text-transparent opacity-0 group-hover:opacity-100',
            props.selecting && 'opacity-100',
            focusRing,
          )}
          onClick={(event) => {
            event.stopPropagation();
            props.onToggle(event.shiftKey);
          }}
        >
          <PathIcon d={checkPath} class="size-3.5" />
        </button>
      </div>
      <div class="flex items-start gap-2 p-2.5">
        <div class="min-w-0 flex-1 text-xs">
          <p class="truncate font-medium text-fg">
            {t('clips.kind.' + props.clip.kind)} · {date()}
          </p>
          <p class="truncate text-fg-muted">{details()}</p>
          <Show when={props.clip.damaged}>
            <p data-role="damaged" title={t('clips.damagedHint')} class="truncate text-danger">
              {t('clips.damaged')}
            </p>
          </Show>
        </div>
        <button
          type="button"
          title={t('clips.reveal')}
          aria-label={t('clips.reveal')}
          class={cx(
            'flex size-7 shrink-0 items-center justify-center rounded-md text-fg-muted hover:bg-fg/10 text-fg-muted',
            focusRing,
          )}
          onClick={(event) => {
            event.stopPropagation();
            clips.reveal(props.clip.path).catch((error) => console.error('Failed to show the clip', error));
          }}
        >
          <PathIcon d={folderPath} class="size-4" />
        </button>
      </div>
    </li>
  );
}
