// The community's roles, the everyone role, the role groups, the signed-in member's record and the member
// list, with every edit applied at once and then sent. A refused edit is logged, told with a toast and
// followed by a reload, so the store always ends as the service has it.
import { createSignal, onCleanup, untrack, type Accessor } from 'solid-js';
import type { apiClient } from '../../foundation/api/apiClient';
import { refusalKey } from '../../foundation/api/errors';
import { pushToast } from '../../foundation/feedback';
import { colourValue } from '../channelTree';
import { can, toPermissionBits, type PermissionName } from '../permissions';
import { canManageRole } from './hierarchy';
import {
  byPosition,
  readGroup,
  readList,
  readMember,
  readRole,
  readUser,
  roleChanges,
  type GroupChanges,
  type MemberRecord,
  type Role,
  type RoleChanges,
  type RoleGroup,
  type RoleMember,
} from './roleModel';
import { coalescedLoad } from '../coalescedLoad';

export type RoleService = Pick<
  typeof apiClient,
  | 'listRoles'
  | 'me'
  | 'listRoleGroups'
  | 'listUsers'
  | 'createRole'
  | 'updateRole'
  | 'deleteRole'
  | 'reorderRoles'
  | 'addRoleMember'
  | 'removeRoleMember'
  | 'createRoleGroup'
  | 'updateRoleGroup'
  | 'deleteRoleGroup'
>;

export interface RoleStore {
  /** The roles but the everyone role, by position. */
  roles: Accessor<Role[]>;
  everyoneRole: Accessor<Role | null>;
  /** By position. */
  groups: Accessor<RoleGroup[]>;
  /** True until the first load pass has ended. */
  loading: Accessor<boolean>;
  me: Accessor<MemberRecord | null>;
  /** Empty until `loadUsers`. */
  users: Accessor<RoleMember[]>;
  can(flag: PermissionName): boolean;
  canEditRole(role: Pick<Role, 'position' | 'groupId'>): boolean;
  canAssignRole(role: Pick<Role, 'position' | 'groupId'>): boolean;
  /** Reloads roles, the member and groups; while a load runs, the call joins it and asks for one more pass. */
  refresh(): Promise<void>;
  getRole(id: string): Role | undefined;
  /** The colour of the highest of the known roles among `ids`. */
  topRoleColor(ids: readonly string[]): string | undefined;
  /** Answers the new role, or null when the service refused it. */
  createRole(name: string): Promise<Role | null>;
  updateRole(id: string, changes: RoleChanges): Promise<void>;
  deleteRole(id: string): Promise<void>;
  /** A drop of one role on another: the dragged role takes the target's place. */
  reorderRoles(draggedId: string, targetId: string): Promise<void>;
  loadUsers(): Promise<void>;
  addMember(roleId: string, userId: string): Promise<void>;
  removeMember(roleId: string, userId: string): Promise<void>;
  createGroup(name: string, parentId?: string | null): Promise<void>;
  updateGroup(id: string, changes: GroupChanges): Promise<void>;
  /** The group's subgroups move to its parent and its roles to its parent group, here and on the service. */
  deleteGroup(id: string): Promise<void>;
}

export const ME_UPDATED = 'tolvo:me-updated';
const NEW_ROLE_COLOUR = '#9ca3af';
const NEW_ROLE_FLAGS: PermissionName[] = ['View Channel', 'Connect', 'Speak'];

// A role equal to the one held keeps the held object, so views of unchanged roles do not redraw.
function keepUnchanged(next: Role, before: ReadonlyMap<string, Role>): Role {
  const old = before.get(next.id);
  return old && JSON.stringify(old) === JSON.stringify(next) ? old : next;
}

export function createRoleStore(service: RoleService): RoleStore {
  const [roles, setRoles] = createSignal<Role[]>([]);
  const [everyoneRole, setEveryoneRole] = createSignal<Role | null>(null);
  const [groups, setGroups] = createSignal<RoleGroup[]>([]);
  const [loading, setLoading] = createSignal(true);
  const [me, setMe] = createSignal<MemberRecord | null>(null);
  const [users, setUsers] = createSignal<RoleMember[]>([]);
  let disposed = false;

  function takeRoles(answer: unknown) {
    const before = new Map(untrack(roles).map((role) => [role.id, role]));
    const previousEveryone = untrack(everyoneRole);
    if (previousEveryone) before.set(previousEveryone.id, previousEveryone);
    const all = readList(answer, readRole)
      .sort(byPosition)
      .map((role) => keepUnchanged(role, before));
    setEveryoneRole(all.find((role) => role.isEveryone) ?? null);
    setRoles(all.filter((role) => !role.isEveryone));
  }

  async function pass() {
    const [rolesAnswer, meAnswer] = await Promise.allSettled([service.listRoles(), service.me()]);
    if (disposed) return;
    if (rolesAnswer.status === 'fulfilled') takeRoles(rolesAnswer.value);
    else console.error('Failed to load roles:', rolesAnswer.reason);
    if (meAnswer.status === 'fulfilled') setMe(readMember(meAnswer.value ?? {}));
    else console.error('Failed to load user me data:', meAnswer.reason);
    setLoading(false);
    try {
      const answer = await service.listRoleGroups();
      if (!disposed) setGroups(readList(answer, readGroup).sort(byPosition));
    } catch (error) {
      console.error('Failed to load role groups:', error);
      if (!disposed) setGroups([]);
    }
  }

  const refresh = coalescedLoad(pass, () => disposed);

  const toastFailure = (error: unknown) =>
    pushToast({
      kind: 'error',
      key: refusalKey(error, 'roles.saveDenied', 'roles.saveFailed'),
    });

  // The local change shows at once; a refusal brings back the service's state.
  async function optimistic(
    apply: () => void,
    send: () => Promise<unknown>,
    log: string,
    reloadUsers = false,
  ) {
    apply();
    try {
      await send();
    } catch (error) {
      console.error(log, error);
      toastFailure(error);
      await Promise.all([refresh(), reloadUsers ? loadUsers() : undefined]);
    }
  }

  async function loadUsers() {
    try {
      const answer = await service.listUsers();
      if (!disposed) setUsers(readList(answer, readUser));
    } catch (error) {
      console.error('Failed to load users:', error);
    }
  }

  const setMembership = (roleId: string, userId: string, held: boolean) =>
    setUsers((list) =>
      list.map((user) => {
        if (user.id !== userId) return user;
        const others = user.roleIds.filter((id) => id !== roleId);
        return { ...user, roleIds: held ? [...others, roleId] : others };
      }),
    );

  window.addEventListener(ME_UPDATED, refresh);
  onCleanup(() => {
    disposed = true;
    window.removeEventListener(ME_UPDATED, refresh);
  });
  void refresh();

  return {
    roles,
    everyoneRole,
    groups,
    loading,
    me,
    users,
    can: (flag) => can(me(), flag),
    canEditRole: (role) => canManageRole(me(), groups(), role, 'Manage Roles'),
    canAssignRole: (role) => canManageRole(me(), groups(), role, 'Manage Members'),
    refresh,
    getRole: (id) => roles().find((role) => role.id === id),
    topRoleColor(ids) {
      const wanted = new Set(ids);
      return roles().find((role) => wanted.has(role.id))?.color;
    },
    async createRole(name) {
      try {
        const answer = await service.createRole({
          name,
          color: colourValue(NEW_ROLE_COLOUR),
          position: untrack(roles).length,
          permissions: toPermissionBits(NEW_ROLE_FLAGS),
        });
        const created = readRole(answer ?? {});
        if (created) setRoles((list) => [...list, created]);
        return created;
      } catch (error) {
        console.error('Failed to create role:', error);
        toastFailure(error);
        return null;
      }
    },
    async updateRole(id, changes) {
      const everyone = untrack(everyoneRole)?.id === id;
      const change = roleChanges(changes, everyone);
      if (!change) return;
      const merge = (role: Role) => (role.id === id ? { ...role, ...change.local } : role);
      await optimistic(
        () => {
          if (everyone) setEveryoneRole((role) => role && merge(role));
          else setRoles((list) => list.map(merge));
        },
        () => service.updateRole(id, change.body),
        'Failed to update role:',
      );
    },
    deleteRole: (id) =>
      optimistic(
        () => setRoles((list) => list.filter((role) => role.id !== id)),
        () => service.deleteRole(id),
        'Failed to delete role:',
      ),
    async reorderRoles(draggedId, targetId) {
      const list = untrack(roles);
      const dragged = list.find((role) => role.id === draggedId);
      const target = list.findIndex((role) => role.id === targetId);
      if (!dragged || target < 0 || draggedId === targetId) return;
      const order = list.filter((role) => role.id !== draggedId);
      order.splice(target, 0, dragged);
      const renumbered = order.map((role, position) =>
        role.position === position ? role : { ...role, position },
      );
      await optimistic(
        () => setRoles(renumbered),
        () => service.reorderRoles(renumbered.map((role) => role.id)),
        'Failed to reorder roles:',
      );
    },
    loadUsers,
    addMember: (roleId, userId) =>
      optimistic(
        () => setMembership(roleId, userId, true),
        () => service.addRoleMember(roleId, userId),
        'Failed to add member:',
        true,
      ),
    removeMember: (roleId, userId) =>
      optimistic(
        () => setMembership(roleId, userId, false),
        () => service.removeRoleMember(roleId, userId),
        'Failed to remove member:',
        true,
      ),
    async createGroup(name, parentId = null) {
      try {
        const answer = await service.createRoleGroup({
          name,
          parentId,
          position: untrack(groups).length,
        });
        const created = readGroup(answer ?? {});
        if (created) setGroups((list) => [...list, created]);
      } catch (error) {
        console.error('Failed to create group:', error);
        toastFailure(error);
      }
    },
    updateGroup: (id, changes) =>
      optimistic(
        () => setGroups((list) => list.map((group) => (group.id === id ? { ...group, ...changes } : group))),
        () => service.updateRoleGroup(id, changes),
        'Failed to update group:',
      ),
    deleteGroup(id) {
      const parentId = untrack(groups).find((group) => group.id === id)?.parentId ?? null;
      return optimistic(
        () => {
          setGroups((list) =>
            list
              .filter((group) => group.id !== id)
              .map((group) => (group.parentId === id ? { ...group, parentId } : group)),
          );
          setRoles((list) =>
            list.map((role) => (role.groupId === id ? { ...role, groupId: parentId } : role)),
          );
        },
        () => service.deleteRoleGroup(id),
        'Failed to delete group:',
      );
    },
  };
}
