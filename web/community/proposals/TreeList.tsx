// The simulated channel tree: rows in display order with their marks; with a simulator it is editable (hover
// actions, pointer drag and keys), without one it is the reviewer's read-only view of a proposal.
import { createMemo, createSelector, For, Show } from 'solid-js';
import { chevronPath, PathIcon } from '../../foundation/uiKit';
import { cx, focusRing } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { accessSummary } from './changeLines';
import { endDrop, treeDropOn, type TreeDrop } from './dropRules';
import { createRowDrag } from './rowDrag';
import { DropLineMark, PLUS_ICON, RowAction, RowActions, RowMarks, ListFrame } from './RowMarks';
import type { TreeRow } from './simulatorRows';
import type { SimulatorStore } from './simulatorStore';
import { moveRule, ROOT, type WorkingCopy } from './workingCopy';

const TREE_EDGE = 28;

const sameDrop = (a: TreeDrop, b: TreeDrop) =>
  a.rowKey === b.rowKey && a.line === b.line && a.container === b.container && a.index === b.index;

export function TreeList(props: { rows: TreeRow[]; sim?: SimulatorStore }) {
  const { t } = useI18n();
  let list: HTMLDivElement | undefined;
  const byKey = createMemo(() => new Map(props.rows.map((row) => [row.key, row])));
  const keys = createMemo(() => props.rows.map((row) => row.key));

  // The move rule is worked out once per dragged row and copy, not on every pointer move.
  let rule: { key: string; copy: WorkingCopy; allows: (target: string) => boolean } | null = null;
  const allows = (sim: SimulatorStore, key: string, container: string) => {
    const copy = sim.copy();
    if (rule?.key !== key || rule.copy !== copy) rule = { key, copy, allows: moveRule(copy, key) };
    return rule.allows(container);
  };

  const drag = createRowDrag<TreeDrop>({
    list: () => list,
    edge: TREE_EDGE,
    scrollEach: 'frame',
    sameTarget: sameDrop,
    targetAt: (hit, key) => {
      const sim = props.sim;
      const row = hit.kind === 'row' ? byKey().get(hit.key) : undefined;
      if (!sim || (hit.kind === 'row' && !row)) return null;
      const drop =
        hit.kind === 'row'
          ? treeDropOn(row!, hit.offset, hit.height)
          : endDrop(sim.copy().kids[ROOT]?.length ?? 0);
      return drop.rowKey !== key && allows(sim, key, drop.container) ? drop : null;
    },
    drop: (key, drop) => props.sim?.moveNode(key, drop.container, drop.index),
    select: (key) => props.sim?.selectNode(key),
    moveTo: (key, index) => props.sim?.moveNode(key, byKey().get(key)!.container, index),
  });
  const isSelected = createSelector(() => props.sim?.selectedNode() ?? null);

  const Row = (rowProps: { key: string }) => {
    const row = () => byKey().get(rowProps.key)!;
    const line = () => (drag.isTarget(rowProps.key) ? drag.target()?.line : undefined);
    const editable = () => props.sim !== undefined;
    const indent = () => 12 * row().depth + (row().kind === 'channel' && row().container !== ROOT ? 8 : 0);
    return (
      <div
        data-row-key={rowProps.key}
        data-drop={line()}
        role="option"
        aria-selected={isSelected(rowProps.key)}
        tabIndex={editable() ? 0 : undefined}
        onPointerDown={(event) => editable() && drag.press(event, rowProps.key, row().name)}
        onKeyDown={(event) => editable() && drag.keyDown(event, rowProps.key, row().index)}
        style={{ 'padding-left': `${8 + indent()}px` }}
        class={cx(
          'group relative flex select-none items-center gap-1.5 rounded pr-1',
          row().kind === 'category'
            ? 'mt-1 py-1 text-[11px] font-semibold uppercase tracking-wide text-fg-muted'
            : 'py-1 text-sm text-fg',
          editable() && 'cursor-pointer hover:bg-fg/5',
          isSelected(rowProps.key) && 'bg-sky-500/15 hover:bg-sky-500/20',
          line() === 'inside' && 'bg-sky-500/15 ring-2 ring-inset ring-sky-500',
          drag.isDragged(rowProps.key) && 'opacity-40',
          focusRing,
        )}
      >
        <Show when={line() === 'before' || line() === 'after'}>
          <DropLineMark line={line() as 'before' | 'after'} />
        </Show>
        <Show
          when={row().kind === 'category'}
          fallback={
            <span
              class={cx(
                'size-2 shrink-0 rounded-[1px]',
                row().removed ? 'bg-red-500/40' : row().isNew ? 'bg-emerald-500' : 'bg-sky-500',
              )}
            />
          }
        >
          <PathIcon d={chevronPath} class="size-3 shrink-0 rotate-90" />
        </Show>
        <span class={cx('min-w-0 truncate', row().removed && 'line-through opacity-60')}>{row().name}</span>
        <RowMarks
          marks={{
            ...row(),
            removed: row().removed && !row().removedWithCategory,
            access: row().access && accessSummary(row().access!, row().accessSense, t),
          }}
        />
        <Show when={editable() && !row().removedWithCategory}>
          <RowActions
            removed={row().removed}
            onDelete={() => props.sim!.remove(rowProps.key)}
            onRestore={() => props.sim!.restore(rowProps.key)}
          >
            <Show when={row().kind === 'category' && !row().removed}>
              <RowAction
                icon={PLUS_ICON}
                label={t('proposals.sim.addChannelHere')}
                onClick={() => props.sim!.addChannel(rowProps.key)}
              />
            </Show>
          </RowActions>
        </Show>
      </div>
    );
  };

  return (
    <ListFrame
      ref={(element) => (list = element)}
      label={t('proposals.sim.channels')}
      empty={keys().length === 0}
    >
      <For each={keys()}>{(key) => <Row key={key} />}</For>
      <Show when={props.sim}>
        <div data-end-zone data-drop={drag.target()?.line === 'end' ? 'end' : undefined} class="relative h-6">
          <Show when={drag.target()?.line === 'end'}>
            <span class="pointer-events-none absolute inset-x-1 top-0 h-0.5 rounded bg-sky-500" />
          </Show>
        </div>
      </Show>
    </ListFrame>
  );
}
