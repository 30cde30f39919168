// Test bots: stand-in members that join channels, speak and whisper on command.
import { apiPath, type PathValue } from './paths';
import { apiRequest, type ServiceRecord } from './request';

type BotAnswer = { ok: boolean; reason?: string };

/** Where a bot whispers: to the bot's owner or into a channel. */
export type WhisperTarget = { toOwner: true } | { channelId: PathValue };

export const testBotOperations = {
  listTestBots: async () =>
    apiRequest<{ bots: ServiceRecord[]; max: number; assignable: unknown[] }>('/test-bots'),
  /** Rejects with status 409 when the bot limit is reached. */
  createTestBot: async (name?: string) =>
    apiRequest<ServiceRecord>('/test-bots', { method: 'POST', body: { name } }),
  updateTestBot: async (id: PathValue, changes: { name: string } | { muted: boolean }) =>
    apiRequest<ServiceRecord>(apiPath`/test-bots/${id}`, { method: 'PATCH', body: changes }),
  /** Answers the bot and whether changing its roles kicked it from its channel. */
  setTestBotRoles: async (id: PathValue, roleIds: PathValue[]) =>
    apiRequest<ServiceRecord>(apiPath`/test-bots/${id}/roles`, { method: 'PUT', body: { roleIds } }),
  /** A null channel takes the bot out of its channel. */
  testBotJoin: async (id: PathValue, channelId: PathValue | null) =>
    apiRequest<BotAnswer & { bot: ServiceRecord }>(apiPath`/test-bots/${id}/join`, {
      method: 'POST',
      body: { channelId },
    }),
  testBotSay: async (id: PathValue) =>
    apiRequest<BotAnswer>(apiPath`/test-bots/${id}/say`, { method: 'POST' }),
  testBotWhisper: async (id: PathValue, target?: WhisperTarget) =>
    apiRequest<BotAnswer & { bot: ServiceRecord }>(apiPath`/test-bots/${id}/whisper`, {
      method: 'POST',
      body: target ?? {},
    }),
  deleteTestBot: async (id: PathValue) => apiRequest<void>(apiPath`/test-bots/${id}`, { method: 'DELETE' }),
};
