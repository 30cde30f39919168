// The channel tree: categories, channels and their permission overrides. The
// `allow` and `deny` masks of an override travel as decimal text.
import { apiPath, type PathValue } from './paths';
import { apiRequest, type ServiceRecord } from './request';

export const channelOperations = {
  listChannels: async () =>
    apiRequest<{ categories: ServiceRecord[]; channels: ServiceRecord[] }>('/channels'),

  createCategory: async (
    name: string,
    parentId: PathValue | null = null,
    color = 0,
    icon: string | null = null,
  ) => apiRequest<ServiceRecord>('/categories', { method: 'POST', body: { name, parentId, color, icon } }),
  updateCategory: async (id: PathValue, changes: ServiceRecord) =>
    apiRequest<void>(apiPath`/categories/${id}`, { method: 'PUT', body: changes }),
  deleteCategory: async (id: PathValue) => apiRequest<void>(apiPath`/categories/${id}`, { method: 'DELETE' }),
  reorderCategories: async (parentId: PathValue | null, orderedIds: PathValue[]) =>
    apiRequest<void>('/categories/reorder', { method: 'PUT', body: { parentId, orderedIds } }),
  listCategoryOverrides: async (id: PathValue) =>
    apiRequest<ServiceRecord[]>(apiPath`/categories/${id}/overrides`),
  setCategoryOverride: async (
    id: PathValue,
    targetId: PathValue,
    type: string,
    allow: string,
    deny: string,
  ) =>
    apiRequest<void>(apiPath`/categories/${id}/overrides`, {
      method: 'PUT',
      body: { targetId, type, allow, deny },
    }),
  clearCategoryOverrides: async (id: PathValue) =>
    apiRequest<void>(apiPath`/categories/${id}/overrides`, { method: 'DELETE' }),

  createChannel: async (name: string, categoryId: PathValue | null, userLimit = 0) =>
    apiRequest<ServiceRecord>('/channels', { method: 'POST', body: { name, categoryId, userLimit } }),
  updateChannel: async (id: PathValue, changes: ServiceRecord) =>
    apiRequest<void>(apiPath`/channels/${id}`, { method: 'PUT', body: changes }),
  deleteChannel: async (id: PathValue) => apiRequest<void>(apiPath`/channels/${id}`, { method: 'DELETE' }),
  reorderChannels: async (categoryId: PathValue | null, orderedIds: PathValue[]) =>
    apiRequest<void>('/channels/reorder', { method: 'PUT', body: { categoryId, orderedIds } }),
  listOverrides: async (channelId: PathValue) =>
    apiRequest<ServiceRecord[]>(apiPath`/channels/${channelId}/overrides`),
  setOverride: async (channelId: PathValue, targetId: PathValue, type: string, allow: string, deny: string) =>
    apiRequest<void>(apiPath`/channels/${channelId}/overrides`, {
      method: 'PUT',
      body: { targetId, type, allow, deny },
    }),
};
