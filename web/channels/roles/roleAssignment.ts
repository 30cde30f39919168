// The roles of one member as the profile dialog changes them: each change shows at once and is undone, with
// a toast, when the service refuses it.
import { createMemo, type Accessor } from 'solid-js';
import type { apiClient } from '../../foundation/api/apiClient';
import { pushToast } from '../../foundation/feedback';
import { roleSections, type RoleSection } from '../../foundation/access/rolePreviewChoices';
import type { Role } from './roleModel';
import type { RoleStore } from './roleStore';

export type AssignmentService = Pick<typeof apiClient, 'addRoleMember' | 'removeRoleMember'>;

export interface RoleAssignmentOptions {
  userId: string;
  /** The ids of the roles the member holds. */
  held: Accessor<readonly string[]>;
  update: (roleIds: string[]) => void;
  /** The name filter of `assignableSections`. */
  query: Accessor<string>;
}

export interface RoleAssignment {
  memberRoles: Accessor<Role[]>;
  assignable: Accessor<Role[]>;
  assignableSections: Accessor<RoleSection<Role>[]>;
  isHeld(roleId: string): boolean;
  add(roleId: string): Promise<void>;
  remove(roleId: string): Promise<void>;
  toggle(roleId: string): Promise<void>;
}

export function roleAssignment(
  store: RoleStore,
  service: AssignmentService,
  options: RoleAssignmentOptions,
): RoleAssignment {
  const heldSet = createMemo(() => new Set(options.held()));
  const memberRoles = createMemo(() => store.roles().filter((role) => heldSet().has(role.id)));
  const assignable = createMemo(() => store.roles().filter((role) => store.canAssignRole(role)));
  const isHeld = (roleId: string) => heldSet().has(roleId);

  async function change(roleId: string, hold: boolean) {
    const before = [...options.held()];
    if (before.includes(roleId) === hold) return;
    options.update(hold ? [...before, roleId] : before.filter((id) => id !== roleId));
    try {
      if (hold) await service.addRoleMember(roleId, options.userId);
      else await service.removeRoleMember(roleId, options.userId);
    } catch (error) {
      console.error(hold ? 'Failed to add member:' : 'Failed to remove member:', error);
      options.update(before);
      pushToast({ kind: 'error', key: 'profilemodal.roleFailed' });
    }
  }

  return {
    memberRoles,
    assignable,
    assignableSections: () => roleSections(assignable(), store.groups(), options.query()),
    isHeld,
    add: (roleId) => change(roleId, true),
    remove: (roleId) => change(roleId, false),
    toggle: (roleId) => change(roleId, !isHeld(roleId)),
  };
}
