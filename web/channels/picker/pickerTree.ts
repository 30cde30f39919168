// The channel picker's tree of category nodes, its search and its lock rules, apart from the view.
import type { ChannelItem, ChannelListItem } from '../channelTree';

/** The id of the node that holds the channels listed before the first category. */
export const UNCATEGORIZED = '__uncategorized__';

export interface PickerNode {
  id: string;
  label: string;
  icon: string | null;
  color: string | null;
  channels: ChannelItem[];
  children: PickerNode[];
}

/** What a lock rule reads of a channel; `canWhisper` may be missing from channels of other sources. */
export type LockableChannel = { locked?: boolean; canConnect?: boolean; canWhisper?: boolean };
export type LockRule = (channel: LockableChannel) => boolean;

/** The whisper rule: a channel is locked when the member may not whisper into it. */
export const whisperLockRule: LockRule = (channel) =>
  channel.canWhisper === undefined
    ? channel.locked === true || channel.canConnect === false
    : !channel.canWhisper;

/** The rule of the roles editor: nothing is locked. */
export const noLockRule: LockRule = () => false;

/**
 * The nodes of the list: the uncategorized channels first (only when there are any), then a node per category
 * under its parent's node, or at the top when the parent is not listed.
 */
export function buildPickerNodes(
  items: readonly ChannelListItem[],
  uncategorizedLabel: string,
): PickerNode[] {
  const top: PickerNode[] = [];
  const uncategorized: PickerNode = {
    id: UNCATEGORIZED,
    label: uncategorizedLabel,
    icon: null,
    color: null,
    channels: [],
    children: [],
  };
  const nodes = new Map<string, PickerNode>();
  let current = uncategorized;
  for (const item of items) {
    if (item.type === 'channel') {
      current.channels.push(item);
      continue;
    }
    current = {
      id: item.id,
      label: item.label,
      icon: item.icon,
      color: item.color,
      channels: [],
      children: [],
    };
    nodes.set(item.id, current);
    const parent = item.parentId === null ? undefined : nodes.get(item.parentId);
    (parent ? parent.children : top).push(current);
  }
  return uncategorized.channels.length ? [uncategorized, ...top] : top;
}

/**
 * The nodes a search leaves: a node whose label matches keeps everything under it; otherwise only the
 * channels whose names match, and nodes left empty go. The query is trimmed and case is ignored.
 */
export function searchNodes(nodes: readonly PickerNode[], query: string): PickerNode[] {
  const wanted = query.trim().toLowerCase();
  if (!wanted) return [...nodes];
  const matches = (text: string) => text.toLowerCase().includes(wanted);
  const keep = (node: PickerNode): PickerNode | null => {
    if (matches(node.label)) return node;
    const channels = node.channels.filter((channel) => matches(channel.name));
    const children = node.children.map(keep).filter((child): child is PickerNode => child !== null);
    return channels.length || children.length ? { ...node, channels, children } : null;
  };
  return nodes.map(keep).filter((node): node is PickerNode => node !== null);
}

/** Every channel of the node and of the nodes under it. */
export function channelsUnder(node: PickerNode): ChannelItem[] {
  return [...node.channels, ...node.children.flatMap(channelsUnder)];
}

/** The ids of the nodes and channels a search leaves, for a view that keeps every row and hides the rest. */
export function visibleIds(
  nodes: readonly PickerNode[],
  query: string,
): { nodes: Set<string>; channels: Set<string> } {
  const shown = { nodes: new Set<string>(), channels: new Set<string>() };
  const walk = (node: PickerNode) => {
    shown.nodes.add(node.id);
    for (const channel of node.channels) shown.channels.add(channel.id);
    node.children.forEach(walk);
  };
  searchNodes(nodes, query).forEach(walk);
  return shown;
}
