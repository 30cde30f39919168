// The timeline's ruler: major ticks with their times, minor ticks between, and the clip's markers as amber
// diamonds that seek. A press on the ruler moves the playhead, and a drag moves it along.
import { For, Index, Show } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import { rulerTicks } from './ruler';
import { formatTimeline } from './thumbnails';
import type { TimelineGeometry } from './timelineGeometry';

export interface TimelineRulerProps {
  height: number;
  geometry: TimelineGeometry;
  scroll: number;
  width: number;
  total: number;
  markers: number[];
  onSeek: (t: number) => void;
}

export function TimelineRuler(props: TimelineRulerProps) {
  const { t } = useI18n();
  const ticks = () =>
    rulerTicks({ scale: props.geometry.scale(), scroll: props.scroll }, props.width, props.total);
  return (
    <div
      data-role="ruler"
      class="relative cursor-text border-b border-fg/10"
      style={{ height: `${props.height}px` }}
      onPointerDown={(event) => props.geometry.seekDrag(event)}
    >
      <Index each={ticks()}>
        {(tick) => (
          <div
            data-role={tick().label ? 'major-tick' : 'minor-tick'}
            class="pointer-events-none absolute bottom-0 w-px bg-neutral-400 dark:bg-neutral-500"
            style={{ left: `${props.geometry.x(tick().t)}px`, height: tick().label ? '10px' : '5px' }}
          >
            <Show when={tick().label}>
              <span class="absolute bottom-2.5 left-1 whitespace-nowrap text-[10px] tabular-nums text-fg-muted">
                {tick().label}
              </span>
            </Show>
          </div>
        )}
      </Index>
      <For each={props.markers}>
        {(time) => (
          <button
            type="button"
            data-role="marker"
            title={t('clips.markAt', { time: formatTimeline(time) })}
            aria-label={t('clips.markAt', { time: formatTimeline(time) })}
            class="absolute bottom-1 size-2.5 -translate-x-1/2 rotate-45 bg-amber-400"
            style={{ left: `${props.geometry.x(time)}px` }}
            onPointerDown={(event) => event.stopPropagation()}
            onClick={() => props.onSeek(time)}
          />
        )}
      </For>
    </div>
  );
}
