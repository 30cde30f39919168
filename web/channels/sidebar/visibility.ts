// Which rows of the flattened channel tree the sidebar shows, and how far each is indented.
import type { ChannelItem, ChannelListItem, SeparatorItem } from '../channelTree';

export const COLLAPSED_KEY = 'tolvo-collapsed-categories';
// A broken parent chain (a loop the service should never send) ends here.
const MAX_ANCESTORS = 50;

export type VisibleRow =
  | { kind: 'category'; item: SeparatorItem; collapsed: boolean; directChannels: number }
  | { kind: 'channel'; item: ChannelItem; depth: number };

export interface VisibilityInput {
  items: readonly ChannelListItem[];
  collapsed: Readonly<Record<string, boolean>>;
  canManageChannels: boolean;
  currentChannelId: string | null;
}

const sameRow = (a: VisibleRow, b: VisibleRow) =>
  a.kind === 'category' && b.kind === 'category'
    ? a.item === b.item && a.collapsed === b.collapsed && a.directChannels === b.directChannels
    : a.kind === 'channel' && b.kind === 'channel' && a.item === b.item && a.depth === b.depth;

/** The rows shown; a row that has not changed since `previous` is that same object, so lists keep its view. */
export function visibleRows(input: VisibilityInput, previous: readonly VisibleRow[] = []): VisibleRow[] {
  const before = new Map(previous.map((row) => [row.item.id + row.kind, row]));
  const kept = (row: VisibleRow) => {
    const old = before.get(row.item.id + row.kind);
    return old && sameRow(old, row) ? old : row;
  };
  const categories = new Map<string, SeparatorItem>();
  const direct = new Map<string, number>();
  for (const item of input.items) {
    if (item.type === 'separator') categories.set(item.id, item);
    else if (item.categoryId) direct.set(item.categoryId, (direct.get(item.categoryId) ?? 0) + 1);
  }
  // The chain of categories from `id` upward, itself first.
  const chain = (id: string | null) => {
    const ids: string[] = [];
    for (let at = id; at !== null && ids.length <= MAX_ANCESTORS; at = categories.get(at)?.parentId ?? null) {
      if (!categories.has(at)) break;
      ids.push(at);
    }
    return ids;
  };
  const holdsChannels = new Set<string>();
  for (const [id] of direct) for (const above of chain(id)) holdsChannels.add(above);
  const isCollapsed = (id: string) => input.collapsed[id] === true;

  const rows: VisibleRow[] = [];
  for (const item of input.items) {
    if (item.type === 'separator') {
      if (chain(item.parentId).some(isCollapsed)) continue;
      if (!input.canManageChannels && !holdsChannels.has(item.id)) continue;
      rows.push(
        kept({
          kind: 'category',
          item,
          collapsed: isCollapsed(item.id),
          directChannels: direct.get(item.id) ?? 0,
        }),
      );
    } else {
      const above = chain(item.categoryId);
      if (above.some(isCollapsed) && item.id !== input.currentChannelId) continue;
      rows.push(kept({ kind: 'channel', item, depth: above.length }));
    }
  }
  return rows;
}

/** The stored collapsed states; anything unreadable counts as none collapsed. */
export function readCollapsed(): Record<string, boolean> {
  try {
    const parsed: unknown = JSON.parse(localStorage.getItem(COLLAPSED_KEY) ?? '{}');
    if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return {};
    return Object.fromEntries(Object.entries(parsed).filter(([, value]) => typeof value === 'boolean'));
  } catch {
    return {};
  }
}

export function storeCollapsed(collapsed: Record<string, boolean>) {
  try {
    localStorage.setItem(COLLAPSED_KEY, JSON.stringify(collapsed));
  } catch {
    // A full or blocked storage only forgets the states at the next start.
  }
}
