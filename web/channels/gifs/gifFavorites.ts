// The member's favourite GIFs, one list for the whole page: loaded once (again after a failed load), changed
// at once on a toggle and put back when the service refuses the change.
import { createSignal } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { ApiError } from '../../foundation/api/errors';
import type { Gif } from '../../foundation/api/gifs';
import { pushToast } from '../../foundation/feedback/toasts';
import { isSigned, readGifItems, type GifItem } from './gifItems';

export interface FavoritesService {
  gifFavorites(): Promise<{ items: unknown } | undefined>;
  addGifFavorite(gif: Gif): Promise<void>;
  removeGifFavorite(id: Gif['id']): Promise<void>;
}

export function createGifFavorites(service: FavoritesService = apiClient) {
  const [items, setItems] = createSignal<GifItem[]>([]);
  let asked: Promise<void> | null = null;

  function load(): Promise<void> {
    const loading = (asked ??= service.gifFavorites().then(
      (answer) => void setItems(readGifItems(answer?.items)),
      (error) => {
        asked = null;
        console.error('gif favorites failed', error);
      },
    ));
    return loading;
  }

  const isFavorite = (id: Gif['id']) => items().some((item) => String(item.id) === String(id));

  async function toggle(gif: GifItem) {
    if (!isSigned(gif)) return;
    const before = items();
    const removing = isFavorite(gif.id);
    setItems(removing ? before.filter((item) => String(item.id) !== String(gif.id)) : [gif, ...before]);
    try {
      if (removing) await service.removeGifFavorite(gif.id);
      else await service.addGifFavorite(gif);
    } catch (error) {
      setItems(before);
      const limit = error instanceof ApiError && error.status === 409;
      pushToast({ kind: 'error', key: limit ? 'gif.favoriteLimit' : 'gif.favoriteFailed' });
    }
  }

  return { items, load, isFavorite, toggle };
}

export type GifFavorites = ReturnType<typeof createGifFavorites>;

/** The page's one favourites list, shared by the picker and the GIFs in messages. */
export const gifFavorites = createGifFavorites();
