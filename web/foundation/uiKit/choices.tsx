// One choice out of several: radio groups, option cards, segmented controls and preset chips.
import { createEffect, createSignal, For, Index, on, Show, type JSX, type ParentProps } from 'solid-js';
import { PathIcon } from './layout';
import { Slider } from './numbers';
import { cx, disabledLook, focusRing } from './styles';

const nextKeys = ['ArrowRight', 'ArrowDown'];
const previousKeys = ['ArrowLeft', 'ArrowUp'];

const isEnabled = (element: HTMLElement) =>
  !element.hasAttribute('disabled') && element.getAttribute('aria-disabled') !== 'true';

// Arrow keys move to the next or previous enabled radio, wrapping at both ends, and choose it by clicking.
function moveWithArrows(event: KeyboardEvent & { currentTarget: HTMLElement }) {
  const step = nextKeys.includes(event.key) ? 1 : previousKeys.includes(event.key) ? -1 : 0;
  if (step === 0) return;
  event.preventDefault();
  const radios = [...event.currentTarget.querySelectorAll<HTMLElement>('[role="radio"]')].filter(isEnabled);
  if (radios.length === 0) return;
  const current = radios.findIndex((radio) => radio.contains(event.target as Node));
  const next =
    current < 0 ? (step > 0 ? 0 : radios.length - 1) : (current + step + radios.length) % radios.length;
  radios[next].focus();
  radios[next].click();
}

export function RadioGroup(props: ParentProps<{ label: string; class?: string }>) {
  return (
    <div role="radiogroup" aria-label={props.label} onKeyDown={moveWithArrows} class={props.class}>
      {props.children}
    </div>
  );
}

export function OptionCard(
  props: ParentProps<{
    checked: boolean;
    onSelect: () => void;
    label: string;
    variant?: 'swatch';
    style?: JSX.CSSProperties;
    disabled?: boolean;
    class?: string;
  }>,
) {
  return (
    <button
      type="button"
      role="radio"
      aria-checked={props.checked}
      aria-label={props.label}
      // Tab reaches the group once, at its chosen card; arrows move within it.
      tabIndex={props.checked ? 0 : -1}
      disabled={props.disabled}
      style={props.style}
      onClick={() => props.onSelect()}
      class={cx(
        'relative text-left transition-colors',
        props.variant === 'swatch'
          ? 'rounded-lg ring-1 ring-fg/10'
          : 'rounded-xl border border-fg/10 p-4 hover:bg-fg/5',
        props.checked && 'ring-2 ring-sky-500',
        focusRing,
        disabledLook,
        props.class,
      )}
    >
      {props.children}
    </button>
  );
}

export interface SegmentOption<T extends string> {
  value: T;
  label: string;
  icon?: string;
  disabled?: boolean;
}

export function SegmentedControl<T extends string>(props: {
  options: SegmentOption<T>[];
  value: T;
  onChange: (value: T) => void;
  label: string;
  size?: 'sm';
  full?: boolean;
  disabled?: boolean;
  class?: string;
}) {
  return (
    <RadioGroup
      label={props.label}
      class={cx('gap-0.5 rounded-lg bg-fg/5 p-0.5', props.full ? 'flex w-full' : 'inline-flex', props.class)}
    >
      {/* By position, so a label that changes (a count in it) updates its button instead of drawing a new one,
          which would drop the focus and a click already under way. */}
      <Index each={props.options}>
        {(option) => {
          const selected = () => option().value === props.value;
          const disabled = () => !!props.disabled || !!option().disabled;
          return (
            <button
              type="button"
              role="radio"
              aria-checked={selected()}
              tabIndex={selected() ? 0 : -1}
              disabled={disabled()}
              onClick={() => props.onChange(option().value)}
              class={cx(
                'inline-flex items-center justify-center gap-1.5 rounded-md font-medium transition-colors',
                props.size === 'sm' ? 'px-2 py-0.5 text-xs' : 'px-3 py-1.5 text-sm',
                props.full && 'flex-1',
                selected()
                  ? 'bg-raised text-fg shadow-sm'
                  : 'text-fg-muted hover:text-fg-muted hover:text-fg',
                focusRing,
                disabledLook,
              )}
            >
              <Show when={option().icon}>{(icon) => <PathIcon d={icon()} />}</Show>
              {option().label}
            </button>
          );
        }}
      </Index>
    </RadioGroup>
  );
}

export interface Preset<T> {
  value: T;
  label: string;
}

export interface CustomRange {
  min: number;
  max: number;
  step: number;
  format: (value: number) => string;
}

const chipClass = (pressed: boolean) =>
  cx(
    'rounded-full border px-3 py-1 text-xs font-medium transition-colors',
    pressed ? 'border-sky-500 bg-sky-500/15 text-link' : 'border-fg/10 text-fg-muted hover:bg-fg/5',
    focusRing,
    disabledLook,
  );

export function PresetChips(props: {
  presets: Preset<number>[];
  value: number;
  onChange: (value: number) => void;
  custom?: CustomRange;
  customLabel?: string;
  label: string;
  disabled?: boolean;
  class?: string;
}) {
  const isPreset = (value: number) => props.presets.some((preset) => preset.value === value);
  const [customMode, setCustomMode] = createSignal(!isPreset(props.value));
  // A value from elsewhere that no chip stands for puts the chips in custom mode.
  createEffect(
    on(
      () => props.value,
      (value) => {
        if (!isPreset(value)) setCustomMode(true);
      },
      { defer: true },
    ),
  );
  const toggleCustom = () => {
    if (!customMode()) setCustomMode(true);
    else if (isPreset(props.value)) setCustomMode(false);
  };

  return (
    <div class={props.class}>
      <div role="group" aria-label={props.label} class="flex flex-wrap gap-1.5">
        <For each={props.presets}>
          {(preset) => (
            <button
              type="button"
              aria-pressed={!customMode() && preset.value === props.value}
              disabled={props.disabled}
              onClick={() => {
                setCustomMode(false);
                props.onChange(preset.value);
              }}
              class={chipClass(!customMode() && preset.value === props.value)}
            >
              {preset.label}
            </button>
          )}
        </For>
        <Show when={props.custom}>
          {(custom) => (
            <button
              type="button"
              aria-pressed={customMode()}
              disabled={props.disabled}
              onClick={toggleCustom}
              class={chipClass(customMode())}
            >
              {customMode() ? custom().format(props.value) : (props.customLabel ?? 'Custom')}
            </button>
          )}
        </Show>
      </div>
      <Show when={customMode() && props.custom}>
        {(custom) => (
          <Slider
            class="mt-3"
            value={props.value}
            min={custom().min}
            max={custom().max}
            step={custom().step}
            disabled={props.disabled}
            onInput={props.onChange}
          />
        )}
      </Show>
    </div>
  );
}

/**
 * One answer out of a few, as chips in a radio group; nothing may be chosen yet, and then the first chip
 * takes the keyboard focus.
 */
export function ChoiceChips(props: {
  options: SegmentOption<string>[];
  value: string;
  onChange: (value: string) => void;
  label: string;
  disabled?: boolean;
  class?: string;
}) {
  const focusable = (value: string, index: number) =>
    value === props.value || (index === 0 && !props.options.some((option) => option.value === props.value));
  return (
    <RadioGroup label={props.label} class={cx('flex flex-wrap gap-1.5', props.class)}>
      <For each={props.options}>
        {(option, index) => (
          <button
            type="button"
            role="radio"
            aria-checked={option.value === props.value}
            tabIndex={focusable(option.value, index()) ? 0 : -1}
            disabled={props.disabled}
            onClick={() => props.onChange(option.value)}
            class={chipClass(option.value === props.value)}
          >
            {option.label}
          </button>
        )}
      </For>
    </RadioGroup>
  );
}
