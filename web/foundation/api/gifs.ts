// GIF search for the chat composer and the member's saved favourites.
import { apiPath, queryString, withQuery, type PathValue } from './paths';
import { apiRequest, type ServiceRecord } from './request';

export interface GifSearch {
  q?: string;
  page?: number;
  perPage?: number;
  locale?: string;
}

export interface Gif {
  id: PathValue;
  title: string;
  url: string;
  previewUrl: string;
  width: number;
  height: number;
  sig: string;
}

/** An empty text or a 0 means "not given", so it leaves its query value out. */
function given<T extends string | number>(value: T | undefined): T | undefined {
  return value === '' || value === 0 ? undefined : value;
}

export const gifOperations = {
  /** Always asks "/gifs?", with an empty query when no option is given. */
  gifs: async ({ q, page, perPage, locale }: GifSearch = {}) => {
    const query = queryString({
      q: given(q),
      page: given(page),
      per_page: given(perPage),
      locale: given(locale),
    });
    return apiRequest<{ items: ServiceRecord[]; hasNext: boolean }>(`/gifs?${query}`);
  },
  gifCategories: async (locale?: string) =>
    apiRequest<{ categories: ServiceRecord[] }>(withQuery('/gifs/categories', { locale })),
  gifFavorites: async () => apiRequest<{ items: ServiceRecord[] }>('/gifs/favorites'),
  /** Sends only the fields the service keeps; rejects with status 409 at the favourites limit. */
  addGifFavorite: async ({ id, title, url, previewUrl, width, height, sig }: Gif) =>
    apiRequest<void>('/gifs/favorites', {
      method: 'POST',
      body: { gif: { id, title, url, previewUrl, width, height, sig } },
    }),
  removeGifFavorite: async (id: PathValue) =>
    apiRequest<void>(apiPath`/gifs/favorites/${id}`, { method: 'DELETE' }),
};
