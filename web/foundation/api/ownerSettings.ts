// The owner's service-wide switches: app block, location backup, store
// version and bodycam quality.
import { apiRequest, type ServiceRecord } from './request';

export interface BodycamQuality {
  config: { height: number; fps: number; maxBitrate: number };
  custom: boolean;
}

export const ownerSettingOperations = {
  getAppBlock: async () => apiRequest<{ blocked: boolean }>('/admin/app-block'),
  setAppBlock: async (blocked: boolean) =>
    apiRequest<{ blocked: boolean }>('/admin/app-block', { method: 'POST', body: { blocked } }),
  getLocationBackup: async () => apiRequest<ServiceRecord>('/admin/location-backup'),
  setLocationBackup: async (enabled: boolean) =>
    apiRequest<ServiceRecord>('/admin/location-backup', { method: 'PUT', body: { enabled } }),
  getStoreVersion: async () => apiRequest<{ version: string }>('/store-version'),
  setStoreVersion: async (version: string) =>
    apiRequest<{ version: string }>('/admin/store-version', { method: 'POST', body: { version } }),
  getBodycamQuality: async () => apiRequest<BodycamQuality>('/admin/bodycam-quality'),
  setBodycamQuality: async (quality: { height: number; fps: number; bitrateKbps: number }) =>
    apiRequest<BodycamQuality>('/admin/bodycam-quality', { method: 'PUT', body: quality }),
  resetBodycamQuality: async () => apiRequest<BodycamQuality>('/admin/bodycam-quality', { method: 'DELETE' }),
};
