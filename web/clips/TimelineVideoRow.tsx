// The timeline's video row: a block per segment filled with film-strip pictures, its speed and mute, trim
// handles on the selected one, and a scissors mark where a segment does not continue the one before it.
import { createEffect, For, Index, Show } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import { trimSegment, type Edge, type EditSelection } from './editOperations';
import { segmentTiles, TILE_HEIGHT, type Filmstrip } from './filmstrip';
import type { PlacedSegment, TimelineGeometry } from './timelineGeometry';
import { TimelineLane } from './TimelineLane';

/** Segments whose ends are further apart than this are not continuous: something was cut out between them. */
export const CUT_TOLERANCE = 0.02;

export interface TimelineVideoRowProps {
  height: number;
  geometry: TimelineGeometry;
  placed: PlacedSegment[];
  filmstrip: Filmstrip;
  aspect: number;
  selection: EditSelection | undefined;
  onSelect: (selection: EditSelection) => void;
  onSeekAt: (event: PointerEvent) => void;
}

export function TimelineVideoRow(props: TimelineVideoRowProps) {
  const { t } = useI18n();
  const tileWidth = () => TILE_HEIGHT * props.aspect;
  const block = (placed: PlacedSegment) => {
    const { segment } = placed;
    return { ...props.geometry.block(placed), start: segment.start, end: segment.end, speed: segment.speed };
  };
  const tilesOf = (placed: PlacedSegment) =>
    segmentTiles(block(placed), props.geometry.scale(), tileWidth(), props.geometry.near());

  // Every picture near the view is asked for; the film strip decodes those it does not have yet.
  createEffect(() =>
    props.filmstrip.request(props.placed.flatMap((placed) => tilesOf(placed).map((tile) => tile.t))),
  );

  const isCut = (placed: PlacedSegment) => {
    const previous = props.placed[placed.index - 1];
    return !!previous && Math.abs(previous.segment.end - placed.segment.start) > CUT_TOLERANCE;
  };

  const trim = (event: PointerEvent, placed: PlacedSegment, edge: Edge) => {
    const { id, start, end } = placed.segment;
    props.geometry.editDrag(event, (d) => (edit) => trimSegment(edit, id, edge, d, { start, end }));
  };

  return (
    <TimelineLane role="video-row" height={props.height} geometry={props.geometry}>
      <For each={props.placed}>
        {(placed) => {
          const selected = () =>
            props.selection?.kind === 'segment' && props.selection.id === placed.segment.id;
          return (
            <>
              <div
                data-role="segment"
                data-id={placed.segment.id}
                class="absolute top-1.5 overflow-hidden rounded bg-neutral-700"
                classList={{ 'ring-2 ring-sky-400': selected() }}
                style={{
                  left: `${block(placed).left}px`,
                  width: `${block(placed).width}px`,
                  height: `${props.height - 12}px`,
                }}
                onPointerDown={(event) => {
                  event.stopPropagation();
                  props.onSelect({ kind: 'segment', id: placed.segment.id });
                  props.onSeekAt(event);
                }}
              >
                <Index each={tilesOf(placed)}>
                  {(tile) => (
                    <Show when={props.filmstrip.tile(tile().t)}>
                      {(url) => (
                        <img
                          data-role="tile"
                          src={url()}
                          alt=""
                          draggable={false}
                          class="pointer-events-none absolute top-0 object-cover"
                          style={{
                            left: `${tile().x}px`,
                            width: `${tileWidth()}px`,
                            height: `${TILE_HEIGHT}px`,
                          }}
                        />
                      )}
                    </Show>
                  )}
                </Index>
                <div class="pointer-events-none absolute bottom-0.5 left-1 flex gap-1 text-[10px] text-white">
                  <Show when={placed.segment.speed !== 1}>
                    <span class="rounded bg-black/60 px-1">{placed.segment.speed}×</span>
                  </Show>
                  <Show when={placed.segment.mute}>
                    <span class="rounded bg-black/60 px-1">{t('clips.mutedShort')}</span>
                  </Show>
                </div>
                <Show when={selected()}>
                  <For each={['start', 'end'] as const}>
                    {(edge) => (
                      <div
                        data-role={`trim-${edge}`}
                        title={t(edge === 'start' ? 'clips.trimStart' : 'clips.trimEnd')}
                        class="absolute inset-y-0 w-2 cursor-ew-resize bg-sky-400"
                        classList={{ 'left-0': edge === 'start', 'right-0': edge === 'end' }}
                        onPointerDown={(event) => trim(event, placed, edge)}
                      />
                    )}
                  </For>
                </Show>
              </div>
              <Show when={isCut(placed)}>
                <span
                  data-role="cut"
                  title={t('clips.cutHere')}
                  class="pointer-events-auto absolute -top-0.5 -translate-x-1/2 text-[11px] text-warn"
                  style={{ left: `${props.geometry.x(placed.o)}px` }}
                >
                  ✂
                </span>
              </Show>
            </>
          );
        }}
      </For>
    </TimelineLane>
  );
}
