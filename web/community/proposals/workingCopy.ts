// A member's private copy of the channel tree and the roles, in which they build a structure proposal. Pure:
// every operation returns a new copy and leaves the one it was given alone.
import type { ChannelListItem } from '../../channels/channelTree';
import type { PermissionName } from '../../channels/permissions';

export type NodeKind = 'channel' | 'category';
export type AccessMode = 'inherit' | 'everyone' | 'roles';

/** Who could see and who could join a node; the role lists hold role keys. */
export interface Access {
  see: AccessMode;
  seeRoles: string[];
  join: AccessMode;
  joinRoles: string[];
}

export interface SimNode {
  key: string;
  id: string;
  kind: NodeKind;
  name: string;
  isNew: boolean;
  removed: boolean;
  moved: boolean;
  /** Null when both modes inherit. */
  access: Access | null;
}

export interface SimRole {
  key: string;
  id: string;
  name: string;
  color: string;
  isNew: boolean;
  removed: boolean;
  moved: boolean;
  permissions: PermissionName[];
  holders: string;
}

/** The live lists as they were when the copy was made. */
export interface LiveBase {
  nodeNames: Record<string, string>;
  /** Each node's container key. */
  nodeParents: Record<string, string>;
  kids: Record<string, string[]>;
  roleNames: Record<string, string>;
  roleColors: Record<string, string>;
  roleOrder: string[];
}

export interface WorkingCopy {
  started: boolean;
  nodes: Record<string, SimNode>;
  /** Per container key (ROOT or a category's key), the keys inside it in order. */
  kids: Record<string, string[]>;
  roles: Record<string, SimRole>;
  /** Highest rank first. */
  roleOrder: string[];
  base: LiveBase;
  reason: string;
  notes: string;
  seq: number;
}

/** What seeding reads of a live role. */
export interface LiveRole {
  id: string;
  name: string;
  color: string | null;
  position: number;
}

export const ROOT = 'root';
export const NAME_LIMIT = 60;
export const HOLDERS_LIMIT = 500;
export const REASON_LIMIT = 1000;
export const NOTES_LIMIT = 500;
export const DEFAULT_ROLE_COLOR = '#99aab5';
/** Categories nest at most three levels deep: a category's depth plus its height stays within this. */
const MAX_CATEGORY_REACH = 2;

const channelKey = (id: string) => `ch:${id}`;
export const categoryKey = (id: string) => `cat:${id}`;
export const roleKey = (id: string) => `role:${id}`;
export const nodeKey = (kind: NodeKind, id: string) =>
  kind === 'channel' ? channelKey(id) : categoryKey(id);

const emptyBase = (): LiveBase => ({
  nodeNames: {},
  nodeParents: {},
  kids: { [ROOT]: [] },
  roleNames: {},
  roleColors: {},
  roleOrder: [],
});

export const emptyCopy = (): WorkingCopy => ({
  started: false,
  nodes: {},
  kids: { [ROOT]: [] },
  roles: {},
  roleOrder: [],
  base: emptyBase(),
  reason: '',
  notes: '',
  seq: 0,
});

const liveColor = (color: string | null | undefined) => (color ? color.toLowerCase() : DEFAULT_ROLE_COLOR);

function seedRoles(copy: WorkingCopy, liveRoles: readonly LiveRole[]) {
  const sorted = [...liveRoles].sort((a, b) => a.position - b.position);
  for (const role of sorted) {
    const key = roleKey(role.id);
    if (copy.roles[key]) continue;
    const color = liveColor(role.color);
    copy.roles[key] = {
      key,
      id: role.id,
      name: role.name,
      color,
      isNew: false,
      removed: false,
      moved: false,
      permissions: [],
      holders: '',
    };
    copy.roleOrder.push(key);
    copy.base.roleNames[key] = role.name;
    copy.base.roleColors[key] = color;
    copy.base.roleOrder.push(key);
  }
}

/**
 * The copy of the live lists: categories are the separators; an item whose parent is no known category (or
 * whose parents loop) sits at the top level; a repeated id keeps its first entry.
 */
export function seedCopy(items: readonly ChannelListItem[], liveRoles: readonly LiveRole[]): WorkingCopy {
  const copy = emptyCopy();
  copy.started = true;
  const categoryParents = new Map<string, string | null>();
  for (const item of items) {
    if (item.type === 'separator' && !categoryParents.has(item.id))
      categoryParents.set(item.id, item.parentId);
  }
  // A parent counts only when following the parents from it reaches the top without meeting the item again.
  const reachesTop = (id: string) => {
    const seen = new Set<string>([id]);
    for (let at = categoryParents.get(id); at != null; at = categoryParents.get(at)) {
      if (!categoryParents.has(at)) return true;
      if (seen.has(at)) return false;
      seen.add(at);
    }
    return true;
  };
  const containerOfParent = (parent: string | null | undefined, selfCategory?: string) => {
    if (parent == null || !categoryParents.has(parent)) return ROOT;
    if (selfCategory !== undefined && !reachesTop(selfCategory)) return ROOT;
    return categoryKey(parent);
  };
  for (const item of items) {
    const kind: NodeKind = item.type === 'separator' ? 'category' : 'channel';
    const key = nodeKey(kind, item.id);
    if (copy.nodes[key]) continue;
    const name = item.type === 'separator' ? item.label : item.name;
    const container =
      item.type === 'separator'
        ? containerOfParent(item.parentId, item.id)
        : containerOfParent(item.categoryId);
    copy.nodes[key] = {
      key,
      id: item.id,
      kind,
      name,
      isNew: false,
      removed: false,
      moved: false,
      access: null,
    };
    if (kind === 'category') copy.kids[key] ??= [];
    (copy.kids[container] ??= []).push(key);
    copy.base.nodeNames[key] = name;
    copy.base.nodeParents[key] = container;
  }
  for (const [container, keys] of Object.entries(copy.kids)) copy.base.kids[container] = [...keys];
  seedRoles(copy, liveRoles);
  return copy;
}

/** Live roles that arrived after the copy was made without any: added to the copy and to its base. */
export function addLiveRoles(copy: WorkingCopy, liveRoles: readonly LiveRole[]): WorkingCopy {
  const next = cloneCopy(copy);
  next.base = {
    ...copy.base,
    roleNames: { ...copy.base.roleNames },
    roleColors: { ...copy.base.roleColors },
    roleOrder: [...copy.base.roleOrder],
  };
  seedRoles(next, liveRoles);
  return next;
}

// The parts an operation may change are copied; the base never changes after seeding.
function cloneCopy(copy: WorkingCopy): WorkingCopy {
  const kids: Record<string, string[]> = {};
  for (const [container, keys] of Object.entries(copy.kids)) kids[container] = [...keys];
  return {
    ...copy,
    nodes: { ...copy.nodes },
    kids,
    roles: { ...copy.roles },
    roleOrder: [...copy.roleOrder],
  };
}

/** The container holding a node, or null for a key that is not in the tree. */
function containerOf(copy: WorkingCopy, key: string): string | null {
  for (const [container, keys] of Object.entries(copy.kids)) if (keys.includes(key)) return container;
  return null;
}

/** 0 for a channel, 1 for a category holding only channels, plus one per nested category level. */
function nodeHeight(copy: WorkingCopy, key: string): number {
  if (copy.nodes[key]?.kind !== 'category') return 0;
  return 1 + Math.max(0, ...(copy.kids[key] ?? []).map((kid) => nodeHeight(copy, kid)));
}

/** The node and every key inside it. */
function subtreeKeys(copy: WorkingCopy, key: string): Set<string> {
  const keys = new Set<string>();
  const walk = (at: string) => {
    keys.add(at);
    for (const kid of copy.kids[at] ?? []) walk(kid);
  };
  walk(key);
  return keys;
}

/**
 * The move rule for one node, worked out once so that a drag can ask it on every pointer move: never into
 * itself, and categories at most three levels deep. A container's depth is -1 for the top level, 0 for a
 * top-level category and so on.
 */
export function moveRule(copy: WorkingCopy, key: string): (target: string) => boolean {
  const node = copy.nodes[key];
  if (!node) return () => false;
  const inside = subtreeKeys(copy, key);
  const height = nodeHeight(copy, key);
  const depths = new Map(displayOrder(copy).map((row) => [row.key, row.depth]));
  return (target) => {
    if (inside.has(target)) return false;
    if (target !== ROOT && copy.nodes[target]?.kind !== 'category') return false;
    if (node.kind === 'channel') return true;
    const depth = target === ROOT ? -1 : (depths.get(target) ?? Infinity);
    return depth + height <= MAX_CATEGORY_REACH;
  };
}

export const canMoveNode = (copy: WorkingCopy, key: string, target: string) => moveRule(copy, key)(target);

// Leaving a list before the target index shifts everything after it up by one, so the index drops with it.
function moveWithin(list: readonly string[], key: string, index: number): string[] {
  const oldIndex = list.indexOf(key);
  const rest = list.filter((entry) => entry !== key);
  const at = Math.max(0, Math.min(oldIndex !== -1 && oldIndex < index ? index - 1 : index, rest.length));
  rest.splice(at, 0, key);
  return rest;
}

export function moveNode(copy: WorkingCopy, key: string, target: string, index: number): WorkingCopy {
  if (!canMoveNode(copy, key, target)) return copy;
  const source = containerOf(copy, key);
  if (source === null) return copy;
  const next = cloneCopy(copy);
  if (source !== target) next.kids[source] = next.kids[source].filter((entry) => entry !== key);
  next.kids[target] = moveWithin(next.kids[target] ?? [], key, index);
  const node = next.nodes[key];
  if (!node.isNew) next.nodes[key] = { ...node, moved: true };
  return next;
}

export function moveRole(copy: WorkingCopy, key: string, index: number): WorkingCopy {
  const role = copy.roles[key];
  if (!role) return copy;
  const next = cloneCopy(copy);
  next.roleOrder = moveWithin(next.roleOrder, key, index);
  if (!role.isNew) next.roles[key] = { ...role, moved: true };
  return next;
}

/** Where "add channel" puts a new channel: in the selected category, beside the selected channel, or on top. */
function addTarget(copy: WorkingCopy, selected: string | null): string {
  if (!selected || !copy.nodes[selected]) return ROOT;
  if (copy.nodes[selected].kind === 'category') return selected;
  return containerOf(copy, selected) ?? ROOT;
}

function addNode(copy: WorkingCopy, kind: NodeKind, container: string, name: string) {
  const next = cloneCopy(copy);
  next.seq = copy.seq + 1;
  const id = `new-${next.seq}`;
  const key = nodeKey(kind, id);
  next.nodes[key] = {
    key,
    id,
    kind,
    name: name.slice(0, NAME_LIMIT),
    isNew: true,
    removed: false,
    moved: false,
    access: null,
  };
  if (kind === 'category') next.kids[key] = [];
  (next.kids[container] ??= []).push(key);
  return { copy: next, key };
}

/** A new channel at the end of `container`, or where the selection says when no container is given. */
export const addChannel = (
  copy: WorkingCopy,
  name: string,
  where: { selected?: string | null; container?: string },
) => addNode(copy, 'channel', where.container ?? addTarget(copy, where.selected ?? null), name);

export const addCategory = (copy: WorkingCopy, name: string) => addNode(copy, 'category', ROOT, name);

export function addRole(copy: WorkingCopy, name: string) {
  const next = cloneCopy(copy);
  next.seq = copy.seq + 1;
  const id = `new-role-${next.seq}`;
  const key = roleKey(id);
  next.roles[key] = {
    key,
    id,
    name: name.slice(0, NAME_LIMIT),
    color: DEFAULT_ROLE_COLOR,
    isNew: true,
    removed: false,
    moved: false,
    permissions: [],
    holders: '',
  };
  next.roleOrder.push(key);
  return { copy: next, key };
}

export function renameNode(copy: WorkingCopy, key: string, name: string): WorkingCopy {
  const node = copy.nodes[key];
  if (!node) return copy;
  const next = cloneCopy(copy);
  next.nodes[key] = { ...node, name: name.slice(0, NAME_LIMIT) };
  return next;
}

export function setAccess(copy: WorkingCopy, key: string, access: Access | null): WorkingCopy {
  const node = copy.nodes[key];
  if (!node) return copy;
  const next = cloneCopy(copy);
  const kept = access && (access.see !== 'inherit' || access.join !== 'inherit') ? access : null;
  next.nodes[key] = { ...node, access: kept };
  return next;
}

export interface RoleFields {
  name?: string;
  color?: string;
  permissions?: PermissionName[];
  holders?: string;
}

export function setRoleFields(copy: WorkingCopy, key: string, fields: RoleFields): WorkingCopy {
  const role = copy.roles[key];
  if (!role) return copy;
  const next = cloneCopy(copy);
  next.roles[key] = {
    ...role,
    ...(fields.name !== undefined && { name: fields.name.slice(0, NAME_LIMIT) }),
    ...(fields.color !== undefined && { color: fields.color.toLowerCase() }),
    ...(fields.permissions !== undefined && { permissions: [...fields.permissions] }),
    ...(fields.holders !== undefined && { holders: fields.holders.slice(0, HOLDERS_LIMIT) }),
  };
  return next;
}

/**
 * An existing node or role is only marked; a new node goes and its children take its place; a new role goes
 * and leaves every access list that chose it.
 */
export function deleteItem(copy: WorkingCopy, key: string): WorkingCopy {
  const node = copy.nodes[key];
  const role = copy.roles[key];
  if (!node && !role) return copy;
  const next = cloneCopy(copy);
  if (node && !node.isNew) next.nodes[key] = { ...node, removed: true };
  if (role && !role.isNew) next.roles[key] = { ...role, removed: true };
  if (node?.isNew) {
    const container = containerOf(copy, key) ?? ROOT;
    next.kids[container] = next.kids[container].flatMap((entry) =>
      entry === key ? (copy.kids[key] ?? []) : [entry],
    );
    delete next.kids[key];
    delete next.nodes[key];
  }
  if (role?.isNew) {
    delete next.roles[key];
    next.roleOrder = next.roleOrder.filter((entry) => entry !== key);
    for (const [nodeKeyName, each] of Object.entries(next.nodes)) {
      if (!each.access) continue;
      const { seeRoles, joinRoles } = each.access;
      if (!seeRoles.includes(key) && !joinRoles.includes(key)) continue;
      next.nodes[nodeKeyName] = {
        ...each,
        access: {
          ...each.access,
          seeRoles: seeRoles.filter((entry) => entry !== key),
          joinRoles: joinRoles.filter((entry) => entry !== key),
        },
      };
    }
  }
  return next;
}

export function restoreItem(copy: WorkingCopy, key: string): WorkingCopy {
  const next = cloneCopy(copy);
  if (next.nodes[key]) next.nodes[key] = { ...next.nodes[key], removed: false };
  else if (next.roles[key]) next.roles[key] = { ...next.roles[key], removed: false };
  else return copy;
  return next;
}

export const setReason = (copy: WorkingCopy, reason: string): WorkingCopy => ({
  ...copy,
  reason: reason.slice(0, REASON_LIMIT),
});
export const setNotes = (copy: WorkingCopy, notes: string): WorkingCopy => ({
  ...copy,
  notes: notes.slice(0, NOTES_LIMIT),
});

/** The keys of the tree in display order (depth first), each with its depth and its container. */
export function displayOrder(
  copy: WorkingCopy,
): { key: string; depth: number; container: string; index: number }[] {
  const rows: { key: string; depth: number; container: string; index: number }[] = [];
  const walk = (container: string, depth: number) => {
    (copy.kids[container] ?? []).forEach((key, index) => {
      rows.push({ key, depth, container, index });
      if (copy.nodes[key]?.kind === 'category') walk(key, depth + 1);
    });
  };
  walk(ROOT, 0);
  return rows;
}

// Among the existing siblings that were live children of the same container, in the live and current order.
function positionChanged(
  current: readonly string[],
  live: readonly string[],
  isPeer: (key: string) => boolean,
  key: string,
) {
  const peers = current.filter(isPeer);
  const peerSet = new Set(peers);
  return peers.indexOf(key) !== live.filter((entry) => peerSet.has(entry)).indexOf(key);
}

/** A moved flag that counts: the node sits in another container, or elsewhere among its live siblings. */
export function nodeMoved(copy: WorkingCopy, key: string, container: string): boolean {
  const node = copy.nodes[key];
  if (!node || node.isNew || !node.moved) return false;
  if (copy.base.nodeParents[key] !== container) return true;
  const isPeer = (entry: string) => !copy.nodes[entry]?.isNew && copy.base.nodeParents[entry] === container;
  return positionChanged(copy.kids[container] ?? [], copy.base.kids[container] ?? [], isPeer, key);
}

export function roleMoved(copy: WorkingCopy, key: string): boolean {
  const role = copy.roles[key];
  if (!role || role.isNew || !role.moved) return false;
  const isPeer = (entry: string) => copy.roles[entry] !== undefined && !copy.roles[entry].isNew;
  return positionChanged(copy.roleOrder, copy.base.roleOrder, isPeer, key);
}
