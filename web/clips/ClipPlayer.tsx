// The library's player: one clip from the clip folder through the asset protocol, a seek bar with the
// recorder's marked moments, and the way into the editor, which works on at most five minutes of a long clip.
import { createMemo, createSignal, For, onCleanup, Show } from 'solid-js';
import { chevronPath, IconButton, PathIcon, SecondaryButton } from '../foundation/uiKit';
import { useI18n } from '../i18n/I18nProvider';
import { isTextField } from '../voice/keybinds/typingKeys';
import { markerTimes } from './clipMeta';
import { fileUrl, type ClipEntry } from './clipsBridge';
import { EDIT_WINDOW_LENGTH, type EditWindow } from './editDocument';
import { formatClock } from './thumbnails';

/** A jump to a mark lands this long before it, so the moment itself is seen coming. */
const markLead = 1;
/** A mark whose jump lands closer than this to where the player stands counts as the current one. */
const markSlack = 0.3;
/** The arrow keys move this far. */
const arrowStep = 5;

export const backPath = 'M15 18l-6-6 6-6';
const playPath = 'M7 5l12 7-12 7z';
const pausePath = 'M8 5v14M16 5v14';

/**
 * Where "previous mark" (-1) or "next mark" (1) goes: one second before the nearest marker in that direction.
 * A mark counts only when its landing point is more than 0.3 s away, so pressing "next" again, while the
 * player stands where the last jump put it, moves on to the following mark instead of coming back.
 */
export function markJump(markers: readonly number[], current: number, direction: -1 | 1): number | undefined {
  const landings = markers.map((marker) => Math.max(0, marker - markLead));
  const ahead = landings.filter((at) =>
    direction > 0 ? at > current + markSlack : at < current - markSlack,
  );
  if (ahead.length === 0) return undefined;
  return direction > 0 ? Math.min(...ahead) : Math.max(...ahead);
}

/** The five minutes of a long clip the editor opens on: from where the player stands, or the last five. */
export function editWindowAt(current: number, length: number): EditWindow {
  const start = Math.max(0, Math.min(current, length - EDIT_WINDOW_LENGTH));
  return { start, end: Math.min(length, start + EDIT_WINDOW_LENGTH) };
}

export interface ClipPlayerProps {
  clip: ClipEntry;
  /** The length the thumbnail told, in seconds; the video's own length wins once it is known. */
  knownDuration?: number;
  /** Opens the editor, on the given window of a long clip or on the default one. */
  onEdit?: (window?: EditWindow) => void;
}

export function ClipPlayer(props: ClipPlayerProps) {
  const { t } = useI18n();
  let video!: HTMLVideoElement;
  let bar!: HTMLDivElement;
  const [current, setCurrent] = createSignal(0);
  const [videoDuration, setVideoDuration] = createSignal(0);
  const [playing, setPlaying] = createSignal(false);
  const markers = createMemo(() => markerTimes(props.clip.meta).sort((a, b) => a - b));
  const duration = () => videoDuration() || props.knownDuration || 0;
  const long = () => duration() > EDIT_WINDOW_LENGTH;
  const fraction = (seconds: number) => (duration() > 0 ? Math.min(1, Math.max(0, seconds / duration())) : 0);

  const seek = (seconds: number) => {
    const at = Math.max(0, Math.min(duration() || Infinity, seconds));
    video.currentTime = at;
    setCurrent(at);
  };
  const togglePlay = () => {
    if (video.paused) void video.play()?.catch(() => undefined);
    else video.pause();
  };
  const jumpToMark = (direction: -1 | 1) => {
    const at = markJump(markers(), current(), direction);
    if (at !== undefined) seek(at);
  };

  // The seek bar follows a press and its drag, which the bar keeps while the button is held.
  const seekAtPointer = (event: PointerEvent) => {
    const box = bar.getBoundingClientRect();
    if (box.width > 0) seek(((event.clientX - box.left) / box.width) * duration());
  };
  const onBarDown = (event: PointerEvent) => {
    bar.setPointerCapture?.(event.pointerId);
    seekAtPointer(event);
  };
  const onBarMove = (event: PointerEvent) => {
    if (bar.hasPointerCapture?.(event.pointerId)) seekAtPointer(event);
  };

  const onKey = (event: KeyboardEvent) => {
    if (event.defaultPrevented || isTextField(event.target)) return;
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    if (event.key === ' ') togglePlay();
    else if (event.key === 'ArrowLeft') seek(current() - arrowStep);
    else if (event.key === 'ArrowRight') seek(current() + arrowStep);
    else return;
    event.preventDefault();
  };
  window.addEventListener('keydown', onKey);
  onCleanup(() => window.removeEventListener('keydown', onKey));

  const edit = () => props.onEdit?.(long() ? editWindowAt(current(), duration()) : undefined);

  return (
    <div data-view="clip-player" class="flex h-full min-h-0 flex-col gap-3">
      <video
        ref={video}
        src={fileUrl(props.clip.path)}
        autoplay
        playsinline
        class="min-h-0 w-full flex-1 cursor-pointer rounded-lg bg-black object-contain"
        onClick={togglePlay}
        onPlay={() => setPlaying(true)}
        onPause={() => setPlaying(false)}
        onTimeUpdate={() => setCurrent(video.currentTime)}
        onDurationChange={() => setVideoDuration(Number.isFinite(video.duration) ? video.duration : 0)}
      />
      <div class="flex items-center gap-3">
        <IconButton title={t(playing() ? 'clips.pause' : 'clips.play')} onClick={togglePlay}>
          <PathIcon d={playing() ? pausePath : playPath} class="size-4" />
        </IconButton>
        <span class="shrink-0 text-xs tabular-nums text-fg-muted">
          {formatClock(current())} / {formatClock(duration())}
        </span>
        <div
          ref={bar}
          role="slider"
          aria-label={props.clip.name}
          aria-valuemin={0}
          aria-valuemax={Math.round(duration())}
          aria-valuenow={Math.round(current())}
          aria-valuetext={formatClock(current())}
          class="relative h-2 flex-1 cursor-pointer touch-none rounded-full bg-fg/15"
          onPointerDown={onBarDown}
          onPointerMove={onBarMove}
        >
          <div
            class="pointer-events-none h-full rounded-full bg-sky-500"
            style={{ width: `${fraction(current()) * 100}%` }}
          />
          <For each={markers()}>
            {(marker) => (
              <button
                type="button"
                title={t('clips.markAt', { time: formatClock(marker) })}
                aria-label={t('clips.markAt', { time: formatClock(marker) })}
                class="absolute -top-1 h-4 w-1.5 -translate-x-1/2 rounded-sm bg-amber-400"
                style={{ left: `${fraction(marker) * 100}%` }}
                onPointerDown={(event) => event.stopPropagation()}
                onClick={() => seek(marker - markLead)}
              />
            )}
          </For>
        </div>
      </div>
      <div class="flex flex-wrap items-center gap-3">
        <Show when={markers().length > 0}>
          <SecondaryButton onClick={() => jumpToMark(-1)}>
            <PathIcon d={backPath} />
            {t('clips.prevMark')}
          </SecondaryButton>
          <span class="text-xs text-fg-muted">{t('clips.marks', { n: markers().length })}</span>
          <SecondaryButton onClick={() => jumpToMark(1)}>
            {t('clips.nextMark')}
            <PathIcon d={chevronPath} />
          </SecondaryButton>
        </Show>
        <div class="ml-auto flex items-center gap-3">
          <Show when={long()}>
            <p class="max-w-md text-xs text-fg-muted">
              {t('clips.longHint', { min: EDIT_WINDOW_LENGTH / 60 })}
            </p>
          </Show>
          <SecondaryButton onClick={edit}>{t(long() ? 'clips.editFromHere' : 'clips.edit')}</SecondaryButton>
        </div>
      </div>
    </div>
  );
}
