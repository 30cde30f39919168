// The simulated role list, highest rank first: each role's colour dot and name in its colour with its marks;
// editable with a simulator (hover actions, pointer drag and keys), read-only without one.
import { createMemo, createSelector, For, Show } from 'solid-js';
import { cx, focusRing } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { roleDropOn, type RoleDrop } from './dropRules';
import { createRowDrag } from './rowDrag';
import { DropLineMark, RowActions, RowMarks, ListFrame } from './RowMarks';
import type { RoleRow } from './simulatorRows';
import type { SimulatorStore } from './simulatorStore';

const ROLE_EDGE = 24;

export function RoleList(props: { rows: RoleRow[]; sim?: SimulatorStore }) {
  const { t } = useI18n();
  let list: HTMLDivElement | undefined;
  const byKey = createMemo(() => new Map(props.rows.map((row) => [row.key, row])));
  const keys = createMemo(() => props.rows.map((row) => row.key));

  const drag = createRowDrag<RoleDrop>({
    list: () => list,
    edge: ROLE_EDGE,
    scrollEach: 'move',
    sameTarget: (a, b) => a.rowKey === b.rowKey && a.line === b.line,
    targetAt: (hit, key) => {
      const row = hit.kind === 'row' ? byKey().get(hit.key) : undefined;
      if (hit.kind !== 'row' || !row || row.key === key) return null;
      return roleDropOn(row, hit.offset, hit.height);
    },
    drop: (key, drop) => props.sim?.moveRole(key, drop.index),
    select: (key) => props.sim?.selectRole(key),
    moveTo: (key, index) => props.sim?.moveRole(key, index),
  });
  const isSelected = createSelector(() => props.sim?.selectedRole() ?? null);

  const Row = (rowProps: { key: string }) => {
    const row = () => byKey().get(rowProps.key)!;
    const line = () => (drag.isTarget(rowProps.key) ? drag.target()?.line : undefined);
    const editable = () => props.sim !== undefined;
    return (
      <div
        data-row-key={rowProps.key}
        data-drop={line()}
        role="option"
        aria-selected={isSelected(rowProps.key)}
        tabIndex={editable() ? 0 : undefined}
        onPointerDown={(event) => editable() && drag.press(event, rowProps.key, row().name, row().color)}
        onKeyDown={(event) => editable() && drag.keyDown(event, rowProps.key, row().index)}
        class={cx(
          'group relative flex select-none items-center gap-2 rounded px-2 py-1 text-sm',
          editable() && 'cursor-pointer hover:bg-fg/5',
          isSelected(rowProps.key) && 'bg-sky-500/15 hover:bg-sky-500/20',
          drag.isDragged(rowProps.key) && 'opacity-40',
          focusRing,
        )}
      >
        <Show when={line()}>
          <DropLineMark line={line() as 'before' | 'after'} />
        </Show>
        <span class="size-2.5 shrink-0 rounded-full" style={{ 'background-color': row().color }} />
        <span
          class={cx('min-w-0 truncate font-medium', row().removed && 'text-fg-muted line-through opacity-60')}
          style={row().removed ? undefined : { color: row().color }}
        >
          {row().name}
        </span>
        <RowMarks marks={row()} />
        <Show when={editable()}>
          <RowActions
            removed={row().removed}
            onDelete={() => props.sim!.remove(rowProps.key)}
            onRestore={() => props.sim!.restore(rowProps.key)}
          />
        </Show>
      </div>
    );
  };

  return (
    <ListFrame
      ref={(element) => (list = element)}
      label={t('proposals.sim.roles')}
      empty={keys().length === 0}
    >
      <For each={keys()}>{(key) => <Row key={key} />}</For>
    </ListFrame>
  );
}
