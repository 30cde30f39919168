// The channel tree as the service sends it, and the ordered list the sidebar draws from it. Everything here
// is pure: the store keeps the service forms and recomputes the list from them after every change.
import { roleColor } from '../foundation/access/accessAnswer';
import type { ServiceRecord } from '../foundation/api/request';

/** The signed-in member's own rights in a channel, as the service decides them, and its dispatch mark. */
export interface ChannelFlags {
  canConnect: boolean;
  /** The channel refuses the member: shown dimmed, no join. */
  locked: boolean;
  /** Absent when the service does not say; the channel picker's whisper rule then reads the other flags. */
  canWhisper: boolean | undefined;
  isCentralita: boolean;
  /** May set the channel's status line while in it; `canSetStatusAway` also from outside. */
  canSetStatus: boolean;
  canSetStatusAway: boolean;
  /** May move others into it. */
  canMoveTo: boolean;
}

/** A channel as the service sends it. */
export interface ServiceChannel extends ChannelFlags {
  id: string;
  name: string;
  /** 0 means no limit. */
  userLimit: number;
  categoryId: string | null;
  icon: string | null;
  /** 0xRRGGBB; 0 is the default colour. */
  color: number;
  systemMessage: string | null;
  position: number;
}

export interface ServiceCategory {
  id: string;
  name: string;
  icon: string | null;
  color: number;
  parentId: string | null;
  position: number;
}

export interface SeparatorItem {
  type: 'separator';
  id: string;
  label: string;
  icon: string | null;
  /** "#" and six hex digits, or null for the default colour. */
  color: string | null;
  parentId: string | null;
  depth: number;
}

export interface ChannelItem extends ChannelFlags {
  type: 'channel';
  id: string;
  name: string;
  /** Always empty here: the sidebar fills it from presence. */
  users: readonly unknown[];
  userLimit: number;
  categoryId: string | null;
  icon: string | null;
  color: string | null;
  systemMessage: string | null;
}

export type ChannelListItem = SeparatorItem | ChannelItem;

export interface ChannelTree {
  categories: ServiceCategory[];
  channels: ServiceChannel[];
}

export const idOf = (value: unknown): string | null =>
  typeof value === 'string' && value !== '' ? value : typeof value === 'number' ? String(value) : null;
export const textOr = <T>(value: unknown, fallback: T): string | T =>
  typeof value === 'string' ? value : fallback;
export const integerOr = (value: unknown, fallback: number) =>
  Number.isInteger(value) ? (value as number) : fallback;
const numberOr = (value: unknown, fallback: number) =>
  typeof value === 'number' && Number.isFinite(value) ? value : fallback;

/** A colour the service sends: anything but an integer is the default colour. */
const colourNumber = (value: unknown) => integerOr(value, 0) & 0xffffff;

/** The list form of a colour: null for the default (0). */
export function colourText(color: number): string | null {
  return color === 0 ? null : roleColor(color);
}

/** The service form of a colour text: the hex digits after "#", 0 for none or for digits that do not parse. */
export function colourValue(text: string | null | undefined): number {
  if (!text) return 0;
  const digits = text.startsWith('#') ? text.slice(1) : text;
  return /^[0-9a-f]{1,6}$/i.test(digits) ? parseInt(digits, 16) : 0;
}

/** A user limit from 0 to 99; text that is not a number counts as 0. */
export function userLimitOf(value: unknown): number {
  const number = typeof value === 'string' ? Number(value.trim() || NaN) : value;
  if (typeof number !== 'number' || !Number.isFinite(number)) return 0;
  return Math.min(99, Math.max(0, Math.trunc(number)));
}

/** A channel of the service's answer; null when it has no id. */
export function readChannel(record: ServiceRecord): ServiceChannel | null {
  const id = idOf(record.id);
  if (id === null) return null;
  return {
    id,
    name: textOr(record.name, ''),
    userLimit: Math.max(0, Math.trunc(numberOr(record.userLimit, 0))),
    categoryId: idOf(record.categoryId),
    icon: textOr(record.icon, null) || null,
    color: colourNumber(record.color),
    // Joining is the service's to refuse: only a channel it marks as closed to the member is.
    canConnect: record.canConnect !== false,
    locked: record.locked === true,
    canWhisper: typeof record.canWhisper === 'boolean' ? record.canWhisper : undefined,
    isCentralita: record.isCentralita === true,
    canSetStatus: record.canSetStatus === true,
    canSetStatusAway: record.canSetStatusAway === true,
    canMoveTo: record.canMoveTo === true,
    systemMessage: textOr(record.systemMessage, null),
    position: numberOr(record.position, 0),
  };
}

/** A category of the service's answer; null when it has no id. */
export function readCategory(record: ServiceRecord): ServiceCategory | null {
  const id = idOf(record.id);
  if (id === null) return null;
  return {
    id,
    name: textOr(record.name, ''),
    icon: textOr(record.icon, null) || null,
    color: colourNumber(record.color),
    parentId: idOf(record.parentId),
    position: numberOr(record.position, 0),
  };
}

const isRecord = (value: unknown): value is ServiceRecord => typeof value === 'object' && value !== null;
const readAll = <T>(list: unknown, read: (record: ServiceRecord) => T | null): T[] =>
  Array.isArray(list)
    ? list
        .filter(isRecord)
        .map(read)
        .filter((item): item is T => item !== null)
    : [];

/** The answer of GET /api/channels; entries that are not records or have no id are left out. */
export function readTree(answer: unknown): ChannelTree {
  const record = isRecord(answer) ? answer : {};
  return {
    categories: readAll(record.categories, readCategory),
    channels: readAll(record.channels, readChannel),
  };
}

const byPosition = <T extends { position: number }>(list: readonly T[]) =>
  [...list].sort((a, b) => a.position - b.position);

function separatorItem(category: ServiceCategory, depth: number): SeparatorItem {
  return {
    type: 'separator',
    id: category.id,
    label: category.name,
    icon: category.icon,
    color: colourText(category.color),
    parentId: category.parentId,
    depth,
  };
}

function channelItem(channel: ServiceChannel): ChannelItem {
  return {
    type: 'channel',
    id: channel.id,
    name: channel.name,
    users: [],
    userLimit: channel.userLimit,
    categoryId: channel.categoryId,
    icon: channel.icon,
    color: colourText(channel.color),
    canConnect: channel.canConnect,
    locked: channel.locked,
    canWhisper: channel.canWhisper,
    isCentralita: channel.isCentralita,
    canSetStatus: channel.canSetStatus,
    canSetStatusAway: channel.canSetStatusAway,
    canMoveTo: channel.canMoveTo,
    systemMessage: channel.systemMessage,
  };
}

const keyOf = (item: ChannelListItem) => item.type + ':' + item.id;

function sameValues(a: ChannelListItem, b: ChannelListItem): boolean {
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => {
    const left = (a as unknown as Record<string, unknown>)[key];
    const right = (b as unknown as Record<string, unknown>)[key];
    if (left === right) return true;
    return Array.isArray(left) && Array.isArray(right) && left.length === 0 && right.length === 0;
  });
}

function groupBy<T>(list: readonly T[], key: (item: T) => string | null): Map<string | null, T[]> {
  const groups = new Map<string | null, T[]>();
  for (const item of list) {
    const group = groups.get(key(item));
    if (group) group.push(item);
    else groups.set(key(item), [item]);
  }
  return groups;
}

/**
 * The list in display order: the channels without a category, then each top-level category depth first with
 * its channels before its subcategories. A category is listed once even in a parent cycle; categories that
 * cannot be reached from the top (an unknown parent, a cycle) and their channels are left out. An item equal
 * to the one of the same key in `previous` is that very object, so unchanged rows keep their views.
 */
export function flattenTree(tree: ChannelTree, previous: readonly ChannelListItem[] = []): ChannelListItem[] {
  const channelsOf = groupBy(byPosition(tree.channels), (channel) => channel.categoryId);
  const childrenOf = groupBy(byPosition(tree.categories), (category) => category.parentId);
  const fresh: ChannelListItem[] = [];
  for (const channel of channelsOf.get(null) ?? []) fresh.push(channelItem(channel));
  const visited = new Set<string>();
  const visit = (category: ServiceCategory, depth: number) => {
    if (visited.has(category.id)) return;
    visited.add(category.id);
    fresh.push(separatorItem(category, depth));
    for (const channel of channelsOf.get(category.id) ?? []) fresh.push(channelItem(channel));
    for (const child of childrenOf.get(category.id) ?? []) visit(child, depth + 1);
  };
  for (const category of childrenOf.get(null) ?? []) visit(category, 0);

  const before = new Map(previous.map((item) => [keyOf(item), item]));
  return fresh.map((item) => {
    const old = before.get(keyOf(item));
    return old && sameValues(old, item) ? old : item;
  });
}

// Reordering.

export type ReorderPlan =
  | { kind: 'categories'; parentId: string | null; orderedIds: string[] }
  | { kind: 'channels'; categoryId: string | null; orderedIds: string[] };

/**
 * Moves `dragged` to the place of `target`: inserted at the target's index when it is not in the list yet,
 * else taken out and put in at the target's former index; nothing changes when the target is not listed.
 */
export function moveToPlace(ids: readonly string[], dragged: string, target: string): string[] {
  const at = ids.indexOf(target);
  if (at < 0) return [...ids];
  const rest = ids.filter((id) => id !== dragged);
  rest.splice(at, 0, dragged);
  return rest;
}

const sameOrder = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((id, index) => id === b[index]);

/** Whether `ancestor` is `category` itself or one of its parents (a parent cycle ends the walk). */
function isSelfOrAncestor(categories: Map<string, ServiceCategory>, ancestor: string, category: string) {
  const seen = new Set<string>();
  for (
    let id: string | null = category;
    id !== null && !seen.has(id);
    id = categories.get(id)?.parentId ?? null
  ) {
    if (id === ancestor) return true;
    seen.add(id);
  }
  return false;
}

/** What a drop of `dragged` on `target` changes, or null when it changes nothing. */
export function planReorder(tree: ChannelTree, dragged: string, target: string): ReorderPlan | null {
  const categories = new Map(tree.categories.map((category) => [category.id, category]));
  const channels = new Map(tree.channels.map((channel) => [channel.id, channel]));
  const draggedCategory = categories.get(dragged);
  if (draggedCategory) {
    const targetCategory = categories.get(target);
    if (!targetCategory || isSelfOrAncestor(categories, dragged, target)) return null;
    const parentId = targetCategory.parentId;
    const siblings = byPosition(tree.categories.filter((category) => category.parentId === parentId));
    const before = siblings.map((category) => category.id);
    const orderedIds = moveToPlace(before, dragged, target);
    if (sameOrder(before, orderedIds) && draggedCategory.parentId === parentId) return null;
    return { kind: 'categories', parentId, orderedIds };
  }
  const draggedChannel = channels.get(dragged);
  if (!draggedChannel) return null;
  if (categories.has(target)) {
    const others = byPosition(tree.channels.filter((channel) => channel.categoryId === target));
    if (others[0]?.id === dragged) return null;
    const orderedIds = [dragged, ...others.map((channel) => channel.id).filter((id) => id !== dragged)];
    return { kind: 'channels', categoryId: target, orderedIds };
  }
  const targetChannel = channels.get(target);
  if (!targetChannel) return null;
  const categoryId = targetChannel.categoryId;
  const before = byPosition(tree.channels.filter((channel) => channel.categoryId === categoryId)).map(
    (channel) => channel.id,
  );
  const orderedIds = moveToPlace(before, dragged, target);
  if (sameOrder(before, orderedIds) && draggedChannel.categoryId === categoryId) return null;
  return { kind: 'channels', categoryId, orderedIds };
}

/** The tree with the plan applied: parent or category and position (the index) set for each listed id. */
export function applyReorder(tree: ChannelTree, plan: ReorderPlan): ChannelTree {
  const index = new Map(plan.orderedIds.map((id, at) => [id, at]));
  if (plan.kind === 'categories') {
    return {
      ...tree,
      categories: tree.categories.map((category) =>
        index.has(category.id)
          ? { ...category, parentId: plan.parentId, position: index.get(category.id)! }
          : category,
      ),
    };
  }
  return {
    ...tree,
    channels: tree.channels.map((channel) =>
      index.has(channel.id)
        ? { ...channel, categoryId: plan.categoryId, position: index.get(channel.id)! }
        : channel,
    ),
  };
}

// Optimistic changes.

export function withoutChannel(tree: ChannelTree, id: string): ChannelTree {
  return { ...tree, channels: tree.channels.filter((channel) => channel.id !== id) };
}

/** The category goes; its subcategories move to the top level and its channels out of any category. */
export function withoutCategory(tree: ChannelTree, id: string): ChannelTree {
  return {
    categories: tree.categories
      .filter((category) => category.id !== id)
      .map((category) => (category.parentId === id ? { ...category, parentId: null } : category)),
    channels: tree.channels.map((channel) =>
      channel.categoryId === id ? { ...channel, categoryId: null } : channel,
    ),
  };
}

/** The fields `updateChannel` may change; a colour of null or "" is the default colour. */
export interface ChannelChanges {
  name?: string;
  userLimit?: number;
  isCentralita?: boolean;
  icon?: string | null;
  color?: string | null;
  systemMessage?: string | null;
}

export interface CategoryChanges {
  name?: string;
  icon?: string | null;
  color?: string | null;
  parentId?: string | null;
}

const channelFields = ['name', 'userLimit', 'isCentralita', 'icon', 'systemMessage'] as const;
const categoryFields = ['name', 'icon', 'parentId'] as const;

// Only the given fields go into the body, with the colour as its integer.
function changeBody(changes: object, fields: readonly string[]): ServiceRecord {
  const given = changes as Record<string, unknown>;
  const body: ServiceRecord = {};
  for (const field of fields) if (given[field] !== undefined) body[field] = given[field];
  if ('color' in given && given.color !== undefined) body.color = colourValue(given.color as string | null);
  return body;
}

/** The body of PUT /api/channels/{id}, which is also what merges into the channel. */
export const channelChangeBody = (changes: ChannelChanges) => changeBody(changes, channelFields);
export const categoryChangeBody = (changes: CategoryChanges) => changeBody(changes, categoryFields);

export function withChannelChanges(tree: ChannelTree, id: string, body: ServiceRecord): ChannelTree {
  return {
    ...tree,
    channels: tree.channels.map((channel) => (channel.id === id ? { ...channel, ...body } : channel)),
  };
}

export function withCategoryChanges(tree: ChannelTree, id: string, body: ServiceRecord): ChannelTree {
  return {
    ...tree,
    categories: tree.categories.map((category) => (category.id === id ? { ...category, ...body } : category)),
  };
}
