// The rows of the phone's channel list: the sidebar's walk of the tree (collapsed categories, empty ones
// hidden without Manage Channels) or, while searching, the channels whose name or a present member's name
// holds the search text, without category headers and whatever is collapsed.
import type { ChannelItem, ChannelListItem, SeparatorItem } from '../channelTree';
import { visibleRows } from '../sidebar/visibility';

export type MobileChannelRow =
  | { kind: 'category'; item: SeparatorItem; collapsed: boolean }
  | { kind: 'channel'; item: ChannelItem; depth: number };

export interface MobileChannelRowsInput {
  items: readonly ChannelListItem[];
  collapsed: ReadonlySet<string>;
  canManageChannels: boolean;
  search: string;
  /** The names of the members present in a channel. */
  memberNames: (channelId: string) => readonly string[];
}

/** A separator's left padding: 12 px and 12 more per level. */
export const categoryIndent = (depth: number) => 12 + 12 * depth;
/** A channel's left padding: 12 px per level of categories above it. */
export const channelIndent = (depth: number) => 12 * depth;

export function mobileChannelRows(input: MobileChannelRowsInput): MobileChannelRow[] {
  const wanted = input.search.trim().toLowerCase();
  const searching = wanted !== '';
  const rows = visibleRows({
    items: input.items,
    collapsed: searching ? {} : Object.fromEntries([...input.collapsed].map((id) => [id, true])),
    canManageChannels: input.canManageChannels,
    // Unlike the desktop sidebar, a collapsed category hides the current channel too.
    currentChannelId: null,
  });
  if (!searching) {
    return rows.map((row) =>
      row.kind === 'category'
        ? { kind: 'category', item: row.item, collapsed: row.collapsed }
        : { kind: 'channel', item: row.item, depth: row.depth },
    );
  }
  const matches = (text: string) => text.toLowerCase().includes(wanted);
  return rows.flatMap((row): MobileChannelRow[] =>
    row.kind === 'channel' && (matches(row.item.name) || input.memberNames(row.item.id).some(matches))
      ? [{ kind: 'channel', item: row.item, depth: row.depth }]
      : [],
  );
}
