// The details of a structure proposal (version 2) as the working copy produces them and as a reviewer reads
// them back from the service. Pure.
import { permissionNames, type PermissionName } from '../../channels/permissions';
import {
  DEFAULT_ROLE_COLOR,
  displayOrder,
  nodeMoved,
  roleMoved,
  ROOT,
  type AccessMode,
  type NodeKind,
  type WorkingCopy,
} from './workingCopy';

export interface DetailsRole {
  id: string;
  name: string;
  isNew?: boolean;
}

export interface DetailsAccess {
  see: AccessMode;
  seeRoles: DetailsRole[];
  join: AccessMode;
  joinRoles: DetailsRole[];
}

export interface DetailsNode {
  id: string;
  kind: NodeKind;
  name: string;
  depth: number;
  parent: string | null;
  isNew?: boolean;
  removed?: boolean;
  renamedFrom?: string;
  moved?: boolean;
  access?: DetailsAccess;
}

export interface DetailsRoleEntry {
  id: string;
  name: string;
  color: string;
  isNew?: boolean;
  permissions?: PermissionName[];
  holders?: string;
  removed?: boolean;
  renamedFrom?: string;
  oldColor?: string;
  moved?: boolean;
}

export interface StructureDetails {
  v: 2;
  tree: DetailsNode[];
  roles: DetailsRoleEntry[];
  notes?: string;
}

const shownName = (name: string, id: string) => name.trim() || id;

// Only an existing item's own non-empty trimmed name that differs from the live one counts as a rename.
const renamedFrom = (name: string, live: string | undefined) =>
  live !== undefined && name.trim() !== '' && name.trim() !== live.trim() ? live : undefined;

export function buildDetails(copy: WorkingCopy): StructureDetails {
  const roleEntries = (mode: AccessMode, keys: readonly string[]): DetailsRole[] =>
    mode !== 'roles'
      ? []
      : keys.flatMap((key) => {
          const role = copy.roles[key];
          if (!role || role.removed) return [];
          return [{ id: role.id, name: shownName(role.name, role.id), ...(role.isNew && { isNew: true }) }];
        });
  const tree = displayOrder(copy).map(({ key, depth, container }): DetailsNode => {
    const node = copy.nodes[key];
    const renamed = node.isNew ? undefined : renamedFrom(node.name, copy.base.nodeNames[key]);
    return {
      id: node.id,
      kind: node.kind,
      name: shownName(node.name, node.id),
      depth,
      parent: container === ROOT ? null : copy.nodes[container].id,
      ...(node.isNew && { isNew: true }),
      ...(node.removed && { removed: true }),
      ...(renamed !== undefined && { renamedFrom: renamed }),
      ...(nodeMoved(copy, key, container) && { moved: true }),
      ...(node.access && {
        access: {
          see: node.access.see,
          seeRoles: roleEntries(node.access.see, node.access.seeRoles),
          join: node.access.join,
          joinRoles: roleEntries(node.access.join, node.access.joinRoles),
        },
      }),
    };
  });
  const roles = copy.roleOrder.map((key): DetailsRoleEntry => {
    const role = copy.roles[key];
    const entry: DetailsRoleEntry = { id: role.id, name: shownName(role.name, role.id), color: role.color };
    if (role.isNew) {
      const holders = role.holders.trim();
      return {
        ...entry,
        isNew: true,
        ...(role.permissions.length > 0 && { permissions: [...role.permissions] }),
        ...(holders !== '' && { holders }),
      };
    }
    const renamed = renamedFrom(role.name, copy.base.roleNames[key]);
    const liveColor = copy.base.roleColors[key];
    return {
      ...entry,
      ...(role.removed && { removed: true }),
      ...(renamed !== undefined && { renamedFrom: renamed }),
      ...(liveColor !== undefined &&
        liveColor.toLowerCase() !== role.color.toLowerCase() && { oldColor: liveColor }),
      ...(roleMoved(copy, key) && { moved: true }),
    };
  });
  const notes = copy.notes.trim();
  return { v: 2, tree, roles, ...(notes !== '' && { notes }) };
}

export const nodeChanged = (node: DetailsNode) =>
  Boolean(node.isNew || node.removed || node.renamedFrom !== undefined || node.moved || node.access);

export const roleChanged = (role: DetailsRoleEntry) =>
  Boolean(
    role.isNew || role.removed || role.renamedFrom !== undefined || role.oldColor !== undefined || role.moved,
  );

export const hasChanges = (details: StructureDetails) =>
  details.tree.some(nodeChanged) || details.roles.some(roleChanged);

// Reading stored details back: anything that does not fit is left out rather than trusted.
const text = (value: unknown) => (typeof value === 'string' ? value : undefined);
const flag = (value: unknown) => (value === true ? { yes: true } : undefined);
const modes: readonly AccessMode[] = ['inherit', 'everyone', 'roles'];
const mode = (value: unknown): AccessMode =>
  modes.includes(value as AccessMode) ? (value as AccessMode) : 'inherit';
const record = (value: unknown): Record<string, unknown> | null =>
  value !== null && typeof value === 'object' && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
const list = (value: unknown) =>
  Array.isArray(value) ? value.map(record).filter((entry) => entry !== null) : [];

function readRoleRefs(value: unknown): DetailsRole[] {
  return list(value).flatMap((entry) => {
    const id = text(entry.id);
    if (id === undefined) return [];
    return [{ id, name: text(entry.name) ?? id, ...(flag(entry.isNew) && { isNew: true }) }];
  });
}

function readNode(entry: Record<string, unknown>): DetailsNode | null {
  const id = text(entry.id);
  if (id === undefined || (entry.kind !== 'channel' && entry.kind !== 'category')) return null;
  const access = record(entry.access);
  return {
    id,
    kind: entry.kind,
    name: text(entry.name) ?? id,
    depth: Number.isInteger(entry.depth) && (entry.depth as number) >= 0 ? (entry.depth as number) : 0,
    parent: text(entry.parent) ?? null,
    ...(flag(entry.isNew) && { isNew: true }),
    ...(flag(entry.removed) && { removed: true }),
    ...(text(entry.renamedFrom) !== undefined && { renamedFrom: text(entry.renamedFrom) }),
    ...(flag(entry.moved) && { moved: true }),
    ...(access && {
      access: {
        see: mode(access.see),
        seeRoles: readRoleRefs(access.seeRoles),
        join: mode(access.join),
        joinRoles: readRoleRefs(access.joinRoles),
      },
    }),
  };
}

function readRole(entry: Record<string, unknown>): DetailsRoleEntry | null {
  const id = text(entry.id);
  if (id === undefined) return null;
  const permissions = Array.isArray(entry.permissions)
    ? permissionNames.filter((name) => (entry.permissions as unknown[]).includes(name))
    : [];
  return {
    id,
    name: text(entry.name) ?? id,
    color: /^#[0-9a-f]{6}$/i.test(text(entry.color) ?? '') ? (entry.color as string) : DEFAULT_ROLE_COLOR,
    ...(flag(entry.isNew) && { isNew: true }),
    ...(permissions.length > 0 && { permissions }),
    ...(text(entry.holders) !== undefined && { holders: text(entry.holders) }),
    ...(flag(entry.removed) && { removed: true }),
    ...(text(entry.renamedFrom) !== undefined && { renamedFrom: text(entry.renamedFrom) }),
    ...(text(entry.oldColor) !== undefined && { oldColor: text(entry.oldColor) }),
    ...(flag(entry.moved) && { moved: true }),
  };
}

/** Stored details of version 2, or null for anything else (the older single-item proposals). */
export function readDetails(value: unknown): StructureDetails | null {
  const details = record(value);
  if (!details || details.v !== 2) return null;
  return {
    v: 2,
    tree: list(details.tree)
      .map(readNode)
      .filter((node) => node !== null),
    roles: list(details.roles)
      .map(readRole)
      .filter((role) => role !== null),
    ...(text(details.notes) && { notes: text(details.notes) }),
  };
}
