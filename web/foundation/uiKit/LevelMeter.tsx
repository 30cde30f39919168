// A segmented sound level meter.
import { For } from 'solid-js';
import { cx } from './styles';

const unlit = 'rgba(128, 128, 128, 0.2)';

/** The colour of segment `index` when `lit` of `segments` segments are lit. */
export function segmentColour(index: number, lit: number, segments: number): string {
  if (index >= lit) return unlit;
  const position = (index + 1) / segments;
  if (position > 0.7) return '#ef4444';
  if (position > 0.4) return '#eab308';
  return '#22c55e';
}

export function LevelMeter(props: {
  level: number;
  segments?: number;
  vertical?: boolean;
  pulse?: boolean;
  label: string;
  class?: string;
}) {
  const segments = () => props.segments ?? 14;
  const lit = () => Math.round(Math.min(1, Math.max(0, props.level)) * segments());
  return (
    <div
      role="meter"
      aria-label={props.label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={Math.round(props.level * 100)}
      class={cx('flex gap-[3px]', props.vertical ? 'h-full w-2 flex-col-reverse' : 'h-2 w-full', props.class)}
    >
      <For each={Array.from({ length: segments() }, (_, index) => index)}>
        {(index) => (
          <div
            class={cx('flex-1 rounded-sm', props.pulse && 'meter-pulse')}
            style={{
              'background-color': segmentColour(index, lit(), segments()),
              'animation-delay': props.pulse ? `${(index % 5) * 90}ms` : undefined,
            }}
          />
        )}
      </For>
    </div>
  );
}
