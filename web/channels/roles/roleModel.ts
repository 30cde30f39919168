// Roles, role groups and members as the front end holds them, read from the service's forms, and the update
// bodies sent back. Everything here is pure.
import { roleColor } from '../../foundation/access/accessAnswer';
import type { ServiceRecord } from '../../foundation/api/request';
import { colourValue, idOf, integerOr, textOr } from '../channelTree';
import { fromPermissionBits, toPermissionBits, type PermissionName } from '../permissions';

export type ErlcPermission = 'Normal' | 'Server Moderator' | 'Server Administrator';
const erlcPermissions: readonly ErlcPermission[] = ['Normal', 'Server Moderator', 'Server Administrator'];

/** The teams of the map and bodycam filters, in the order their lists are saved. */
export const TEAM_IDS = ['police', 'sheriff', 'fire', 'dot', 'civilian', 'jail'] as const;
export type TeamId = (typeof TEAM_IDS)[number];

/** Who a role or group may move, and which teams its holders see on the map and among bodycams. */
export interface MoveAndTeamRules {
  /** Channel ids, or the single entry "*" for every channel. */
  moveTo: string[];
  moveBlock: string[];
  mapTeams: TeamId[];
  bodycamTeams: TeamId[];
}

export interface Role extends MoveAndTeamRules {
  id: string;
  name: string;
  /** "#" and six lower-case hex digits. */
  color: string;
  /** 0 is the top rank. */
  position: number;
  permissions: PermissionName[];
  deny: PermissionName[];
  isDefault: boolean;
  autoAssignErlcPermission: ErlcPermission | null;
  /** An emoji or an image address. */
  icon: string | null;
  groupId: string | null;
  mentionable: boolean;
  isEveryone: boolean;
}

export interface RoleGroup extends MoveAndTeamRules {
  id: string;
  name: string;
  parentId: string | null;
  position: number;
}

/** What the hierarchy test reads of a role the signed-in member holds. */
export interface HeldRole {
  /** Which role it is, where the service names it (mention detection reads it). */
  id?: string | null;
  permissions: string;
  position: number;
  groupId: string | null;
}

/** The signed-in member's own record; the rights test reads `bypass`, `isAdmin` and `permissions`. */
export interface MemberRecord extends ServiceRecord {
  bypass: boolean;
  isAdmin: boolean;
  permissions: string;
  roles: HeldRole[];
  canPreviewRoles: boolean;
}

export interface RoleMember {
  id: string;
  name: string;
  image: string | null;
  roleIds: string[];
}

export type RoleChanges = Partial<Omit<Role, 'id' | 'isEveryone'>>;
export type GroupChanges = Partial<Omit<RoleGroup, 'id'>>;

const idList = (value: unknown): string[] =>
  Array.isArray(value) ? value.map(idOf).filter((id): id is string => id !== null) : [];
const teamList = (value: unknown): TeamId[] =>
  Array.isArray(value) ? TEAM_IDS.filter((team) => value.includes(team)) : [];
const maskText = (value: unknown) => (typeof value === 'string' ? value : '0');

const rulesOf = (record: ServiceRecord): MoveAndTeamRules => ({
  moveTo: idList(record.moveTo),
  moveBlock: idList(record.moveBlock),
  mapTeams: teamList(record.mapTeams),
  bodycamTeams: teamList(record.bodycamTeams),
});

/** A role of the service's answer; null when it has no id. A colour that is not a number is black. */
export function readRole(record: ServiceRecord): Role | null {
  const id = idOf(record.id);
  if (id === null) return null;
  const erlc = record.autoAssignErlcPermission;
  return {
    id,
    name: textOr(record.name, ''),
    color: roleColor(integerOr(record.color, 0)),
    position: integerOr(record.position, 0),
    permissions: fromPermissionBits(maskText(record.permissions)),
    deny: fromPermissionBits(maskText(record.deny)),
    isDefault: record.isDefault === true,
    autoAssignErlcPermission: erlcPermissions.includes(erlc as ErlcPermission)
      ? (erlc as ErlcPermission)
      : null,
    icon: textOr(record.icon, null) || null,
    groupId: idOf(record.groupId),
    mentionable: record.mentionable !== false,
    isEveryone: record.isEveryone === true,
    ...rulesOf(record),
  };
}

export function readGroup(record: ServiceRecord): RoleGroup | null {
  const id = idOf(record.id);
  if (id === null) return null;
  return {
    id,
    name: textOr(record.name, ''),
    parentId: idOf(record.parentId),
    position: integerOr(record.position, 0),
    ...rulesOf(record),
  };
}

export function readMember(record: ServiceRecord): MemberRecord {
  const roles = Array.isArray(record.roles) ? (record.roles as ServiceRecord[]) : [];
  return {
    ...record,
    bypass: record.bypass === true,
    isAdmin: record.isAdmin === true,
    permissions: maskText(record.permissions),
    roles: roles
      .filter((role) => typeof role === 'object' && role !== null)
      .map((role) => ({
        id: idOf(role.id),
        permissions: maskText(role.permissions),
        position: integerOr(role.position, Number.MAX_SAFE_INTEGER),
        groupId: idOf(role.groupId),
      })),
    canPreviewRoles: record.canPreviewRoles === true,
  };
}

export function readUser(record: ServiceRecord): RoleMember | null {
  const id = idOf(record.id);
  if (id === null) return null;
  return {
    id,
    name: textOr(record.name, ''),
    image: textOr(record.image, null),
    roleIds: idList(record.roleIds),
  };
}

/** The items of a list answer that read; an answer that is not a list reads as empty. */
export function readList<T>(answer: unknown, read: (record: ServiceRecord) => T | null): T[] {
  if (!Array.isArray(answer)) return [];
  return answer
    .filter((item): item is ServiceRecord => typeof item === 'object' && item !== null)
    .map(read)
    .filter((item): item is T => item !== null);
}

export const byPosition = (a: { position: number }, b: { position: number }) => a.position - b.position;

/**
 * The changes as the local role takes them and the body sent for them: a name of only blanks is dropped, an
 * empty icon or group is none. The everyone role carries grants only, so its changes never hold `deny`.
 */
export function roleChanges(
  changes: RoleChanges,
  everyone: boolean,
): { local: RoleChanges; body: ServiceRecord } | null {
  const local: RoleChanges = { ...changes };
  if (local.name !== undefined && local.name.trim() === '') delete local.name;
  if (everyone) delete local.deny;
  if (local.icon !== undefined) local.icon = local.icon?.trim() || null;
  if (local.groupId !== undefined) local.groupId = local.groupId || null;
  if (Object.keys(local).length === 0) return null;
  const body: ServiceRecord = { ...local };
  if (local.color !== undefined) body.color = colourValue(local.color);
  if (local.permissions !== undefined) body.permissions = toPermissionBits(local.permissions);
  if (local.deny !== undefined) body.deny = toPermissionBits(local.deny);
  return { local, body };
}

/** Whether `groupId` is `ancestor` or lies below it; the walk up stops at the top or at a repeated id. */
export function isWithinGroup(
  groups: readonly RoleGroup[],
  groupId: string | null,
  ancestor: string,
): boolean {
  const seen = new Set<string>();
  for (
    let at = groupId;
    at !== null && !seen.has(at);
    at = groups.find((g) => g.id === at)?.parentId ?? null
  ) {
    if (at === ancestor) return true;
    seen.add(at);
  }
  return false;
}
