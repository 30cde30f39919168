// Panels, rows, headings and small marks.
import { Show, type JSX, type ParentProps } from 'solid-js';
import { cx } from './styles';

export function Card(props: ParentProps<{ class?: string }>) {
  // A given class replaces the padding, so a card can be flush or tighter.
  return (
    <div class={cx('rounded-xl border border-fg/10 bg-raised/60', props.class ?? 'p-5')}>
      {props.children}
    </div>
  );
}

// The settings search finds a row by its id, so every row carries it.
export function SettingRow(props: ParentProps<{ id: string; title: string; desc?: string; class?: string }>) {
  return (
    <div data-setting-id={props.id} class={cx('flex items-center justify-between gap-4 py-3', props.class)}>
      <div class="min-w-0">
        <div class="text-sm font-medium text-fg">{props.title}</div>
        <Show when={props.desc}>
          <p class="mt-0.5 text-xs text-fg-muted">{props.desc}</p>
        </Show>
      </div>
      <div class="shrink-0">{props.children}</div>
    </div>
  );
}

export function SectionHeader(props: ParentProps<{ count?: number; class?: string }>) {
  return (
    <div class={cx('flex items-center gap-2', props.class)}>
      <h3 class="text-xs font-semibold uppercase tracking-wider text-fg-muted">{props.children}</h3>
      <Show when={props.count !== undefined}>
        <span class="text-[0.6875rem] tabular-nums text-fg-faint">{props.count}</span>
      </Show>
      <div class="h-px flex-1 bg-fg/10" />
    </div>
  );
}

export function EmptyState(props: {
  title: string;
  icon?: JSX.Element;
  hint?: string;
  dashed?: boolean;
  class?: string;
}) {
  return (
    <div
      class={cx(
        'flex flex-col items-center justify-center gap-2 p-6 text-center text-fg-muted',
        props.dashed && 'rounded-xl border border-dashed border-fg/15',
        props.class,
      )}
    >
      {props.icon}
      <div class="text-sm font-medium text-fg">{props.title}</div>
      <Show when={props.hint}>
        <p class="text-xs">{props.hint}</p>
      </Show>
    </div>
  );
}

export function PathIcon(props: { d: string; class?: string }) {
  return (
    <svg
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      stroke-width="2"
      stroke-linecap="round"
      stroke-linejoin="round"
      aria-hidden="true"
      class={props.class ?? 'size-3.5'}
    >
      <path d={props.d} />
    </svg>
  );
}

/** The path of a check mark, shared by the marks that show a choice. */
export const checkPath = 'M5 12.5l4.5 4.5L19 7.5';
/** The path of the chevron that points to what a button opens. */
export const chevronPath = 'm9 6 6 6-6 6';

export function SelectedMark(props: { class?: string }) {
  return (
    <span
      class={cx(
        'absolute right-2 top-2 flex size-5 items-center justify-center rounded-full bg-sky-500 text-white',
        props.class,
      )}
    >
      <PathIcon d={checkPath} class="size-3" />
    </span>
  );
}

export function BetaTag(props: { class?: string }) {
  return (
    <span
      class={cx(
        'inline-flex items-center rounded-full bg-violet-500/20 px-1.5 py-px text-[0.625rem] font-semibold text-accent',
        props.class,
      )}
    >
      Beta
    </span>
  );
}
