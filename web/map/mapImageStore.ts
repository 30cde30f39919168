// The copy of the map picture kept between sessions: two files in the app
// config folder inside the desktop host, the page's cache storage in a
// browser, and nothing where neither exists.
import { mkdir, readFile, readTextFile, writeFile, writeTextFile } from '../shell/fs';
import { appConfigDir } from '../shell/path';
import { getShell } from '../shell/shell';

export type MapStyle = 'plain' | 'postals';

export interface MapImageCopy {
  hash: string;
  picture: Blob;
}

export interface MapImageStore {
  /** The stored copy, or null when there is none; rejects when a copy exists but cannot be read. */
  get(style: MapStyle): Promise<MapImageCopy | null>;
  put(style: MapStyle, hash: string, picture: Blob): Promise<void>;
  drop(style: MapStyle): Promise<void>;
}

export const MAP_IMAGE_CACHE_NAME = 'tolvo-map-image-v1';
export const mapImageCacheEntry = (style: MapStyle) => `/__map-image/${style}`;

// The fs plug-in answers a fresh buffer of its own, never a shared one.
const pngOf = (bytes: Uint8Array) => new Blob([bytes as Uint8Array<ArrayBuffer>], { type: 'image/png' });

export function desktopMapImageStore(): MapImageStore {
  const folder = async () => `${await appConfigDir()}/map-cache`;
  return {
    async get(style) {
      const base = `${await folder()}/${style}`;
      // A missing hash file is the normal state before the first download.
      const hash = await readTextFile(`${base}.hash`).catch(() => '');
      if (hash.trim() === '') return null;
      return { hash: hash.trim(), picture: pngOf(await readFile(`${base}.png`)) };
    },
    // The empty hash goes first, so a store cut short anywhere leaves no copy that counts.
    async put(style, hash, picture) {
      const dir = await folder();
      await mkdir(dir, { recursive: true });
      await writeTextFile(`${dir}/${style}.hash`, '');
      await writeFile(`${dir}/${style}.png`, new Uint8Array(await picture.arrayBuffer()));
      await writeTextFile(`${dir}/${style}.hash`, hash);
    },
    async drop(style) {
      const dir = await folder();
      await mkdir(dir, { recursive: true });
      await writeTextFile(`${dir}/${style}.hash`, '');
    },
  };
}

export function browserMapImageStore(storage: CacheStorage): MapImageStore {
  const open = () => storage.open(MAP_IMAGE_CACHE_NAME);
  return {
    async get(style) {
      const answer = await (await open()).match(mapImageCacheEntry(style));
      const hash = answer?.headers.get('x-map-hash') ?? '';
      if (!answer || hash === '') return null;
      return { hash, picture: await answer.blob() };
    },
    async put(style, hash, picture) {
      const headers = { 'content-type': 'image/png', 'x-map-hash': hash };
      await (await open()).put(mapImageCacheEntry(style), new Response(picture, { headers }));
    },
    async drop(style) {
      await (await open()).delete(mapImageCacheEntry(style));
    },
  };
}

/** The copy store of this page: the desktop files, else cache storage, else none. */
export function pageMapImageStore(): MapImageStore | null {
  if (getShell()) return desktopMapImageStore();
  if (typeof caches !== 'undefined') return browserMapImageStore(caches);
  return null;
}
