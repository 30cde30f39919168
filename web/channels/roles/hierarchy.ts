// Who may edit or hand out a role: a role the member holds with the right flag (or Administrator) must rank
// strictly above the role, and a held role inside a group reaches only roles of that group and its subgroups.
// Administrators by `isAdmin` pass no differently: only the flags of held roles count, or the owner's bypass.
import { parsePermissionMask, toPermissionBits, type PermissionName } from '../permissions';
import { isWithinGroup, type MemberRecord, type Role, type RoleGroup } from './roleModel';

export function canManageRole(
  me: MemberRecord | null,
  groups: readonly RoleGroup[],
  target: Pick<Role, 'position' | 'groupId'>,
  flag: PermissionName,
): boolean {
  if (!me) return false;
  if (me.bypass) return true;
  const wanted = parsePermissionMask(toPermissionBits([flag, 'Administrator']));
  return me.roles.some(
    (held) =>
      (parsePermissionMask(held.permissions) & wanted) !== 0n &&
      held.position < target.position &&
      (held.groupId === null || isWithinGroup(groups, target.groupId, held.groupId)),
  );
}
