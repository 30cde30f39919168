import { Show, type JSX } from 'solid-js';
import { LevelMeter } from '../../foundation/uiKit/LevelMeter';
import { EditableNumber } from '../../foundation/uiKit/numbers';
import { cx, focusRing } from '../../foundation/uiKit/styles';
import { panelCorners, useCompactDesign } from './compactDesign';
import { toneBox, type Tone } from './tones';
import { VerticalSlider } from './VerticalSlider';

/**
 * One channel of the sound mixer: a volume slider beside a level meter, the value as an editable number, the
 * label and, for sounds that can be heard on demand, a play button. While `pulse` is on the meter follows
 * the volume itself, so a preview shows how loud it will be.
 */
export function MixerStrip(props: {
  id?: string;
  icon: JSX.Element;
  tone: Tone;
  label: string;
  value: number;
  onChange: (value: number) => void;
  level?: number;
  pulse?: boolean;
  onPreview?: () => void;
  previewing?: boolean;
  previewLabel?: string;
  disabled?: boolean;
}) {
  const compact = useCompactDesign();
  const meterLevel = () => (props.pulse ? props.value / 100 : (props.level ?? 0));
  return (
    <div
      data-setting-id={props.id}
      class={cx('flex shrink-0 flex-col items-center gap-2', compact() ? 'w-16' : 'w-[76px]')}
    >
      <div
        class={cx('flex size-8 items-center justify-center', panelCorners(compact()), toneBox(props.tone))}
      >
        {props.icon}
      </div>
      <div class="flex h-36 items-stretch gap-1.5">
        <VerticalSlider
          value={props.value}
          min={0}
          max={100}
          label={props.label}
          disabled={props.disabled}
          onChange={props.onChange}
        />
        <LevelMeter level={meterLevel()} segments={12} vertical pulse={props.pulse} label={props.label} />
      </div>
      <EditableNumber
        value={props.value}
        min={0}
        max={100}
        format={(value) => `${value}%`}
        onCommit={props.onChange}
        disabled={props.disabled}
      />
      <div class="line-clamp-2 text-center text-xs text-fg-muted">{props.label}</div>
      <Show when={props.onPreview}>
        <button
          type="button"
          title={props.previewLabel}
          aria-label={[props.previewLabel, props.label].filter(Boolean).join(' ')}
          aria-pressed={props.previewing ?? false}
          disabled={props.disabled}
          onClick={() => props.onPreview?.()}
          class={cx(
            'flex size-7 items-center justify-center rounded-full border disabled:cursor-not-allowed disabled:opacity-50',
            props.previewing
              ? 'border-sky-500 bg-sky-500 text-white'
              : 'border-fg/10 text-fg-muted hover:bg-fg/5',
            focusRing,
          )}
        >
          <svg viewBox="0 0 24 24" class="size-3.5" fill="currentColor" aria-hidden="true">
            <path d="M8 5v14l11-7z" />
          </svg>
        </button>
      </Show>
    </div>
  );
}
