// The clip library's thumbnails, kept in the page and across restarts in IndexedDB, keyed so that an unchanged
// file is never decoded again; and the time and date texts of the library.
import { openKeyValueDb, storeRequest } from '../foundation/keyValueDb';
import type { ClipEntry } from './clipsBridge';
import type { ThumbnailPicture } from './thumbnailPicture';

export interface Thumbnail {
  /** An object URL of the JPEG; it lives as long as the page. */
  url: string;
  duration: number;
  width: number;
  height: number;
}

export type ThumbnailClip = Pick<ClipEntry, 'path' | 'size' | 'mtimeMs'>;

const databaseName = 'tolvo-clips';
const storeName = 'thumbs';
const parallelJobs = 2;

/** Runs queued jobs first in, first out, at most `limit` at a time. */
export function createJobQueue(limit: number) {
  const waiting: (() => void)[] = [];
  let running = 0;
  const next = () => {
    if (running >= limit) return;
    const start = waiting.shift();
    if (!start) return;
    running++;
    start();
  };
  return <T>(job: () => Promise<T>): Promise<T> =>
    new Promise<T>((resolve, reject) => {
      waiting.push(() => {
        job()
          .then(resolve, reject)
          .finally(() => {
            running--;
            next();
          });
      });
      next();
    });
}

export interface ThumbnailCacheOptions {
  make: (clip: ThumbnailClip) => Promise<ThumbnailPicture>;
  indexedDB?: IDBFactory;
}

export function createThumbnailCache({ make, indexedDB }: ThumbnailCacheOptions) {
  const shown = new Map<string, Thumbnail>();
  const queue = createJobQueue(parallelJobs);
  let database: Promise<IDBDatabase | null> | undefined;

  const job = async (key: string, clip: ThumbnailClip) => {
    database ??= openKeyValueDb(indexedDB, databaseName, storeName);
    const opened = await database;
    let picture = await storeRequest<ThumbnailPicture>(opened, storeName, 'readonly', (store) =>
      store.get(key),
    );
    if (!picture) {
      picture = await make(clip);
      const stored = picture;
      await storeRequest(opened, storeName, 'readwrite', (store) => store.put(stored, key));
    }
    const thumbnail = {
      url: URL.createObjectURL(picture.blob),
      duration: picture.duration,
      width: picture.width,
      height: picture.height,
    };
    shown.set(key, thumbnail);
    return thumbnail;
  };

  // A thumbnail asked for again while it is being made (the library closed and opened again meanwhile) waits
  // for that making: queued once more, it would wait behind every other card's, once for each opening.
  const making = new Map<string, Promise<Thumbnail>>();
  return (clip: ThumbnailClip): Promise<Thumbnail> => {
    const key = `${clip.path}|${clip.size}|${clip.mtimeMs}`;
    const known = shown.get(key);
    if (known) return Promise.resolve(known);
    let made = making.get(key);
    if (!made) {
      made = queue(() => job(key, clip)).finally(() => making.delete(key));
      making.set(key, made);
    }
    return made;
  };
}

let pageCache: ((clip: ThumbnailClip) => Promise<Thumbnail>) | undefined;

/** The thumbnail of a clip; a clip whose file changed (size or time) gets a new one. */
export async function thumbnailFor(clip: ThumbnailClip): Promise<Thumbnail> {
  if (!pageCache) {
    const { makeThumbnail } = await import('./thumbnailPicture');
    pageCache ??= createThumbnailCache({ make: makeThumbnail, indexedDB: globalThis.indexedDB });
  }
  return pageCache(clip);
}

/** The local time of the first "YYYYMMDD-hhmmss" stamp in a name; out-of-range parts roll over. */
export function dateFromName(name: string): Date | undefined {
  const match = /(\d{4})(\d{2})(\d{2})-(\d{2})(\d{2})(\d{2})/.exec(name);
  if (!match) return undefined;
  const [year, month, day, hour, minute, second] = match.slice(1).map(Number);
  return new Date(year, month - 1, day, hour, minute, second);
}

const twoDigits = (value: number) => String(value).padStart(2, '0');

/** Whole seconds as "h:mm:ss", or "m:ss" under an hour. */
export function formatClock(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds) || 0);
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  const rest = whole % 60;
  return hours > 0 ? `${hours}:${twoDigits(minutes)}:${twoDigits(rest)}` : `${minutes}:${twoDigits(rest)}`;
}

/** Seconds as "m:ss.t". Rounding to tenths comes first, so 59.96 s reads "1:00.0", not "0:60.0". */
export function formatTimeline(seconds: number): string {
  const tenths = Math.max(0, Math.round(seconds * 10) || 0);
  const minutes = Math.floor(tenths / 600);
  const rest = ((tenths % 600) / 10).toFixed(1).padStart(4, '0');
  return `${minutes}:${rest}`;
}
