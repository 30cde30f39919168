// Labelled fields: text, numbers, long text, drop-downs and colours.
import { createUniqueId, For, Show, type JSX, type ParentProps } from 'solid-js';
import { SecondaryButton } from './buttons';
import { cx, fieldClass, focusRing } from './styles';

export function FieldLabel(props: ParentProps<{ for?: string; class?: string }>) {
  return (
    <label
      for={props.for}
      class={cx('mb-1.5 block text-xs font-semibold uppercase tracking-wide text-fg-muted', props.class)}
    >
      {props.children}
    </label>
  );
}

export function FieldHint(props: ParentProps<{ class?: string }>) {
  return <p class={cx('mt-1.5 text-xs text-fg-muted', props.class)}>{props.children}</p>;
}

export function Field(props: ParentProps<{ id: string; label?: string; hint?: string; class?: string }>) {
  return (
    <div class={props.class}>
      <Show when={props.label}>
        <FieldLabel for={props.id}>{props.label}</FieldLabel>
      </Show>
      {props.children}
      <Show when={props.hint}>
        <FieldHint>{props.hint}</FieldHint>
      </Show>
    </div>
  );
}

type TextCallbacks = {
  onInput?: (text: string) => void;
  onChange?: (text: string) => void;
  disabled?: boolean;
  class?: string;
};

// onInput gets every edit; onChange the browser's change event, which fires when focus leaves after an edit.
export function TextInput(
  props: TextCallbacks & {
    value: string;
    label?: string;
    hint?: string;
    placeholder?: string;
    maxLength?: number;
    onKeyDown?: (event: KeyboardEvent) => void;
  },
) {
  const id = createUniqueId();
  return (
    <Field id={id} label={props.label} hint={props.hint} class={props.class}>
      <input
        id={id}
        type="text"
        value={props.value}
        placeholder={props.placeholder}
        maxLength={props.maxLength}
        disabled={props.disabled}
        onKeyDown={(event) => props.onKeyDown?.(event)}
        onInput={(event) => props.onInput?.(event.currentTarget.value)}
        onChange={(event) => props.onChange?.(event.currentTarget.value)}
        class={fieldClass}
      />
    </Field>
  );
}

export function NumberInput(
  props: TextCallbacks & {
    value: string | number;
    label?: string;
    hint?: string;
    min?: number;
    max?: number;
    step?: number;
    placeholder?: string;
  },
) {
  const id = createUniqueId();
  return (
    <Field id={id} label={props.label} hint={props.hint} class={props.class}>
      <input
        id={id}
        type="number"
        value={props.value}
        min={props.min}
        max={props.max}
        step={props.step}
        placeholder={props.placeholder}
        disabled={props.disabled}
        onInput={(event) => props.onInput?.(event.currentTarget.value)}
        onChange={(event) => props.onChange?.(event.currentTarget.value)}
        class={fieldClass}
      />
    </Field>
  );
}

export function TextArea(
  props: TextCallbacks & {
    value: string;
    label?: string;
    hint?: string;
    rows?: number;
    placeholder?: string;
    maxLength?: number;
  },
) {
  const id = createUniqueId();
  return (
    <Field id={id} label={props.label} hint={props.hint} class={props.class}>
      <textarea
        id={id}
        value={props.value}
        rows={props.rows ?? 4}
        placeholder={props.placeholder}
        maxLength={props.maxLength}
        disabled={props.disabled}
        onInput={(event) => props.onInput?.(event.currentTarget.value)}
        onChange={(event) => props.onChange?.(event.currentTarget.value)}
        class={cx(fieldClass, 'resize-none')}
      />
    </Field>
  );
}

export function Select(
  props: ParentProps<{
    value: string;
    onChange: (value: string) => void;
    label?: string;
    /** The name the drop-down is announced by when no visible label names it. */
    'aria-label'?: string;
    hint?: string;
    disabled?: boolean;
    class?: string;
  }>,
) {
  const id = createUniqueId();
  return (
    <Field id={id} label={props.label} hint={props.hint} class={props.class}>
      <div class="relative">
        <select
          id={id}
          aria-label={props['aria-label']}
          value={props.value}
          disabled={props.disabled}
          onChange={(event) => props.onChange(event.currentTarget.value)}
          class={cx(fieldClass, 'appearance-none pr-8')}
        >
          {props.children}
        </select>
        <svg
          viewBox="0 0 24 24"
          fill="none"
          stroke="currentColor"
          stroke-width="2"
          aria-hidden="true"
          class="pointer-events-none absolute right-2.5 top-1/2 size-4 -translate-y-1/2 text-fg-muted"
        >
          <path d="M6 9l6 6 6-6" />
        </svg>
      </div>
    </Field>
  );
}

const sameColour = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();

export function ColorField(props: {
  value: string;
  onInput: (colour: string) => void;
  onChange?: (colour: string) => void;
  presets?: string[];
  /** A swatch click, when it should be told apart from typing a colour; else swatches call `onInput`. */
  onPreset?: (colour: string) => void;
  customLabel: string;
  onReset?: () => void;
  resetLabel?: string;
  label?: string;
  hint?: string;
  disabled?: boolean;
  class?: string;
}): JSX.Element {
  const id = createUniqueId();
  return (
    <Field id={id} label={props.label} hint={props.hint} class={props.class}>
      <div class="flex flex-wrap items-center gap-2">
        <For each={props.presets ?? []}>
          {(preset) => (
            <button
              type="button"
              title={preset}
              aria-label={preset}
              aria-pressed={sameColour(preset, props.value)}
              disabled={props.disabled}
              onClick={() => (props.onPreset ?? props.onInput)(preset)}
              style={{ 'background-color': preset }}
              class={cx(
                'size-6 rounded border border-fg/10 disabled:cursor-not-allowed disabled:opacity-50',
                sameColour(preset, props.value) &&
                  'ring-2 ring-sky-500 ring-offset-2 ring-offset-white dark:ring-offset-neutral-900',
                focusRing,
              )}
            />
          )}
        </For>
        <Show when={props.presets?.length}>
          <span class="h-6 w-px bg-fg/10" />
        </Show>
        <input
          id={id}
          type="color"
          title={props.customLabel}
          aria-label={props.customLabel}
          value={props.value.toLowerCase()}
          disabled={props.disabled}
          onInput={(event) => props.onInput(event.currentTarget.value)}
          onChange={(event) => props.onChange?.(event.currentTarget.value)}
          class="h-7 w-9 cursor-pointer rounded border border-fg/10 bg-transparent disabled:cursor-not-allowed disabled:opacity-50"
        />
        <span class="font-mono text-xs uppercase text-fg-muted">{props.value}</span>
        <Show when={props.onReset}>
          <SecondaryButton disabled={props.disabled} onClick={() => props.onReset?.()}>
            {props.resetLabel ?? 'Reset'}
          </SecondaryButton>
        </Show>
      </div>
    </Field>
  );
}
