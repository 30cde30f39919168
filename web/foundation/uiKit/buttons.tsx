// Buttons and tabs.
import type { JSX, ParentProps } from 'solid-js';
import { cx, disabledLook, focusRing } from './styles';

export function IconButton(
  props: ParentProps<{
    title: string;
    onClick: () => void;
    danger?: boolean;
    disabled?: boolean;
    class?: string;
  }>,
) {
  return (
    <button
      type="button"
      title={props.title}
      aria-label={props.title}
      disabled={props.disabled}
      onClick={() => props.onClick()}
      class={cx(
        'inline-flex size-8 shrink-0 items-center justify-center rounded-full text-fg-muted transition-colors',
        'hover:bg-fg/10 text-fg-muted',
        props.danger ? 'hover:text-danger' : 'hover:text-fg',
        focusRing,
        disabledLook,
        props.class,
      )}
    >
      {props.children}
    </button>
  );
}

export type ButtonTone = 'primary' | 'danger' | 'warning';

const toneClasses: Record<ButtonTone, string> = {
  // White text on each, resting or hovered, at 4.5:1 or more.
  primary: 'bg-sky-700 text-white hover:bg-sky-800',
  danger: 'bg-red-600 text-white hover:bg-red-700',
  warning: 'bg-amber-700 text-white hover:bg-amber-800',
};

export function Button(
  props: ParentProps<{
    onClick?: () => void;
    tone?: ButtonTone;
    disabled?: boolean;
    title?: string;
    class?: string;
  }>,
) {
  return (
    <button
      type="button"
      disabled={props.disabled}
      title={props.title}
      onClick={() => props.onClick?.()}
      class={cx(
        'inline-flex items-center justify-center gap-2 rounded-md px-4 py-2 text-sm font-semibold transition-colors',
        toneClasses[props.tone ?? 'primary'],
        focusRing,
        disabledLook,
        props.class,
      )}
    >
      {props.children}
    </button>
  );
}

export function SecondaryButton(
  props: ParentProps<{
    onClick?: () => void;
    danger?: boolean;
    disabled?: boolean;
    'aria-expanded'?: boolean;
    'aria-label'?: string;
    title?: string;
    class?: string;
  }>,
) {
  return (
    <button
      type="button"
      disabled={props.disabled}
      title={props.title}
      aria-expanded={props['aria-expanded']}
      aria-label={props['aria-label']}
      onClick={() => props.onClick?.()}
      class={cx(
        'inline-flex items-center gap-1.5 rounded-md px-2.5 py-1.5 text-xs font-semibold uppercase tracking-wide transition-colors',
        props.danger ? 'text-danger hover:bg-red-500/10' : 'text-fg-muted hover:bg-fg/10',
        focusRing,
        disabledLook,
        props.class,
      )}
    >
      {props.children}
    </button>
  );
}

export function TabButton(props: {
  label: JSX.Element;
  active: boolean;
  controls: string;
  onClick: () => void;
  class?: string;
}) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={props.active}
      aria-controls={props.controls}
      onClick={() => props.onClick()}
      class={cx(
        'border-b-2 px-3 py-2 text-sm font-medium transition-colors',
        props.active ? 'border-sky-500 text-fg' : 'border-transparent text-fg-muted hover:text-fg',
        focusRing,
        props.class,
      )}
    >
      {props.label}
    </button>
  );
}

export function ListTab(
  props: ParentProps<{
    active: boolean;
    controls: string;
    onClick: () => void;
    disabled?: boolean;
    class?: string;
  }>,
) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={props.active}
      aria-controls={props.controls}
      disabled={props.disabled}
      onClick={() => props.onClick()}
      class={cx(
        'flex w-full items-center gap-2 rounded-md px-3 py-2 text-left text-sm transition-colors',
        props.active ? 'bg-sky-500/15 font-medium text-fg' : 'text-fg-muted hover:bg-fg/5',
        focusRing,
        disabledLook,
        props.class,
      )}
    >
      {props.children}
    </button>
  );
}
