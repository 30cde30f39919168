// The members picked for a move: toggled one by one or as a range from the last toggled one.
import { createSignal } from 'solid-js';
import type { MoveEntry } from './moveEntries';

export function createMemberSelection() {
  const [selected, setSelected] = createSignal<ReadonlyMap<string, MoveEntry>>(new Map());
  let anchor: string | null = null;

  function toggle(entry: MoveEntry) {
    const next = new Map(selected());
    if (next.has(entry.userId)) next.delete(entry.userId);
    else next.set(entry.userId, entry);
    anchor = entry.userId;
    setSelected(next);
  }

  /** Adds the rows between the anchor and `entry` of one channel's list; without the anchor there, toggles. */
  function extendTo(entry: MoveEntry, list: readonly MoveEntry[]) {
    const from = list.findIndex((row) => row.userId === anchor);
    const to = list.findIndex((row) => row.userId === entry.userId);
    if (from === -1 || to === -1) return toggle(entry);
    const next = new Map(selected());
    for (const row of list.slice(Math.min(from, to), Math.max(from, to) + 1)) next.set(row.userId, row);
    setSelected(next);
  }

  function clear() {
    anchor = null;
    if (selected().size > 0) setSelected(new Map());
  }

  return {
    selected,
    isSelected: (userId: string) => selected().has(userId),
    entries: () => [...selected().values()],
    toggle,
    extendTo,
    clear,
  };
}

export type MemberSelection = ReturnType<typeof createMemberSelection>;
