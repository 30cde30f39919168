// Feedback reports and channel-structure proposals.
import { apiPath, type PathValue } from './paths';
import { apiRequest, type ServiceRecord } from './request';

type Report = { report: ServiceRecord };
type Reports = { reports: ServiceRecord[] };
type Proposals = { proposals: ServiceRecord[] };

export const feedbackOperations = {
  sendFeedback: async (report: ServiceRecord) =>
    apiRequest<Report>('/feedback', { method: 'POST', body: report }),
  myFeedback: async () => apiRequest<Reports>('/feedback/mine'),
  editMyFeedback: async (id: PathValue, changes: ServiceRecord) =>
    apiRequest<Report>(apiPath`/feedback/mine/${id}`, { method: 'PUT', body: changes }),
  deleteMyFeedback: async (id: PathValue) =>
    apiRequest<void>(apiPath`/feedback/mine/${id}`, { method: 'DELETE' }),
  listFeedback: async () => apiRequest<Reports>('/feedback'),
  updateFeedback: async (id: PathValue, changes: ServiceRecord) =>
    apiRequest<Report>(apiPath`/feedback/${id}`, { method: 'PUT', body: changes }),
  deleteFeedback: async (id: PathValue) => apiRequest<void>(apiPath`/feedback/${id}`, { method: 'DELETE' }),

  myStructureProposals: async () => apiRequest<Proposals>('/structure-proposals/mine'),
  listStructureProposals: async () => apiRequest<Proposals>('/structure-proposals'),
  createStructureProposal: async (proposal: ServiceRecord) =>
    apiRequest<void>('/structure-proposals', { method: 'POST', body: proposal }),
  updateStructureProposal: async (id: PathValue, changes: ServiceRecord) =>
    apiRequest<void>(apiPath`/structure-proposals/${id}`, { method: 'PUT', body: changes }),
  deleteStructureProposal: async (id: PathValue) =>
    apiRequest<void>(apiPath`/structure-proposals/${id}`, { method: 'DELETE' }),
};
