// Object URLs of uploaded images and banners, kept in three least-recently-used caches so that lists of
// thumbnails, opened pictures and profile banners each keep their own working set.
import { apiClient } from '../../foundation/api/apiClient';
import type { ImageSize } from '../../foundation/api/uploads';

type Load = (id: string) => Promise<Blob>;

/**
 * A least-recently-used map from id to a promised object URL. A hit becomes the newest entry; an entry beyond
 * `limit` is dropped with its URL revoked; a failed load leaves the cache, so the next call tries again.
 */
export function createUrlCache(limit: number, load: Load) {
  const entries = new Map<string, Promise<string>>();

  const revoke = (entry: Promise<string>) =>
    entry.then(
      (url) => URL.revokeObjectURL(url),
      () => {},
    );

  function get(id: string): Promise<string> {
    const known = entries.get(id);
    if (known) {
      entries.delete(id);
      entries.set(id, known);
      return known;
    }
    const entry = load(id).then((blob) => URL.createObjectURL(blob));
    entries.set(id, entry);
    entry.catch(() => {
      if (entries.get(id) === entry) entries.delete(id);
    });
    while (entries.size > limit) {
      const [oldestId, oldest] = entries.entries().next().value as [string, Promise<string>];
      entries.delete(oldestId);
      void revoke(oldest);
    }
    return entry;
  }

  function forget(id: string) {
    const entry = entries.get(id);
    if (!entry) return;
    entries.delete(id);
    void revoke(entry);
  }

  return { get, forget, size: () => entries.size };
}

const caches = {
  thumb: createUrlCache(240, (id) => apiClient.fetchUploadImage(id, 'thumb')),
  full: createUrlCache(8, (id) => apiClient.fetchUploadImage(id, 'full')),
  banner: createUrlCache(24, (id) => apiClient.fetchBannerImage(id)),
};

/** An object URL of an uploaded image, as a thumbnail or whole. */
export const uploadImageUrl = (id: string, size: ImageSize): Promise<string> => caches[size].get(id);

/** An object URL of an approved profile banner. */
export const bannerImageUrl = (id: string): Promise<string> => caches.banner.get(id);

/** Drops the id from every cache and revokes its URLs, as after the image was deleted. */
export function forgetUploadImage(id: string) {
  for (const cache of Object.values(caches)) cache.forget(id);
}
