// On/off pieces: the switch, the checkbox, the three-state permission toggle and the filter chip.
import { createEffect, For, Show, type JSX } from 'solid-js';
import { cx, disabledLook, focusRing } from './styles';

export function Switch(props: {
  checked: boolean;
  onChange: () => void;
  label: string;
  disabled?: boolean;
  tone?: 'success' | 'danger';
  class?: string;
}) {
  const onColour = () => (props.tone === 'danger' ? 'bg-red-500' : 'bg-green-500');
  return (
    <button
      type="button"
      role="switch"
      aria-checked={props.checked}
      aria-label={props.label}
      disabled={props.disabled}
      onClick={() => props.onChange()}
      class={cx(
        'relative inline-flex h-5 w-9 shrink-0 items-center rounded-full transition-colors',
        props.checked ? onColour() : 'bg-neutral-400 dark:bg-neutral-600',
        focusRing,
        disabledLook,
        props.class,
      )}
    >
      <span
        class={cx(
          'inline-block size-4 rounded-full bg-white shadow transition-transform',
          props.checked ? 'translate-x-[1.125rem]' : 'translate-x-0.5',
        )}
      />
    </button>
  );
}

export function Checkbox(props: {
  checked: boolean;
  indeterminate?: boolean;
  onChange: () => void;
  label: string;
  disabled?: boolean;
  class?: string;
}) {
  let box!: HTMLInputElement;
  // The box is drawn from the properties alone: a click the owner does not follow leaves it as it was,
  // and the mixed state, which the browser clears on every click, is set again.
  const show = () => {
    box.checked = props.checked;
    box.indeterminate = !!props.indeterminate && !props.checked;
  };
  createEffect(show);
  return (
    <input
      ref={box}
      type="checkbox"
      aria-label={props.label}
      disabled={props.disabled}
      onChange={() => {
        // A disabled box may still see a scripted click; it must not reach the owner.
        if (!props.disabled) props.onChange();
        show();
      }}
      class={cx('size-4 cursor-pointer accent-sky-500', focusRing, disabledLook, props.class)}
    />
  );
}

export type TriState = 'inherit' | 'allow' | 'deny';

const triStates: { state: TriState; mark: string; active: string }[] = [
  { state: 'inherit', mark: '/', active: 'bg-neutral-500 text-white' },
  { state: 'allow', mark: '✓', active: 'bg-green-600 text-white' },
  { state: 'deny', mark: '✕', active: 'bg-red-600 text-white' },
];

export function TriStateToggle(props: {
  state: TriState;
  onChange: (state: TriState) => void;
  labels: Record<TriState, string>;
  disabled?: boolean;
  class?: string;
}) {
  return (
    <div class={cx('inline-flex gap-1', props.class)}>
      <For each={triStates}>
        {(option) => (
          <button
            type="button"
            title={props.labels[option.state]}
            aria-label={props.labels[option.state]}
            aria-pressed={props.state === option.state}
            disabled={props.disabled}
            onClick={(event) => {
              // The toggle often sits in a clickable row, which must not react too.
              event.stopPropagation();
              props.onChange(option.state);
            }}
            class={cx(
              'flex size-6 items-center justify-center rounded text-xs font-bold',
              props.state === option.state ? option.active : 'bg-fg/5 text-fg-muted hover:bg-fg/10',
              focusRing,
              disabledLook,
            )}
          >
            {option.mark}
          </button>
        )}
      </For>
    </div>
  );
}

export function ToggleChip(props: {
  label: string;
  active: boolean;
  onClick: () => void;
  icon?: JSX.Element;
  count?: number;
  badge?: JSX.Element;
  class?: string;
}) {
  return (
    <button
      type="button"
      aria-pressed={props.active}
      onClick={() => props.onClick()}
      class={cx(
        'inline-flex items-center gap-1.5 rounded-full border px-3 py-1 text-xs font-medium transition-colors',
        props.active
          ? 'border-sky-500/50 bg-sky-500/15 text-link'
          : 'border-fg/10 text-fg-muted hover:bg-fg/5',
        focusRing,
        props.class,
      )}
    >
      {props.icon}
      <span>{props.label}</span>
      <Show when={props.count !== undefined}>
        <span class="tabular-nums opacity-60">{props.count}</span>
      </Show>
      {props.badge}
    </button>
  );
}
