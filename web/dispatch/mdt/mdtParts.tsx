// The small pieces every MDT section draws with: the sample-data badge, a labelled detail row, a list entry,
// a search field and a yes-or-no flag.
import type { JSX, ParentProps } from 'solid-js';
import { cx, fieldClass, focusRing } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';

/** Marks what comes from the sample records rather than the service. */
export function MockBadge() {
  const { t } = useI18n();
  return (
    <span
      data-mdt-mock
      class="shrink-0 whitespace-nowrap rounded bg-amber-500/20 px-1.5 py-0.5 text-[0.6875rem] font-semibold uppercase tracking-wide text-warn"
    >
      {t('mdt.mockBadge')}
    </span>
  );
}

export function DetailRow(props: { label: string; value: JSX.Element }) {
  return (
    <div class="flex justify-between gap-4 py-1 text-sm">
      <span class="text-fg-muted">{props.label}</span>
      <span class="text-right font-medium">{props.value}</span>
    </div>
  );
}

export function ListEntry(props: ParentProps<{ selected: boolean; onClick: () => void; label?: string }>) {
  return (
    <button
      type="button"
      aria-pressed={props.selected}
      aria-label={props.label}
      onClick={() => props.onClick()}
      class={cx(
        'flex w-full items-center gap-3 border-b border-fg/5 px-3 py-2 text-left text-sm',
        props.selected ? 'bg-sky-500/15' : 'hover:bg-fg/5',
        focusRing,
      )}
    >
      {props.children}
    </button>
  );
}

export function SearchField(props: {
  label: string;
  placeholder: string;
  value: string;
  onInput: (text: string) => void;
}) {
  return (
    <input
      type="search"
      aria-label={props.label}
      placeholder={props.placeholder}
      value={props.value}
      onInput={(event) => props.onInput(event.currentTarget.value)}
      class={fieldClass}
    />
  );
}

/** A yes-or-no fact about a record, red when it counts against the person or vehicle. */
export function Flag(props: ParentProps<{ bad: boolean }>) {
  return (
    <span
      data-bad={props.bad}
      class={cx(
        'rounded-full px-2 py-0.5 text-xs font-semibold',
        props.bad ? 'bg-red-500/15 text-danger' : 'bg-green-500/15 text-ok',
      )}
    >
      {props.children}
    </span>
  );
}
