// A role service for the front end's tests: three roles in two groups, the everyone role, a member who
// manages roles from the top rank, and two users.
import { vi } from 'vitest';
import type { RoleService } from './roleStore';

export const serviceRoles = () => [
  { id: 'low', name: 'Low', color: 0x00ff00, position: 2, permissions: '0', groupId: 'units' },
  { id: 'everyone', name: '@everyone', color: 0, position: 99, permissions: '352', isEveryone: true },
  { id: 'top', name: 'Top', color: 0xff0000, position: 0, permissions: '4' },
  { id: 'mid', name: 'Mid', color: 0x0000ff, position: 1, permissions: '0', groupId: 'field' },
];
export const serviceGroups = () => [
  { id: 'units', name: 'Units', parentId: 'field', position: 1 },
  { id: 'field', name: 'Field', parentId: null, position: 0 },
];
export const meRecord = {
  bypass: false,
  isAdmin: false,
  permissions: '4',
  roles: [{ permissions: '4', position: 0 }],
};

export type FakeRoleService = { [K in keyof RoleService]: ReturnType<typeof vi.fn> };

export function fakeRoleService(): FakeRoleService {
  return {
    listRoles: vi.fn(async () => serviceRoles()),
    me: vi.fn(async () => structuredClone(meRecord)),
    listRoleGroups: vi.fn(async () => serviceGroups()),
    listUsers: vi.fn(async () => [
      { id: 'u1', name: 'Ana', image: null, roleIds: ['low'] },
      { id: 'u2', name: 'Bo', image: null, roleIds: [] },
    ]),
    createRole: vi.fn(async (role: Record<string, unknown>) => ({ ...role, id: 'new' })),
    updateRole: vi.fn(async () => undefined),
    deleteRole: vi.fn(async () => undefined),
    reorderRoles: vi.fn(async () => undefined),
    addRoleMember: vi.fn(async () => undefined),
    removeRoleMember: vi.fn(async () => undefined),
    createRoleGroup: vi.fn(async (group: Record<string, unknown>) => ({ ...group, id: 'g-new' })),
    updateRoleGroup: vi.fn(async () => undefined),
    deleteRoleGroup: vi.fn(async () => undefined),
  };
}
