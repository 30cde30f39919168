// The member's profile style with its banner, the banner review and badges.
import { apiPath, withQuery, type PathValue } from './paths';
import { apiRequest, type ServiceRecord } from './request';

type Style = { style: ServiceRecord };

export const profileOperations = {
  profileStyle: async () => apiRequest<Style>('/profile/style'),
  setProfileStyle: async (changes: ServiceRecord) =>
    apiRequest<Style>('/profile/style', { method: 'PUT', body: changes }),
  /** Rejects with status 409 when the uploaded image is no longer available. */
  submitBanner: async (uploadId: PathValue) =>
    apiRequest<Style>('/profile/style/banner', { method: 'PUT', body: { uploadId } }),
  /** Removes the banner, or with `pendingOnly` only the one still waiting for review. */
  removeBanner: async (pendingOnly: boolean) =>
    apiRequest<Style>(withQuery('/profile/style/banner', { pending: pendingOnly ? 1 : undefined }), {
      method: 'DELETE',
    }),
  listBanners: async (filter: string) =>
    apiRequest<{ banners: ServiceRecord[]; pending: number }>(withQuery('/admin/banners', { filter })),
  reviewBanner: async (id: PathValue, decision: string, reason?: string) =>
    apiRequest<void>(apiPath`/admin/banners/${id}`, {
      method: 'PUT',
      body: { decision, reason: reason ?? null },
    }),

  listBadgeGrants: async () =>
    apiRequest<{ grants: ServiceRecord[]; config: ServiceRecord }>('/admin/badges'),
  setBadgeConfig: async (config: ServiceRecord) =>
    apiRequest<{ config: ServiceRecord }>('/admin/badges/config', { method: 'PUT', body: config }),
  grantBadge: async (badge: PathValue, userId: PathValue, note: string | null) =>
    apiRequest<{ grant: ServiceRecord }>(apiPath`/admin/badges/${badge}/${userId}`, {
      method: 'PUT',
      body: { note },
    }),
  revokeBadge: async (badge: PathValue, userId: PathValue) =>
    apiRequest<void>(apiPath`/admin/badges/${badge}/${userId}`, { method: 'DELETE' }),
};
