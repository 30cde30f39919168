// The beta programme: applications, the release channel, the board's posts,
// comments and polls, and the unread counts.
import { apiPath, withQuery, type PathValue } from './paths';
import { apiRequest, type ServiceRecord } from './request';

type Application = { application: ServiceRecord };
type Poll = { poll: ServiceRecord };

export const betaOperations = {
  betaStatus: async () => apiRequest<ServiceRecord>('/beta'),
  applyBeta: async (application: ServiceRecord) =>
    apiRequest<Application>('/beta/apply', { method: 'POST', body: application }),
  setReleaseChannel: async (channel: string) =>
    apiRequest<void>('/beta/channel', { method: 'PUT', body: { channel } }),
  betaDiscordLink: async () => apiRequest<{ url: string }>('/beta/discord/link', { method: 'POST' }),

  listBetaApplications: async () => apiRequest<{ applications: ServiceRecord[] }>('/admin/beta'),
  reviewBetaApplication: async (userId: PathValue, status: string, reason?: string) =>
    apiRequest<Application>(apiPath`/admin/beta/${userId}`, {
      method: 'PUT',
      body: { status, reason: reason ?? null },
    }),
  deleteBetaApplication: async (userId: PathValue) =>
    apiRequest<void>(apiPath`/admin/beta/${userId}`, { method: 'DELETE' }),

  /** Rejects with status 403 for members outside the programme. */
  betaPosts: async () => apiRequest<{ posts: ServiceRecord[] }>('/beta/posts'),
  /** Rejects with status 404 when the post is gone. */
  betaPost: async (id: PathValue) =>
    apiRequest<{ post: ServiceRecord; comments: ServiceRecord[] }>(apiPath`/beta/posts/${id}`),
  createBetaPost: async (post: ServiceRecord) =>
    apiRequest<{ post: ServiceRecord }>('/beta/posts', { method: 'POST', body: post }),
  updateBetaPost: async (id: PathValue, changes: ServiceRecord) =>
    apiRequest<ServiceRecord>(apiPath`/beta/posts/${id}`, { method: 'PUT', body: changes }),
  deleteBetaPost: async (id: PathValue) => apiRequest<void>(apiPath`/beta/posts/${id}`, { method: 'DELETE' }),
  commentBetaPost: async (postId: PathValue, body: string, appVersion: string) =>
    apiRequest<{ comment: ServiceRecord }>(apiPath`/beta/posts/${postId}/comments`, {
      method: 'POST',
      body: { body, appVersion },
    }),
  deleteBetaComment: async (id: PathValue) =>
    apiRequest<void>(apiPath`/beta/comments/${id}`, { method: 'DELETE' }),

  /** Rejects with status 403 for members outside the programme. */
  betaPolls: async () => apiRequest<{ polls: ServiceRecord[] }>('/beta/polls'),
  createBetaPoll: async (poll: ServiceRecord) =>
    apiRequest<Poll>('/beta/polls', { method: 'POST', body: poll }),
  /** Rejects with status 409 when the poll is closed. */
  voteBetaPoll: async (id: PathValue, optionIds: PathValue[]) =>
    apiRequest<Poll>(apiPath`/beta/polls/${id}/vote`, { method: 'PUT', body: { optionIds } }),
  setBetaPollClosed: async (id: PathValue, closed: boolean) =>
    apiRequest<Poll>(apiPath`/beta/polls/${id}`, { method: 'PUT', body: { closed } }),
  deleteBetaPoll: async (id: PathValue) => apiRequest<void>(apiPath`/beta/polls/${id}`, { method: 'DELETE' }),
  /** Unread counts, since `since` when it is given. */
  betaInbox: async (since?: string | number) =>
    apiRequest<{ posts: number; polls: number }>(withQuery('/beta/inbox', { since })),
};
