// The role list, its groups, who holds which role, the signed-in member's own record and the role preview, in
// which an administrator uses the app as if they held only some roles. Edits follow the service's rule: a
// role held with "Manage Roles" (or "Manage Members" for memberships) or Administrator must rank strictly
// above the role changed, and one inside a group reaches only that group and its subgroups; anything else
// answers 403.
import { randomUUID } from 'node:crypto';
import { authStateOf } from '../auth.mjs';
import { permissionMask } from '../rights.mjs';
import { bad, done, notFound, readChanges } from './replies.mjs';

const ADMINISTRATOR = 1n;
const MANAGE_ROLES = 1n << 2n;
const MANAGE_MEMBERS = 1n << 12n;
const VIEW_CHANNEL_CONNECT_SPEAK = (1n << 8n) | (1n << 5n) | (1n << 6n);
const TEAMS = ['police', 'sheriff', 'fire', 'dot', 'civilian', 'jail'];

const isText = (value) => typeof value === 'string';
const isMask = (value) => isText(value) && /^\d+$/.test(value) && BigInt(value) < 1n << 64n;
const mask = (value) => (isMask(value) ? BigInt(value) : 0n);
const isIdList = (value) => Array.isArray(value) && value.every(isText);
const isTeamList = (value) => Array.isArray(value) && value.every((team) => TEAMS.includes(team));
const forbidden = { status: 403, body: { code: 'forbidden' } };
const find = (list, id) => list.find((item) => item.id === id);

const heldIds = (state, userId) => state.roles.memberships.get(userId) ?? [];
const heldRoles = (state, userId) =>
  heldIds(state, userId)
    .map((id) => find(state.roles.roles, id))
    .filter(Boolean);

// Whether `groupId` is `ancestor` or lies below it; a circle of parents ends the walk.
function isWithinGroup(groups, groupId, ancestor) {
  const seen = new Set();
  for (let at = groupId ?? null; at !== null && !seen.has(at); at = find(groups, at)?.parentId ?? null) {
    if (at === ancestor) return true;
    seen.add(at);
  }
  return false;
}

/** Whether the member is an owner: their own flag or the one `setMe` gives every member. */
const isOwner = (state, member) => meOf(state, member).bypass === true;

/** Whether the member may change a role at `target` ({ position, groupId }) with the right `flag`. */
function mayManage(state, member, target, flag) {
  if (isOwner(state, member)) return true;
  return heldRoles(state, member.id).some(
    (held) =>
      (mask(held.permissions) & (flag | ADMINISTRATOR)) !== 0n &&
      held.position < target.position &&
      (held.groupId == null || isWithinGroup(state.roles.groups, target.groupId, held.groupId)),
  );
}

/** Whether the member holds a role with `flag` or Administrator at all (for role groups). */
const holdsFlag = (state, member, flag) =>
  isOwner(state, member) ||
  heldRoles(state, member.id).some((held) => (mask(held.permissions) & (flag | ADMINISTRATOR)) !== 0n);

const rulesFields = {
  moveTo: isIdList,
  moveBlock: isIdList,
  mapTeams: isTeamList,
  bodycamTeams: isTeamList,
};
const roleFields = {
  name: (value) => isText(value) && value.trim() !== '',
  color: (value) => Number.isInteger(value) && value >= 0 && value <= 0xffffff,
  position: (value) => Number.isInteger(value) && value >= 0,
  permissions: isMask,
  deny: isMask,
  isDefault: (value) => typeof value === 'boolean',
  autoAssignErlcPermission: (value) =>
    value === null || ['Normal', 'Server Moderator', 'Server Administrator'].includes(value),
  icon: (value) => value === null || isText(value),
  groupId: (value) => value === null || isText(value),
  mentionable: (value) => typeof value === 'boolean',
  ...rulesFields,
};
const groupFields = {
  name: roleFields.name,
  parentId: (value) => value === null || isText(value),
  position: roleFields.position,
  ...rulesFields,
};

// The flags a member was signed in with, over those `setMe` gives every member; `permissions` names flags.
function ownFlags(member) {
  const own = {};
  for (const flag of ['bypass', 'isAdmin', 'betaMember', 'gpsHelper']) {
    if (typeof member[flag] === 'boolean') own[flag] = member[flag];
  }
  if (Array.isArray(member.permissions)) own.permissions = permissionMask(member.permissions);
  return own;
}

/** GET /api/me: the member's record with the roles it holds and its effective mask. */
export function meOf(state, member) {
  const held = heldRoles(state, member.id);
  const everyone = state.roles.roles.find((role) => role.isEveryone);
  const granted = [...held, ...(everyone ? [everyone] : [])].reduce((all, role) => all | mask(role.permissions), 0n);
  const { permissions = granted.toString(), ...flags } = { ...state.roles.me, ...ownFlags(member) };
  return {
    id: member.id,
    userId: member.id,
    name: member.name,
    avatar: member.image ?? null,
    ...flags,
    permissions,
    roles: held.map(({ id, permissions, position, groupId = null }) => ({
      id,
      permissions,
      position,
      groupId,
    })),
  };
}

/**
 * Whether the member's effective rights, as GET /api/me reports them, hold `flag` or Administrator; owners and
 * administrators hold every right, as the rights guard has it.
 */
export function holdsRight(state, member, flag) {
  const me = meOf(state, member);
  return me.bypass === true || me.isAdmin === true || (mask(me.permissions) & (flag | ADMINISTRATOR)) !== 0n;
}

/** The running preview as the access answer and the preview calls report it, or null. */
export function activePreview(state) {
  const { roles, preview } = state.roles;
  if (preview === null) return null;
  return {
    roles: preview
      .map((id) => roles.find((role) => role.id === id))
      .filter(Boolean)
      .map(({ id, name, color, icon }) => ({ id, name, color, icon })),
  };
}

const roleRoutes = [
  { method: 'GET', path: '/api/roles', signedIn: true, handle: ({ state }) => state.roles.roles },
  { method: 'GET', path: '/api/me', signedIn: true, handle: ({ state, member }) => meOf(state, member) },
  {
    method: 'GET',
    path: '/api/users',
    signedIn: true,
    handle: ({ state }) =>
      [...authStateOf(state).users.values()].map(({ id, name, image = null }) => ({
        id,
        name,
        image,
        roleIds: heldIds(state, id),
      })),
  },
  {
    method: 'POST',
    path: '/api/roles',
    signedIn: true,
    handle: ({ state, member, body }) => {
      const { changes, refusal } = readChanges(body, roleFields);
      if (refusal) return refusal;
      if (changes.name === undefined) return bad('a role needs a name');
      const role = {
        id: randomUUID(),
        color: 0,
        position: state.roles.roles.filter((other) => !other.isEveryone).length,
        permissions: VIEW_CHANNEL_CONNECT_SPEAK.toString(),
        deny: '0',
        icon: null,
        groupId: null,
        ...changes,
      };
      if (!mayManage(state, member, role, MANAGE_ROLES)) return forbidden;
      state.roles.roles.push(role);
      return role;
    },
  },
  {
    method: 'PUT',
    path: '/api/roles/reorder',
    signedIn: true,
    handle: ({ state, member, body }) => {
      const { orderedIds } = body ?? {};
      const listed = state.roles.roles.filter((role) => !role.isEveryone);
      if (
        !isIdList(orderedIds) ||
        orderedIds.length !== listed.length ||
        !listed.every((role) => orderedIds.includes(role.id))
      ) {
        return bad('orderedIds must name every role once');
      }
      // Each role that moves must be the member's to edit where it was and where it goes.
      const moves = orderedIds.map((id, position) => ({ role: find(listed, id), position }));
      const moved = moves.filter(({ role, position }) => role.position !== position);
      const allowed = moved.every(
        ({ role, position }) =>
          mayManage(state, member, role, MANAGE_ROLES) && mayManage(state, member, { ...role, position }, MANAGE_ROLES),
      );
      if (!allowed) return forbidden;
      for (const { role, position } of moves) role.position = position;
      return done;
    },
  },
  {
    method: 'PUT',
    path: '/api/roles/:id',
    signedIn: true,
    handle: ({ state, member, params, body }) => {
      const role = find(state.roles.roles, params.id);
      if (!role) return notFound;
      const { changes, refusal } = readChanges(body, roleFields);
      if (refusal) return refusal;
      if (role.isEveryone && changes.deny !== undefined) return bad('the everyone role carries no deny');
      if (!mayManage(state, member, role, MANAGE_ROLES)) return forbidden;
      if (!mayManage(state, member, { ...role, ...changes }, MANAGE_ROLES)) return forbidden;
      if (changes.groupId && !find(state.roles.groups, changes.groupId)) return bad('no such group');
      Object.assign(role, changes);
      return done;
    },
  },
  {
    method: 'DELETE',
    path: '/api/roles/:id',
    signedIn: true,
    handle: ({ state, member, params }) => {
      const role = find(state.roles.roles, params.id);
      if (!role) return notFound;
      if (role.isEveryone) return bad('the everyone role stays');
      if (!mayManage(state, member, role, MANAGE_ROLES)) return forbidden;
      state.roles.roles = state.roles.roles.filter((other) => other !== role);
      for (const [userId, ids] of state.roles.memberships)
        state.roles.memberships.set(
          userId,
          ids.filter((id) => id !== role.id),
        );
      return done;
    },
  },
  {
    method: 'POST',
    path: '/api/roles/:id/members',
    signedIn: true,
    handle: ({ state, member, params, body }) => {
      const role = find(state.roles.roles, params.id);
      if (!role || role.isEveryone) return notFound;
      const userId = body?.userId;
      if (!isText(userId) || !authStateOf(state).users.has(userId)) return bad('no such user');
      if (!mayManage(state, member, role, MANAGE_MEMBERS)) return forbidden;
      const ids = heldIds(state, userId).filter((id) => id !== role.id);
      state.roles.memberships.set(userId, [...ids, role.id]);
      return done;
    },
  },
  {
    method: 'DELETE',
    path: '/api/roles/:id/members/:userId',
    signedIn: true,
    handle: ({ state, member, params }) => {
      const role = find(state.roles.roles, params.id);
      if (!role) return notFound;
      if (!mayManage(state, member, role, MANAGE_MEMBERS)) return forbidden;
      state.roles.memberships.set(
        params.userId,
        heldIds(state, params.userId).filter((id) => id !== role.id),
      );
      return done;
    },
  },
];

const groupRoutes = [
  { method: 'GET', path: '/api/role-groups', signedIn: true, handle: ({ state }) => state.roles.groups },
  {
    method: 'POST',
    path: '/api/role-groups',
    signedIn: true,
    handle: ({ state, member, body }) => {
      const { changes, refusal } = readChanges(body, groupFields);
      if (refusal) return refusal;
      if (changes.name === undefined) return bad('a group needs a name');
      if (changes.parentId && !find(state.roles.groups, changes.parentId)) return bad('no such parent');
      if (!holdsFlag(state, member, MANAGE_ROLES)) return forbidden;
      const group = {
        id: randomUUID(),
        parentId: null,
        position: state.roles.groups.length,
        moveTo: [],
        moveBlock: [],
        mapTeams: [],
        bodycamTeams: [],
        ...changes,
      };
      state.roles.groups.push(group);
      return group;
    },
  },
  {
    method: 'PUT',
    path: '/api/role-groups/:id',
    signedIn: true,
    handle: ({ state, member, params, body }) => {
      const group = find(state.roles.groups, params.id);
      if (!group) return notFound;
      const { changes, refusal } = readChanges(body, groupFields);
      if (refusal) return refusal;
      if (!holdsFlag(state, member, MANAGE_ROLES)) return forbidden;
      if (changes.parentId) {
        if (!find(state.roles.groups, changes.parentId)) return bad('no such parent');
        if (isWithinGroup(state.roles.groups, changes.parentId, group.id)) return bad('a group cannot go under itself');
      }
      Object.assign(group, changes);
      return done;
    },
  },
  {
    method: 'DELETE',
    path: '/api/role-groups/:id',
    signedIn: true,
    handle: ({ state, member, params }) => {
      const group = find(state.roles.groups, params.id);
      if (!group) return notFound;
      if (!holdsFlag(state, member, MANAGE_ROLES)) return forbidden;
      // Its subgroups and roles move up one level.
      state.roles.groups = state.roles.groups.filter((other) => other !== group);
      for (const other of state.roles.groups) if (other.parentId === group.id) other.parentId = group.parentId;
      for (const role of state.roles.roles) if (role.groupId === group.id) role.groupId = group.parentId;
      return done;
    },
  },
];

const previewRoutes = [
  {
    method: 'GET',
    path: '/api/role-preview',
    signedIn: true,
    handle: ({ state }) => ({ previewable: state.roles.previewable, active: activePreview(state) }),
  },
  {
    method: 'PUT',
    path: '/api/role-preview',
    signedIn: true,
    handle: ({ state, body }) => {
      const roleIds = body?.roleIds;
      if (!Array.isArray(roleIds) || !roleIds.every((id) => state.roles.previewable.includes(id))) {
        return { status: 400, body: { code: 'not_previewable' } };
      }
      state.roles.preview = [...new Set(roleIds)];
      return { active: activePreview(state) };
    },
  },
  {
    method: 'DELETE',
    path: '/api/role-preview',
    signedIn: true,
    handle: ({ state }) => {
      state.roles.preview = null;
      return { status: 204 };
    },
  },
];

export const routes = [...roleRoutes, ...groupRoutes, ...previewRoutes];

/** The role part of the service's control API. */
export function roleControl(state) {
  return {
    /** The role list (service form) and its groups (id, name, parentId, position, ...). */
    setRoles(roles, groups = []) {
      Object.assign(state.roles, { roles: structuredClone(roles), groups: structuredClone(groups) });
    },
    /** The ids of the roles that `userId` holds. */
    setUserRoles(userId, roleIds) {
      state.roles.memberships.set(userId, [...roleIds]);
    },
    /** Fields of GET /api/me beside the held roles: bypass, isAdmin, canPreviewRoles, permissions. */
    setMe(fields) {
      Object.assign(state.roles.me, fields);
    },
    /** The roles and groups as the service holds them, with every member's role ids. */
    roleState() {
      const { roles, groups, memberships } = state.roles;
      return { roles, groups, memberships: Object.fromEntries(memberships) };
    },
  };
}
