// Voice moderation, the locator, bans, timeouts, chat messages and reports.
import { LocatorError } from './errors';
import { apiPath, withQuery, type PathValue } from './paths';
import { apiRequest, isRecord, readJson, serviceFetch, type ServiceRecord } from './request';

/**
 * Switches the locator. The service answers a cooldown with `retryAfter`, so
 * this call reads its own reply instead of going through `apiRequest`.
 */
async function toggleLocalizador(): Promise<{ enabled: boolean }> {
  const response = await serviceFetch('/localizador', { method: 'POST' });
  const reply = (await readJson(response))?.value;
  if (!response.ok) {
    const code = isRecord(reply) ? reply.code : undefined;
    const retryAfter = isRecord(reply) && typeof reply.retryAfter === 'number' ? reply.retryAfter : undefined;
    throw new LocatorError(response.status, code, retryAfter);
  }
  return { enabled: isRecord(reply) && reply.enabled === true };
}

export const moderationOperations = {
  kickMember: async (channelId: PathValue, userId: PathValue) =>
    apiRequest<void>('/voice/kick', { method: 'POST', body: { channelId, userId } }),
  moveMember: async (userId: PathValue, toChannelId: PathValue) =>
    apiRequest<{ delivered: boolean }>('/voice/move', { method: 'POST', body: { userId, toChannelId } }),
  /** Rejects with status 429 while the member is on cooldown. */
  tapUser: async (userId: PathValue) => apiRequest<void>('/voice/tap', { method: 'POST', body: { userId } }),
  stopBodycam: async (userId: PathValue) =>
    apiRequest<void>('/bodycam/stop', { method: 'POST', body: { userId } }),
  toggleLocalizador,

  listBans: async () => apiRequest<ServiceRecord[]>('/bans'),
  banUser: async (userId: PathValue, reason?: string, durationMs?: number) =>
    apiRequest<void>('/bans', { method: 'POST', body: { userId, reason, durationMs } }),
  unbanUser: async (userId: PathValue) => apiRequest<void>(apiPath`/bans/${userId}`, { method: 'DELETE' }),
  timeoutUser: async (userId: PathValue, durationMs: number, reason?: string) =>
    apiRequest<void>('/timeouts', { method: 'POST', body: { userId, durationMs, reason } }),
  removeTimeout: async (userId: PathValue) =>
    apiRequest<void>(apiPath`/timeouts/${userId}`, { method: 'DELETE' }),

  purgeMessages: async (room: string, count: number, userId?: PathValue) =>
    apiRequest<{ removed: number; skipped: number }>('/messages/purge', {
      method: 'POST',
      body: { room, count, userId },
    }),
  reportMessage: async (messageId: PathValue, reason: string, note?: string) =>
    apiRequest<void>(apiPath`/messages/${messageId}/report`, { method: 'POST', body: { reason, note } }),
  removeMessage: async (messageId: PathValue) =>
    apiRequest<void>(apiPath`/messages/${messageId}`, { method: 'DELETE' }),
  listMessageReports: async (status: string) =>
    apiRequest<{ reports: ServiceRecord[] }>(withQuery('/reports', { status })),
  updateMessageReport: async (id: PathValue, status: string) =>
    apiRequest<void>(apiPath`/reports/${id}`, { method: 'PUT', body: { status } }),
  reportUser: async (userId: PathValue, reason: string, note?: string) =>
    apiRequest<void>(apiPath`/users/${userId}/report`, { method: 'POST', body: { reason, note } }),
  listUserReports: async (status: string) =>
    apiRequest<{ reports: ServiceRecord[] }>(withQuery('/user-reports', { status })),
  updateUserReport: async (id: PathValue, status: string) =>
    apiRequest<void>(apiPath`/user-reports/${id}`, { method: 'PUT', body: { status } }),
};
