// The lower half of the clip editor: the edit in output time on a horizontally scrolling, zoomable timeline,
// with the ruler, the video row, a waveform row with its mixer controls per sound track, and the rows of music,
// censor boxes and bleeps. Blocks are selected with a click and most can be dragged.
import { createEffect, createMemo, createSignal, Index, onCleanup, onMount, untrack } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import type { EditDocument } from './editDocument';
import { patchTrack, type EditSelection } from './editOperations';
import type { EditAudio } from './editRenderer';
import type { Filmstrip } from './filmstrip';
import { followPointer } from './timelineDrag';
import { BLOCK_INSET, MIN_BLOCK_PX, placeSegments, type TimelineGeometry } from './timelineGeometry';
import { TimelineRuler } from './TimelineRuler';
import {
  fitScale,
  followPlayhead,
  maxScroll,
  playheadAnchor,
  timeToX,
  TIMELINE_MARGIN,
  WHEEL_IN,
  WHEEL_OUT,
  ZOOM_IN,
  ZOOM_OUT,
  zoomAt,
  xToTime,
} from './timelineScale';
import { LaneLabel, TimelineSpanRows } from './TimelineSpanRows';
import { TrackLabel, TrackRow } from './TimelineTrackRow';
import { TimelineVideoRow } from './TimelineVideoRow';

export const LABEL_WIDTH = 200;
export const ROW_HEIGHT = { ruler: 26, video: 60, track: 40, lane: 30 } as const;
/** The visible width until the first measure. */
const INITIAL_WIDTH = 800;

export interface EditorTimelineProps {
  document: EditDocument;
  audio: EditAudio;
  filmstrip: Filmstrip;
  /** The source's width over its height. */
  aspect: number;
  playhead: number;
  total: number;
  playing: boolean;
  /** The clip's markers in output time. */
  markers: number[];
  selection: EditSelection | undefined;
  onSeek: (t: number) => void;
  onSelect: (selection: EditSelection) => void;
  /** Before a drag changes the document (one undo step), then `onChange` while it runs, `onEnd` after it. */
  onBegin: () => void;
  onChange: (next: (document: EditDocument) => EditDocument) => void;
  onEnd: () => void;
  onAddMusic: () => void;
  onAddCensor: () => void;
  onAddBleep: () => void;
}

function ZoomButton(props: { title: string; glyph: string; onClick: () => void }) {
  return (
    <button
      type="button"
      title={props.title}
      aria-label={props.title}
      class="h-5 min-w-5 rounded px-1 text-xs text-fg-muted hover:bg-fg/10"
      onClick={props.onClick}
    >
      {props.glyph}
    </button>
  );
}

export function EditorTimeline(props: EditorTimelineProps) {
  const { t } = useI18n();
  let scroller!: HTMLDivElement;
  const [width, setWidth] = createSignal(INITIAL_WIDTH);
  const [zoom, setZoom] = createSignal<number>();
  const [scroll, setScrollState] = createSignal(0);
  const fit = () => fitScale(width(), props.total);
  // A zoom that a shorter edit or a wider view has overtaken gives way to fit.
  const scale = () => Math.max(fit(), zoom() ?? 0);
  const contentWidth = () => timeToX(props.total, scale()) + TIMELINE_MARGIN;
  const placed = createMemo(() => placeSegments(props.document.segments));

  const setScroll = (value: number) => {
    const held = Math.min(maxScroll(scale(), props.total, width()), Math.max(0, value));
    setScrollState(held);
    scroller.scrollLeft = held;
  };

  function zoomBy(factor: number, anchor: number) {
    const next = zoomAt({ scale: scale(), scroll: scroll() }, factor, anchor, fit(), props.total, width());
    setZoom(next.zoom);
    setScroll(next.scroll);
  }
  const zoomAtPlayhead = (factor: number) =>
    zoomBy(factor, playheadAnchor(props.playhead, { scale: scale(), scroll: scroll() }, width()));

  const timeAt = (clientX: number) =>
    xToTime(clientX - scroller.getBoundingClientRect().left + scroll(), scale(), props.total);

  const geometry: TimelineGeometry = {
    scale,
    x: (time) => timeToX(time, scale()),
    block: (segment) => ({
      left: timeToX(segment.o, scale()) + BLOCK_INSET,
      width: Math.max(MIN_BLOCK_PX, segment.length * scale() - 2 * BLOCK_INSET),
    }),
    near: () => ({ from: scroll() - width(), to: scroll() + 2 * width() }),
    seekDrag(event) {
      const x0 = event.clientX;
      props.onSeek(timeAt(x0));
      followPointer(event, (dx) => props.onSeek(timeAt(x0 + dx)));
    },
    editDrag(event, apply) {
      followPointer(
        event,
        (dx, first) => {
          if (first) props.onBegin();
          props.onChange(apply(dx / scale()));
        },
        (moved) => moved && props.onEnd(),
      );
    },
  };

  // Ctrl or Cmd with the wheel zooms at the pointer; the wheel alone scrolls as it always does.
  const onWheel = (event: WheelEvent) => {
    if (!(event.ctrlKey || event.metaKey) || event.deltaY === 0) return;
    event.preventDefault();
    zoomBy(event.deltaY < 0 ? WHEEL_IN : WHEEL_OUT, event.clientX - scroller.getBoundingClientRect().left);
  };

  onMount(() => {
    // Measured before the rows ask for their pictures, so none is made for a width the view never had.
    if (scroller.clientWidth > 0) setWidth(scroller.clientWidth);
    scroller.addEventListener('wheel', onWheel, { passive: false });
    onCleanup(() => scroller.removeEventListener('wheel', onWheel));
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(([entry]) => {
      if (entry.contentRect.width > 0) setWidth(entry.contentRect.width);
    });
    observer.observe(scroller);
    onCleanup(() => observer.disconnect());
  });

  // While playing, the view moves on when the playhead leaves it or nears its right edge.
  createEffect(() => {
    if (!props.playing) return;
    const current = untrack(scroll);
    const next = followPlayhead(props.playhead, { scale: scale(), scroll: current }, width());
    if (next !== current) setScroll(next);
  });

  const lanes = () => props.document.tracks;

  return (
    <div
      data-role="timeline"
      data-scale={scale()}
      class="flex shrink-0 select-none border-t border-fg/10 text-xs"
    >
      <div class="shrink-0 border-r border-fg/10" style={{ width: `${LABEL_WIDTH}px` }}>
        <div class="flex items-center gap-1 px-2" style={{ height: `${ROW_HEIGHT.ruler}px` }}>
          <ZoomButton title={t('clips.zoomOut')} glyph="−" onClick={() => zoomAtPlayhead(ZOOM_OUT)} />
          <ZoomButton
            title={t('clips.zoomFit')}
            glyph="↔"
            onClick={() => {
              setZoom(undefined);
              setScroll(0);
            }}
          />
          <ZoomButton title={t('clips.zoomIn')} glyph="+" onClick={() => zoomAtPlayhead(ZOOM_IN)} />
        </div>
        <LaneLabel height={ROW_HEIGHT.video} text={t('clips.lane.video')} />
        <Index each={lanes()}>
          {(track, position) => (
            <TrackLabel
              height={ROW_HEIGHT.track}
              track={track()}
              onPatch={(patch) => props.onChange((edit) => patchTrack(edit, position, patch))}
            />
          )}
        </Index>
        <LaneLabel
          height={ROW_HEIGHT.lane}
          text={t('clips.lane.music')}
          add={t('clips.addMusic')}
          onAdd={props.onAddMusic}
        />
        <LaneLabel
          height={ROW_HEIGHT.lane}
          text={t('clips.lane.censor')}
          add={t('clips.addCensor')}
          onAdd={props.onAddCensor}
        />
        <LaneLabel
          height={ROW_HEIGHT.lane}
          text={t('clips.lane.bleeps')}
          add={t('clips.bleepHere')}
          onAdd={props.onAddBleep}
        />
      </div>
      <div
        ref={scroller}
        data-role="timeline-lanes"
        class="relative min-w-0 flex-1 overflow-x-auto overflow-y-hidden"
        onScroll={() => setScrollState(scroller.scrollLeft)}
      >
        <div class="relative" style={{ width: `${contentWidth()}px` }}>
          <TimelineRuler
            height={ROW_HEIGHT.ruler}
            geometry={geometry}
            scroll={scroll()}
            width={width()}
            total={props.total}
            markers={props.markers}
            onSeek={props.onSeek}
          />
          <TimelineVideoRow
            height={ROW_HEIGHT.video}
            geometry={geometry}
            placed={placed()}
            filmstrip={props.filmstrip}
            aspect={props.aspect}
            selection={props.selection}
            onSelect={props.onSelect}
            onSeekAt={(event) => props.onSeek(timeAt(event.clientX))}
          />
          <Index each={lanes()}>
            {(track) => (
              <TrackRow
                height={ROW_HEIGHT.track}
                geometry={geometry}
                placed={placed()}
                track={track()}
                buffer={props.audio.tracks[track().index] ?? null}
                window={props.document.window}
              />
            )}
          </Index>
          <TimelineSpanRows
            height={ROW_HEIGHT.lane}
            geometry={geometry}
            document={props.document}
            audio={props.audio}
            selection={props.selection}
            onSelect={props.onSelect}
          />
          <div
            data-role="timeline-playhead"
            class="pointer-events-none absolute inset-y-0 w-px bg-red-500"
            style={{ left: `${geometry.x(props.playhead)}px` }}
          />
        </div>
      </div>
    </div>
  );
}
