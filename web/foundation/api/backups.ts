// Service backups. Archives travel as raw bytes in both directions.
import { apiPath, type PathValue } from './paths';
import { apiRequest, byteRequest, type ServiceRecord } from './request';

export const backupOperations = {
  listBackups: async () => apiRequest<{ backups: ServiceRecord[] }>('/admin/backups'),
  createBackup: async () => apiRequest<void>('/admin/backups', { method: 'POST' }),
  deleteBackup: async (name: PathValue) =>
    apiRequest<void>(apiPath`/admin/backups/${name}`, { method: 'DELETE' }),
  /** `confirm` is the confirmation word the member typed. */
  restoreBackup: async (name: PathValue, confirm: string) =>
    apiRequest<void>(apiPath`/admin/backups/${name}/restore`, { method: 'POST', body: { confirm } }),
  downloadBackup: async (name: PathValue): Promise<Uint8Array<ArrayBuffer>> => {
    const response = await byteRequest('download', apiPath`/admin/backups/${name}/download`, {
      method: 'GET',
    });
    return new Uint8Array(await response.arrayBuffer());
  },
  uploadBackup: async (archive: Blob | ArrayBuffer | Uint8Array<ArrayBuffer>): Promise<unknown> => {
    const response = await byteRequest('upload', '/admin/backups/upload', {
      method: 'POST',
      headers: { 'Content-Type': 'application/gzip' },
      body: archive,
    });
    return response.json();
  },
};
