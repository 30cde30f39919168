// The small marks a row of the simulator's lists carries: new, renamed, moved, deleted, recoloured and the
// violet lock of an access change, each with its tooltip where it has one.
import { Show, type ParentProps } from 'solid-js';
import { PathIcon } from '../../foundation/uiKit';
import { LOCK_ICON } from '../../foundation/uiKit/iconPaths';
import { useI18n } from '../../i18n/I18nProvider';
import type { TextKey } from '../../i18n/keys';

export const PLUS_ICON = 'M12 5v14M5 12h14';
const TRASH_ICON = 'M4 7h16M10 11v6M14 11v6M6 7l1 13h10l1-13M9 7V4h6v3';
const RESTORE_ICON = 'M9 14 4 9l5-5M4 9h11a5 5 0 0 1 0 10h-3';

const tones = {
  emerald: 'bg-emerald-500/15 text-ok',
  amber: 'bg-amber-500/15 text-warn',
  sky: 'bg-sky-500/15 text-link',
  red: 'bg-red-500/15 text-danger',
};

function Mark(props: { text: TextKey; tone: keyof typeof tones; title?: string }) {
  const { t } = useI18n();
  return (
    <span
      title={props.title}
      class={`shrink-0 rounded px-1 py-px text-[10px] font-semibold normal-case leading-tight ${tones[props.tone]}`}
    >
      {t(props.text)}
    </span>
  );
}

export interface MarkFlags {
  isNew: boolean;
  /** Only the row's own deletion is marked: rows deleted with their category are only struck through. */
  removed: boolean;
  renamedFrom?: string;
  moved: boolean;
  recolored?: boolean;
  /** The access summary, when the access changes. */
  access?: string;
}

export function RowMarks(props: { marks: MarkFlags }) {
  const { t } = useI18n();
  return (
    <>
      <Show when={props.marks.isNew}>
        <Mark text="proposals.mark.new" tone="emerald" />
      </Show>
      <Show when={props.marks.renamedFrom}>
        {(name) => (
          <Mark
            text="proposals.mark.renamed"
            tone="amber"
            title={t('proposals.mark.renamedFrom', { name: name() })}
          />
        )}
      </Show>
      <Show when={props.marks.recolored}>
        <Mark text="proposals.mark.recolored" tone="amber" />
      </Show>
      <Show when={props.marks.moved}>
        <Mark text="proposals.mark.moved" tone="sky" />
      </Show>
      <Show when={props.marks.removed}>
        <Mark text="proposals.mark.removed" tone="red" />
      </Show>
      <Show when={props.marks.access}>
        {(summary) => (
          <span title={summary()} aria-label={summary()} class="shrink-0 text-accent">
            <PathIcon d={LOCK_ICON} class="size-3.5" />
          </span>
        )}
      </Show>
    </>
  );
}

/** A hover action of a row; a press on it never arms a drag of the row. */
export function RowAction(props: { icon: string; label: string; onClick: () => void }) {
  return (
    <button
      type="button"
      title={props.label}
      aria-label={props.label}
      onPointerDown={(event) => event.stopPropagation()}
      onClick={(event) => {
        event.stopPropagation();
        props.onClick();
      }}
      class="rounded p-0.5 text-fg-muted hover:bg-fg/10 hover:text-fg"
    >
      <PathIcon d={props.icon} class="size-3.5" />
    </button>
  );
}

/** A row's hover actions: what the list adds, then delete or, for a deleted row, restore. */
export function RowActions(
  props: ParentProps<{ removed: boolean; onDelete: () => void; onRestore: () => void }>,
) {
  const { t } = useI18n();
  return (
    <span class="ml-auto flex shrink-0 items-center gap-0.5 opacity-0 focus-within:opacity-100 group-hover:opacity-100">
      {props.children}
      <Show
        when={props.removed}
        fallback={<RowAction icon={TRASH_ICON} label={t('proposals.sim.delete')} onClick={props.onDelete} />}
      >
        <RowAction icon={RESTORE_ICON} label={t('proposals.sim.restore')} onClick={props.onRestore} />
      </Show>
    </span>
  );
}

/** The scrolling frame of a list, or "Loading…" while it has no rows. */
export function ListFrame(
  props: ParentProps<{ ref: (list: HTMLDivElement) => void; label: string; empty: boolean }>,
) {
  const { t } = useI18n();
  return (
    <div
      ref={props.ref}
      role="listbox"
      aria-label={props.label}
      class="max-h-[520px] overflow-y-auto rounded-lg border border-fg/10 p-1"
    >
      <Show
        when={!props.empty}
        fallback={<p class="p-3 text-sm text-fg-muted">{t('proposals.sim.loading')}</p>}
      >
        {props.children}
      </Show>
    </div>
  );
}

/** The line a drop before or after a row draws on it. */
export function DropLineMark(props: { line: 'before' | 'after' }) {
  return (
    <span
      class={`pointer-events-none absolute inset-x-1 h-0.5 rounded bg-sky-500 ${props.line === 'before' ? '-top-px' : '-bottom-px'}`}
    />
  );
}
