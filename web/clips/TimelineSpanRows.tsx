// The timeline's rows of music, censor boxes and bleeps: a block per entry (per output interval for censors and
// ranges, so one that spans a cut shows on both sides of it), selected with a click and dragged to move, or at
// their edges to trim.
import { For, Show } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import type { CensorKind, EditDocument, RangeKind } from './editDocument';
import { dragSpan, moveMusic, type Edge, type EditSelection } from './editOperations';
import type { EditAudio } from './editRenderer';
import { sourceRangeToOutput } from './editTimeline';
import type { TimelineGeometry } from './timelineGeometry';
import { TimelineLane as Lane } from './TimelineLane';

/**
 * The fill of each censor and range kind: solid, and dark enough for the block's white name in every theme (a
 * see-through fill took the light page's white behind it, and the name read at 2:1 there).
 */
export const spanColours: Record<CensorKind | RangeKind, string> = {
  box: 'rgb(23,23,23)',
  blur: 'rgb(3,105,161)',
  pixelate: 'rgb(109,40,217)',
  bleep: 'rgb(185,28,28)',
  mute: 'rgb(82,82,82)',
};
const musicColour = 'rgb(4,120,87)';
export const MIN_SPAN_PX = 6;
/** Music whose sound is not loaded is drawn this long. */
export const UNLOADED_MUSIC_LENGTH = 10;
export const MIN_MUSIC_LENGTH = 0.5;

export interface LaneLabelProps {
  height: number;
  text: string;
  /** The add button's tooltip; a lane without one has no button. */
  add?: string;
  onAdd?: () => void;
}

export function LaneLabel(props: LaneLabelProps) {
  return (
    <div class="flex items-center gap-1 px-2 font-medium" style={{ height: `${props.height}px` }}>
      <span class="min-w-0 flex-1 truncate">{props.text}</span>
      <Show when={props.add}>
        <button
          type="button"
          data-role="lane-add"
          title={props.add}
          class="size-5 rounded text-sm leading-none hover:bg-black/10 dark:hover:bg-white/10"
          onClick={() => props.onAdd?.()}
        >
          +
        </button>
      </Show>
    </div>
  );
}

interface BlockProps {
  role: string;
  id: string;
  left: number;
  width: number;
  colour: string;
  label: string;
  selected: boolean;
  dimmed?: boolean;
  onPress: (event: PointerEvent) => void;
  /** The trim grips this block carries; a span cut in pieces has its start on the first, its end on the last. */
  edges?: Edge[];
  onEdge?: (event: PointerEvent, edge: Edge) => void;
}

// A block keeps its fill and white name in every theme, so it is a surface the light themes leave dark.
function Block(props: BlockProps) {
  return (
    <div
      data-role={props.role}
      data-id={props.id}
      class="dark-surface absolute inset-y-1 cursor-grab overflow-hidden rounded px-1 text-[10px] leading-[22px] text-white"
      classList={{ 'ring-2 ring-sky-400': props.selected, 'opacity-50': props.dimmed }}
      style={{
        left: `${props.left}px`,
        width: `${Math.max(MIN_SPAN_PX, props.width)}px`,
        background: props.colour,
      }}
      onPointerDown={(event) => props.onPress(event)}
    >
      <span class="pointer-events-none whitespace-nowrap">{props.label}</span>
      <For each={props.edges ?? []}>
        {(edge) => (
          <div
            data-role={`edge-${edge}`}
            class="absolute inset-y-0 w-1.5 cursor-ew-resize bg-white/40"
            classList={{ 'left-0': edge === 'start', 'right-0': edge === 'end' }}
            onPointerDown={(event) => {
              event.stopPropagation();
              props.onEdge?.(event, edge);
            }}
          />
        )}
      </For>
    </div>
  );
}

export interface TimelineSpanRowsProps {
  height: number;
  geometry: TimelineGeometry;
  document: EditDocument;
  audio: EditAudio;
  selection: EditSelection | undefined;
  onSelect: (selection: EditSelection) => void;
}

export function TimelineSpanRows(props: TimelineSpanRowsProps) {
  const { t } = useI18n();
  const isSelected = (kind: EditSelection['kind'], id: string) =>
    props.selection?.kind === kind && props.selection.id === id;
  const g = props.geometry;

  const musicLength = (token: string, trimStart: number) => {
    const sound = props.audio.extra.get(token);
    return Math.max(MIN_MUSIC_LENGTH, sound ? sound.duration - trimStart : UNLOADED_MUSIC_LENGTH);
  };

  // The blocks of a censor or range: one per output interval, the grips on the outer ones.
  const spanBlocks = (
    kind: 'censor' | 'range',
    entry: { id: string; start: number; end: number },
    textKey: string,
    look: CensorKind | RangeKind,
  ) => {
    const intervals = sourceRangeToOutput(props.document.segments, entry.start, entry.end);
    const target = { kind, id: entry.id };
    const drag = (event: PointerEvent, grip: Edge | 'move') => {
      props.onSelect(target);
      const origin = { start: entry.start, end: entry.end };
      g.editDrag(event, (d) => (edit) => dragSpan(edit, target, grip, d, origin));
    };
    return intervals.map((interval, index) => (
      <Block
        role={`${kind}-block`}
        id={entry.id}
        left={g.x(interval.a)}
        width={(interval.b - interval.a) * g.scale()}
        colour={spanColours[look]}
        label={t(textKey)}
        selected={isSelected(kind, entry.id)}
        onPress={(event) => drag(event, 'move')}
        edges={[
          ...(index === 0 ? (['start'] as const) : []),
          ...(index === intervals.length - 1 ? (['end'] as const) : []),
        ]}
        onEdge={drag}
      />
    ));
  };

  return (
    <>
      <Lane role="music-row" height={props.height} geometry={g}>
        <For each={props.document.extra}>
          {(music) => (
            <Block
              role="music-block"
              id={music.id}
              left={g.x(music.offset)}
              width={musicLength(music.token, music.trimStart) * g.scale()}
              colour={musicColour}
              label={music.name}
              selected={isSelected('music', music.id)}
              dimmed={!props.audio.extra.has(music.token)}
              onPress={(event) => {
                props.onSelect({ kind: 'music', id: music.id });
                const offset = music.offset;
                g.editDrag(event, (d) => (edit) => moveMusic(edit, music.id, d, offset));
              }}
            />
          )}
        </For>
      </Lane>
      <Lane role="censor-row" height={props.height} geometry={g}>
        <For each={props.document.censor}>
          {(censor) => <>{spanBlocks('censor', censor, `clips.censor.${censor.kind}`, censor.kind)}</>}
        </For>
      </Lane>
      <Lane role="bleep-row" height={props.height} geometry={g}>
        <For each={props.document.ranges}>
          {(range) => <>{spanBlocks('range', range, `clips.range.${range.kind}`, range.kind)}</>}
        </For>
      </Lane>
    </>
  );
}
