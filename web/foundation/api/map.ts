// Map areas, the road network, road helpers and road proposals.
import { apiPath, withQuery, type PathValue } from './paths';
import { apiRequest, type ServiceRecord } from './request';

type Helpers = { helpers: ServiceRecord[] };
type Capturers = { robloxIds: string[]; users: ServiceRecord[] };

/** The fields a saved network may carry beside it when it settles a proposal. */
export interface RoadSaveExtra {
  proposalId?: PathValue;
  reviewNote?: string;
}

export const mapOperations = {
  getMapAreas: async () => apiRequest<ServiceRecord>('/map/areas'),
  /** Rejects with status 409 when the name is taken. */
  updateMapArea: async (id: PathValue, changes: ServiceRecord) =>
    apiRequest<void>(apiPath`/admin/map/areas/${id}`, { method: 'PATCH', body: changes }),
  deleteMapArea: async (id: PathValue) =>
    apiRequest<void>(apiPath`/admin/map/areas/${id}`, { method: 'DELETE' }),
  getAreaCapturers: async () => apiRequest<Capturers>('/admin/map/capturers'),
  setAreaCapturers: async (robloxIds: string[]) =>
    apiRequest<Capturers>('/admin/map/capturers', { method: 'PUT', body: { robloxIds } }),

  /** The network, or a reply with `unchanged` when `version` is still current. */
  getRoadNetwork: async (version?: string | number) =>
    apiRequest<ServiceRecord>(withQuery('/map/roads', { v: version })),
  saveRoadNetwork: async (baseVersion: string | number, network: unknown, extra?: RoadSaveExtra) =>
    apiRequest<{ version: string | number; updatedAt: string }>('/admin/map/roads', {
      method: 'PUT',
      body: { baseVersion, network, ...extra },
    }),
  listRoadHelpers: async () => apiRequest<Helpers>('/admin/map/roads/helpers'),
  setRoadHelpers: async (userIds: PathValue[]) =>
    apiRequest<Helpers>('/admin/map/roads/helpers', { method: 'PUT', body: { userIds } }),

  listRoadProposals: async (status?: string) =>
    apiRequest<{ pending: number; proposals: ServiceRecord[] }>(
      withQuery('/map/roads/proposals', { status }),
    ),
  getRoadProposal: async (id: PathValue) => apiRequest<ServiceRecord>(apiPath`/map/roads/proposals/${id}`),
  createRoadProposal: async (proposal: { baseVersion: string | number; changes: unknown; note?: string }) =>
    apiRequest<void>('/map/roads/proposals', { method: 'POST', body: proposal }),
  withdrawRoadProposal: async (id: PathValue) =>
    apiRequest<void>(apiPath`/map/roads/proposals/${id}`, { method: 'DELETE' }),
  rejectRoadProposal: async (id: PathValue, note?: string) =>
    apiRequest<void>(apiPath`/admin/map/roads/proposals/${id}/reject`, {
      method: 'POST',
      body: { note: note ?? '' },
    }),
};
