// The member's character profiles kept by the service. Every call goes through the REST client's one road
// (base address, cookies, bearer header), so a refused change rejects like any other refused call and the
// caller can keep what the member typed.
import { apiPath } from './paths';
import { apiRequest } from './request';

export interface CharacterProfile {
  id: string;
  name: string;
  title?: string | null;
  occupation: string;
  bio?: string;
  defaultChannelId?: string | null;
  /** "active" for the profile in use, "banned" for one blocked by staff, anything else for an inactive one. */
  status: string;
  playtime?: string;
  nameLocked?: boolean;
}

/** What a create or an edit sends; a field left out is kept by the service. */
export interface ProfileFields {
  name?: string;
  title?: string | null;
  occupation: string;
  bio?: string;
  defaultChannelId: string | null;
}

/** The most profiles a member may keep. */
export const MAX_PROFILES = 3;

export const profilesClient = {
  list: async () => {
    try {
      return await apiRequest<CharacterProfile[]>('/profiles');
    } catch (error) {
      throw new Error('Failed to fetch profiles', { cause: error });
    }
  },
  create: async (fields: ProfileFields) =>
    apiRequest<CharacterProfile>('/profiles', { method: 'POST', body: fields }),
  update: async (id: string, fields: ProfileFields) =>
    apiRequest<CharacterProfile>(apiPath`/profiles/${id}`, { method: 'PUT', body: fields }),
  setActive: async (id: string) =>
    apiRequest<CharacterProfile>(apiPath`/profiles/${id}/activate`, { method: 'PUT' }),
  delete: async (id: string) => apiRequest<unknown>(apiPath`/profiles/${id}`, { method: 'DELETE' }),
};
