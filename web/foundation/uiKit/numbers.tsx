// Numbers: a value that turns into a field when clicked, and sliders that carry one.
import { createSignal, Show } from 'solid-js';
import { FieldHint } from './fields';
import { cx, disabledLook, focusRing } from './styles';

const decimalsOf = (step: number) => (String(step).split('.')[1] ?? '').length;

/**
 * The number a typed text commits to, or null when the text is not a number. The result is a multiple of
 * `step` within `min`..`max`; it is rounded to the step's decimals so 0.1 steps do not drift.
 */
export function committedNumber(text: string, min: number, max: number, step: number): number | null {
  // A blank field is no number, though the language reads it as 0.
  const typed = text.trim() === '' ? NaN : Number(text);
  return Number.isFinite(typed) ? steppedNumber(typed, min, max, step) : null;
}

/** The value rounded to a multiple of `step` (to the step's decimals, so 0.1 steps do not drift) and kept within `min`..`max`. */
export function steppedNumber(value: number, min: number, max: number, step: number): number {
  const onStep = Number((Math.round(value / step) * step).toFixed(decimalsOf(step)));
  return Math.min(max, Math.max(min, onStep));
}

export function EditableNumber(props: {
  value: number;
  min: number;
  max: number;
  step?: number;
  format?: (value: number) => string;
  onCommit: (value: number) => void;
  disabled?: boolean;
  class?: string;
}) {
  const [editing, setEditing] = createSignal(false);
  let field: HTMLInputElement | undefined;
  let shown: HTMLButtonElement | undefined;

  const startEditing = () => {
    setEditing(true);
    field?.focus();
    field?.select();
  };
  // Enter, Escape and leaving the field all end the edit; only Escape drops what was typed.
  const finish = (commit: boolean) => {
    if (!editing() || !field) return;
    const text = field.value;
    setEditing(false);
    if (!commit) return;
    const next = committedNumber(text, props.min, props.max, props.step ?? 1);
    if (next !== null && next !== props.value) props.onCommit(next);
  };

  return (
    <Show
      when={editing()}
      fallback={
        <button
          ref={shown}
          type="button"
          disabled={props.disabled}
          title={props.disabled ? undefined : `${props.min}–${props.max}`}
          onClick={startEditing}
          class={cx(
            'rounded px-1.5 py-0.5 font-mono text-xs tabular-nums text-fg-muted hover:bg-fg/5',
            '',
            focusRing,
            disabledLook,
            props.class,
          )}
        >
          {props.format ? props.format(props.value) : props.value}
        </button>
      }
    >
      <input
        ref={field}
        type="number"
        value={props.value}
        min={props.min}
        max={props.max}
        step={props.step ?? 1}
        onKeyDown={(event) => {
          if (event.key !== 'Enter' && event.key !== 'Escape') return;
          // Enter would otherwise go on to press the value's button, which takes the focus below.
          if (event.key === 'Enter') event.preventDefault();
          finish(event.key === 'Enter');
          // The keyboard stays where it was before the edit.
          shown?.focus();
        }}
        onBlur={() => finish(true)}
        class={cx(
          'w-16 rounded border border-sky-500 bg-raised px-1.5 py-0.5 font-mono text-xs outline-none',
          props.class,
        )}
      />
    </Show>
  );
}

type SliderProps = {
  value: number;
  min: number;
  max: number;
  step?: number;
  onInput: (value: number) => void;
  disabled?: boolean;
  class?: string;
};

function Range(props: SliderProps & { label?: string; id?: string }) {
  return (
    <input
      id={props.id}
      type="range"
      aria-label={props.label}
      value={props.value}
      min={props.min}
      max={props.max}
      step={props.step ?? 1}
      disabled={props.disabled}
      onInput={(event) => props.onInput(Number(event.currentTarget.value))}
      class={cx('h-1.5 w-full cursor-pointer accent-sky-500', disabledLook)}
    />
  );
}

export function Slider(
  props: SliderProps & { label?: string; format?: (value: number) => string; hint?: string },
) {
  return (
    <div class={props.class}>
      <Show when={props.label}>
        <div class="mb-1.5 flex items-center justify-between">
          <span class="text-xs font-semibold uppercase tracking-wide text-fg-muted">{props.label}</span>
          <Show when={props.format}>
            <EditableNumber {...props} class={undefined} onCommit={props.onInput} />
          </Show>
        </div>
      </Show>
      <Range {...props} />
      <Show when={props.hint}>
        <FieldHint>{props.hint}</FieldHint>
      </Show>
    </div>
  );
}

export function SliderRow(props: SliderProps & { format?: (value: number) => string; label: string }) {
  return (
    <div class={cx('flex items-center gap-3', props.class ?? 'w-56')}>
      <Range {...props} />
      <EditableNumber {...props} class="shrink-0" onCommit={props.onInput} />
    </div>
  );
}
