// Members of the community and the game server's live data.
import { apiPath, type PathValue } from './paths';
import { apiRequest, type ServiceRecord } from './request';

export const memberOperations = {
  listOnlineUsers: async () => apiRequest<{ users: ServiceRecord[] }>('/online'),
  listUsers: async () => apiRequest<ServiceRecord[]>('/users'),
  userInfo: async (userId: PathValue) => apiRequest<ServiceRecord>(apiPath`/users/${userId}/info`),
  listGamePlayers: async () => apiRequest<ServiceRecord[]>('/players'),
  listVehicles: async () => apiRequest<ServiceRecord[]>('/vehicles'),
};
