// Downloads one map's tiles from the tiles host into the map's folder: the
// level files are written as they arrive, so a later call resumes where this
// one stopped, and "done.json" says a download is complete only at its end.
import { mkdir, writeFile, writeTextFile } from '../shell/fs';
import { getShell } from '../shell/shell';
import { isTileImage } from './tileSignature';
import { MAP_TILE_SPECS, parseTileMeta, TileMetaError, type TileMapName, type TileMeta } from './tileSpecs';

export interface TileDownloadProgress {
  map: TileMapName;
  maxLevel: number;
  total: number;
  done: number;
  failed: number;
  bytes: number;
  running: boolean;
  error?: 'meta' | 'metaInvalid' | 'tiles' | 'write';
}

export interface TileDownloadRun {
  map: TileMapName;
  maxLevel: number;
  /** The tiles host, without a trailing slash. */
  origin: string;
  /** The folder of every map's tiles, from `map_tiles_dir`. */
  root: () => Promise<string>;
  signal: AbortSignal;
  publish(progress: TileDownloadProgress): void;
}

export type TileDownloadOutcome = 'complete' | 'aborted' | 'failed';

const WORKERS = 6;
const ATTEMPTS = 3;
const PUBLISH_EVERY_MS = 250;

interface Tile {
  z: number;
  x: number;
  y: number;
}

// Publishes at once when quiet, then at most once per period; `now` publishes at once, for the end.
function throttledPublisher(
  publish: (progress: TileDownloadProgress) => void,
  progress: TileDownloadProgress,
) {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let dirty = false;
  const send = () => publish({ ...progress });
  const tick = () => {
    timer = undefined;
    if (!dirty) return;
    dirty = false;
    send();
    timer = setTimeout(tick, PUBLISH_EVERY_MS);
  };
  return {
    changed() {
      if (timer !== undefined) return void (dirty = true);
      send();
      timer = setTimeout(tick, PUBLISH_EVERY_MS);
    },
    now() {
      clearTimeout(timer);
      timer = undefined;
      dirty = false;
      send();
    },
  };
}

/** Waits `ms`, or rejects as soon as `signal` aborts. */
function abortableWait(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve, reject) => {
    const onAbort = () => {
      clearTimeout(timer);
      reject(signal.reason);
    };
    const timer = setTimeout(() => {
      signal.removeEventListener('abort', onAbort);
      resolve();
    }, ms);
    signal.addEventListener('abort', onAbort, { once: true });
  });
}

async function fetchMeta(run: TileDownloadRun): Promise<{ text: string; meta: TileMeta }> {
  const response = await fetch(`${run.origin}/map-tiles/${run.map}/meta.json`, { signal: run.signal });
  if (!response.ok) throw new Error(`meta.json answered ${response.status}`);
  const text = await response.text();
  return { text, meta: parseTileMeta(text, MAP_TILE_SPECS[run.map], run.maxLevel) };
}

/** Downloads levels 0..maxLevel of the map; tiles already on disk are not fetched again. */
export async function runTileDownload(run: TileDownloadRun): Promise<TileDownloadOutcome> {
  const { map, maxLevel, origin, signal } = run;
  const progress: TileDownloadProgress = {
    map,
    maxLevel,
    total: 0,
    done: 0,
    failed: 0,
    bytes: 0,
    running: true,
  };
  const publisher = throttledPublisher(run.publish, progress);
  const end = (outcome: TileDownloadOutcome, error?: TileDownloadProgress['error']) => {
    progress.running = false;
    if (error) progress.error = error;
    publisher.now();
    return outcome;
  };
  publisher.changed();

  let fetched: { text: string; meta: TileMeta };
  try {
    fetched = await fetchMeta(run);
  } catch (error) {
    if (signal.aborted) return end('aborted');
    // The site answered, but with a meta.json the download cannot use.
    if (error instanceof TileMetaError) {
      console.warn('[tiles] meta.json refused:', error.message);
      return end('failed', 'metaInvalid');
    }
    return end('failed', 'meta');
  }

  try {
    const folder = `${await run.root()}/${map}`;
    await mkdir(folder, { recursive: true });
    await writeTextFile(`${folder}/meta.json`, fetched.text);
    // Written before the first tile, so a download cut short is never taken for a complete one.
    await writeTextFile(`${folder}/done.json`, JSON.stringify({ maxLevel: -1 })).catch(() => {});

    const queue: Tile[] = [];
    for (let z = 0; z <= maxLevel; z++) {
      const g = fetched.meta.grid[z];
      const present = fetched.meta.present[z];
      const onDisk = new Set(await getShell()!.invoke<string[]>('map_tiles_level', { map, z }));
      await mkdir(`${folder}/z${z}`, { recursive: true });
      for (let i = 0; i < present.length; i++) {
        if (present[i] !== '1') continue;
        const x = i % g;
        const y = Math.floor(i / g);
        progress.total++;
        if (onDisk.has(`${x}_${y}`)) progress.done++;
        else queue.push({ z, x, y });
      }
    }
    if (signal.aborted) return end('aborted');
    publisher.changed();

    // Tries a tile up to three times; answers whether it ended done (a 404 is done, without a file).
    const downloadTile = async ({ z, x, y }: Tile): Promise<boolean> => {
      for (let attempt = 0; attempt < ATTEMPTS; attempt++) {
        let bytes: Uint8Array | undefined;
        try {
          const response = await fetch(`${origin}/map-tiles/${map}/z${z}/${x}_${y}.webp`, { signal });
          if (response.status === 404) return true;
          if (response.ok) bytes = new Uint8Array(await response.arrayBuffer());
          // An answer that is no picture is not stored; it counts as a failed attempt.
          if (bytes && !isTileImage(bytes)) bytes = undefined;
        } catch (error) {
          if (signal.aborted) throw error;
        }
        if (bytes) {
          // Nothing is written once aborted: a delete waits for the writes begun before it.
          if (signal.aborted) throw signal.reason;
          await writeFile(`${folder}/z${z}/${x}_${y}.webp`, bytes);
          progress.bytes += bytes.length;
          return true;
        }
        await abortableWait(400 * (attempt + 1), signal);
      }
      return false;
    };

    let next = 0;
    let broken: unknown;
    const worker = async () => {
      while (next < queue.length && !signal.aborted && broken === undefined) {
        const tile = queue[next++];
        try {
          if (await downloadTile(tile)) progress.done++;
          else progress.failed++;
        } catch (error) {
          broken ??= error;
          return;
        }
        publisher.changed();
      }
    };
    // Every worker has ended, with its last write answered, before the outcome is told.
    await Promise.all(Array.from({ length: WORKERS }, worker));
    if (signal.aborted) return end('aborted');
    if (broken !== undefined) throw broken;
    if (progress.failed > 0) return end('failed', 'tiles');
    await writeTextFile(`${folder}/done.json`, JSON.stringify({ maxLevel, at: Date.now() }));
    return end('complete');
  } catch (error) {
    if (signal.aborted) return end('aborted');
    console.error('tile download failed', error);
    return end('failed', 'write');
  }
}
