// The signed-in member's own account: legal acceptance, the watermark id,
// preferences and open sessions.
import { apiPath, type PathValue } from './paths';
import { apiRequest, type ServiceRecord } from './request';

export interface WatermarkMatch {
  match?: { name: string; image: string; discordId: string; robloxId: string };
  ambiguous?: boolean;
}

export const accountOperations = {
  me: async () => apiRequest<ServiceRecord>('/me'),
  /** Rejects with status 409 when `version` is no longer the current one. */
  acceptLegal: async (version: string) =>
    apiRequest<void>('/account/accept-legal', { method: 'POST', body: { version, ageConfirmed: true } }),
  /** The member's watermark id as decimal text. */
  watermarkId: async () => apiRequest<{ id: string }>('/account/watermark'),
  resolveWatermark: async (id: string) =>
    apiRequest<WatermarkMatch>('/watermark/resolve', { method: 'POST', body: { id } }),

  getPreferences: async () => apiRequest<ServiceRecord>('/preferences'),
  /** Answers the stored preferences. */
  setPreferences: async (changes: ServiceRecord) =>
    apiRequest<ServiceRecord>('/preferences', { method: 'PUT', body: changes }),
  listSessions: async () => apiRequest<{ sessions: ServiceRecord[] }>('/sessions'),
  revokeSession: async (id: PathValue) => apiRequest<void>(apiPath`/sessions/${id}`, { method: 'DELETE' }),
  /** Answers how many sessions were closed. */
  revokeOtherSessions: async () =>
    apiRequest<{ revoked: number }>('/sessions/revoke-others', { method: 'POST' }),
};
