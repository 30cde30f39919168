import { cx, focusRing } from '../../foundation/uiKit/styles';
import { steppedNumber } from '../../foundation/uiKit/numbers';

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/** The fraction of the track the value fills; a track without range counts its range as 1. */
export function sliderFraction(value: number, min: number, max: number): number {
  return (clamp(value, min, max) - min) / (max - min || 1);
}

/**
 * The value a pointer at height `y` points to on a track, or null on a track without height. Above the
 * track is the maximum and below it the minimum.
 */
export function valueAtHeight(y: number, track: { top: number; height: number }, min: number, max: number) {
  if (track.height <= 0) return null;
  const fraction = clamp(1 - (y - track.top) / track.height, 0, 1);
  return min + fraction * (max - min);
}

/** A vertical slider for the mixer: pointer drags, arrow, page, Home and End keys. */
export function VerticalSlider(props: {
  value: number;
  min?: number;
  max?: number;
  step?: number;
  label: string;
  disabled?: boolean;
  onChange: (value: number) => void;
}) {
  const min = () => props.min ?? 0;
  const max = () => props.max ?? 100;
  const step = () => props.step ?? 1;
  let track!: HTMLDivElement;

  const setValue = (raw: number) => {
    const next = steppedNumber(raw, min(), max(), step());
    if (next !== props.value) props.onChange(next);
  };
  const setFromPointer = (y: number) => {
    const raw = valueAtHeight(y, track.getBoundingClientRect(), min(), max());
    if (raw !== null) setValue(raw);
  };

  const keySteps = (key: string): number | null => {
    const page = Math.max(step(), (max() - min()) / 10);
    switch (key) {
      case 'ArrowUp':
      case 'ArrowRight':
        return props.value + step();
      case 'ArrowDown':
      case 'ArrowLeft':
        return props.value - step();
      case 'PageUp':
        return props.value + page;
      case 'PageDown':
        return props.value - page;
      case 'Home':
        return min();
      case 'End':
        return max();
      default:
        return null;
    }
  };

  const percent = () => `${sliderFraction(props.value, min(), max()) * 100}%`;

  return (
    <div
      role="slider"
      aria-orientation="vertical"
      aria-label={props.label}
      aria-valuemin={min()}
      aria-valuemax={max()}
      aria-valuenow={props.value}
      aria-disabled={props.disabled || undefined}
      tabindex={props.disabled ? undefined : 0}
      onPointerDown={(event) => {
        if (props.disabled) return;
        event.preventDefault();
        event.currentTarget.setPointerCapture(event.pointerId);
        event.currentTarget.focus();
        setFromPointer(event.clientY);
      }}
      onPointerMove={(event) => {
        if (event.currentTarget.hasPointerCapture(event.pointerId)) setFromPointer(event.clientY);
      }}
      onKeyDown={(event) => {
        if (props.disabled) return;
        const raw = keySteps(event.key);
        if (raw === null) return;
        event.preventDefault();
        setValue(raw);
      }}
      class={cx(
        'relative flex h-full w-6 touch-none justify-center rounded-full',
        props.disabled ? 'cursor-not-allowed opacity-50' : 'cursor-pointer',
        focusRing,
      )}
    >
      <div ref={track} class="relative h-full w-1.5 rounded-full bg-fg/10">
        <div class="absolute inset-x-0 bottom-0 rounded-full bg-sky-500" style={{ height: percent() }} />
        <div
          class="absolute left-1/2 size-3.5 -translate-x-1/2 translate-y-1/2 rounded-full border-2 border-sky-500 bg-white shadow"
          style={{ bottom: percent() }}
        />
      </div>
    </div>
  );
}
