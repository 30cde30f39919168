// Roles, role groups, role members, nicknames and the role preview.
import { apiPath, type PathValue } from './paths';
import { apiRequest, type ServiceRecord } from './request';

export const roleOperations = {
  listRoles: async () => apiRequest<ServiceRecord[]>('/roles'),
  createRole: async (role: ServiceRecord) =>
    apiRequest<ServiceRecord>('/roles', { method: 'POST', body: role }),
  updateRole: async (id: PathValue, changes: ServiceRecord) =>
    apiRequest<void>(apiPath`/roles/${id}`, { method: 'PUT', body: changes }),
  deleteRole: async (id: PathValue) => apiRequest<void>(apiPath`/roles/${id}`, { method: 'DELETE' }),
  reorderRoles: async (orderedIds: PathValue[]) =>
    apiRequest<void>('/roles/reorder', { method: 'PUT', body: { orderedIds } }),

  listRoleGroups: async () => apiRequest<ServiceRecord[]>('/role-groups'),
  createRoleGroup: async (group: ServiceRecord) =>
    apiRequest<ServiceRecord>('/role-groups', { method: 'POST', body: group }),
  updateRoleGroup: async (id: PathValue, changes: ServiceRecord) =>
    apiRequest<void>(apiPath`/role-groups/${id}`, { method: 'PUT', body: changes }),
  deleteRoleGroup: async (id: PathValue) =>
    apiRequest<void>(apiPath`/role-groups/${id}`, { method: 'DELETE' }),
  reorderRoleGroups: async (orderedIds: PathValue[]) =>
    apiRequest<void>('/role-groups/reorder', { method: 'PUT', body: { orderedIds } }),

  listRoleMembers: async (roleId: PathValue) =>
    apiRequest<ServiceRecord[]>(apiPath`/roles/${roleId}/members`),
  addRoleMember: async (roleId: PathValue, userId: PathValue) =>
    apiRequest<void>(apiPath`/roles/${roleId}/members`, { method: 'POST', body: { userId } }),
  removeRoleMember: async (roleId: PathValue, userId: PathValue) =>
    apiRequest<void>(apiPath`/roles/${roleId}/members/${userId}`, { method: 'DELETE' }),
  setNickname: async (userId: PathValue, name: string, lock: boolean) =>
    apiRequest<{ name: string; locked: boolean }>(apiPath`/users/${userId}/nickname`, {
      method: 'PUT',
      body: { name, lock },
    }),

  getRolePreview: async () => apiRequest<ServiceRecord>('/role-preview'),
  startRolePreview: async (roleIds: PathValue[]) =>
    apiRequest<{ active: unknown }>('/role-preview', { method: 'PUT', body: { roleIds } }),
  stopRolePreview: async () => apiRequest<void>('/role-preview', { method: 'DELETE' }),
};
