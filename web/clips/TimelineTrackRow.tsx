// One recorded sound track on the timeline: its label with the gain and mute, and per segment the outline of
// its first channel over the segment's source span, dimmed while the track or the segment is muted.
import { For, Show } from 'solid-js';
import { PathIcon } from '../foundation/uiKit';
import { useI18n } from '../i18n/I18nProvider';
import type { EditTrack, EditWindow } from './editDocument';
import type { PlacedSegment, TimelineGeometry } from './timelineGeometry';
import { TimelineLane } from './TimelineLane';
import { COLUMN_PX, WAVE_HEIGHT, waveformColumnCount, waveformColumns, waveformPath } from './waveform';

export interface TrackLabelProps {
  height: number;
  track: EditTrack;
  onPatch: (patch: Partial<Pick<EditTrack, 'gain' | 'muted'>>) => void;
}

// The mute switch is a speaker, so that the track's name keeps the row's width: a recording's tracks are told
// apart by their names alone ("Microphone", "Computer sound"), and those of some languages are long.
const speakerPath = 'M11 5L6 9H2v6h4l5 4V5zM15.5 8.5a5 5 0 0 1 0 7';
const mutedSpeakerPath = 'M11 5L6 9H2v6h4l5 4V5zM22 9l-6 6M16 9l6 6';

export function TrackLabel(props: TrackLabelProps) {
  const { t } = useI18n();
  const name = () => t(`clips.track.${props.track.role}`);
  const switchLabel = () => t(props.track.muted ? 'clips.unmute' : 'clips.mute');
  return (
    <div
      data-role="track-label"
      class="flex flex-col justify-center gap-0.5 px-2"
      style={{ height: `${props.height}px` }}
    >
      <div class="flex items-center gap-1.5">
        <span class="min-w-0 flex-1 truncate font-medium" title={name()}>
          {name()}
        </span>
        <button
          type="button"
          title={switchLabel()}
          aria-label={switchLabel()}
          class="flex size-5 shrink-0 items-center justify-center rounded hover:bg-fg/10"
          classList={{ 'text-danger': props.track.muted, 'text-fg-muted': !props.track.muted }}
          onClick={() => props.onPatch({ muted: !props.track.muted })}
        >
          <PathIcon d={props.track.muted ? mutedSpeakerPath : speakerPath} />
        </button>
      </div>
      <div class="flex items-center gap-1.5">
        <input
          type="range"
          aria-label={name()}
          min={0}
          max={200}
          step={5}
          value={Math.round(props.track.gain * 100)}
          class="h-1 min-w-0 flex-1 cursor-pointer accent-sky-500"
          onInput={(event) => props.onPatch({ gain: Number(event.currentTarget.value) / 100 })}
        />
        <span class="w-10 shrink-0 text-right tabular-nums text-fg-muted">
          {Math.round(props.track.gain * 100)} %
        </span>
      </div>
    </div>
  );
}

export interface TrackRowProps {
  height: number;
  geometry: TimelineGeometry;
  placed: PlacedSegment[];
  track: EditTrack;
  /** The decoded window of the track; none when it could not be decoded. */
  buffer: AudioBuffer | null;
  window: EditWindow;
}

export function TrackRow(props: TrackRowProps) {
  const wave = (placed: PlacedSegment, width: number) => {
    const buffer = props.buffer;
    if (!buffer || buffer.numberOfChannels === 0) return undefined;
    const rate = buffer.sampleRate;
    const columns = waveformColumnCount(width);
    const values = waveformColumns(
      buffer.getChannelData(0),
      (placed.segment.start - props.window.start) * rate,
      (placed.segment.end - props.window.start) * rate,
      columns,
    );
    return { columns, path: waveformPath(values, COLUMN_PX) };
  };

  return (
    <TimelineLane role="track-row" height={props.height} geometry={props.geometry}>
      <For each={props.placed}>
        {(placed) => {
          const block = () => props.geometry.block(placed);
          const shape = () => wave(placed, block().width);
          return (
            <div
              data-role="wave"
              class="pointer-events-none absolute rounded bg-emerald-500/10"
              classList={{ 'opacity-40': props.track.muted || !!placed.segment.mute }}
              style={{
                left: `${block().left}px`,
                width: `${block().width}px`,
                top: `${(props.height - WAVE_HEIGHT) / 2}px`,
                height: `${WAVE_HEIGHT}px`,
              }}
            >
              <Show when={shape()}>
                {(drawn) => (
                  <svg
                    class="block size-full text-ok"
                    viewBox={`0 0 ${drawn().columns * COLUMN_PX} ${WAVE_HEIGHT}`}
                    preserveAspectRatio="none"
                  >
                    <path d={drawn().path} stroke="currentColor" stroke-width="2" fill="none" />
                  </svg>
                )}
              </Show>
            </div>
          );
        }}
      </For>
    </TimelineLane>
  );
}
