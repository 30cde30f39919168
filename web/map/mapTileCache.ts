// The downloaded tile maps of this computer: which one the member chose to
// see, the loaded record the tile layer draws, and the downloads. Only the
// desktop host keeps tiles; in a browser every call answers at once and no
// tiled map exists.
import { createSignal } from 'solid-js';
import { openLink } from '../foundation/openLink';
import { readTextFile } from '../shell/fs';
import { getShell } from '../shell/shell';
import { runTileDownload, type TileDownloadProgress } from './tileDownload';
import { tilesOrigin } from './tilesOrigin';
import { isTileMapName, MAP_TILE_SPECS, parseTileMeta, type TiledMap, type TileMapName } from './tileSpecs';
import { followStoredKey } from '../platform/storageFollow';

export interface TileSelection {
  map: TileMapName;
  maxLevel: number;
}

export interface TilePackageStatus {
  /** The level "done.json" names, or null without one. */
  maxLevel: number | null;
  bytes: number;
}

const SELECTION_KEY = 'tolvo-map-tiles';

const [tiledMap, setTiledMap] = createSignal<TiledMap | null>(null);
const [tileDownloadProgress, setTileDownloadProgress] = createSignal<TileDownloadProgress | null>(null);
export { tiledMap, tileDownloadProgress };

let rootAnswer: Promise<string> | undefined;
// Asked once per page; a failure is asked again next time.
const tilesRoot = (): Promise<string> =>
  (rootAnswer ??= getShell()!
    .invoke<string>('map_tiles_dir')
    .catch((error) => {
      rootAnswer = undefined;
      throw error;
    }));

export function selectedTileMap(): TileSelection | null {
  try {
    const stored: unknown = JSON.parse(localStorage.getItem(SELECTION_KEY) ?? 'null');
    if (typeof stored !== 'object' || stored === null) return null;
    const { map, maxLevel } = stored as Record<string, unknown>;
    return isTileMapName(map) && typeof maxLevel === 'number' ? { map, maxLevel } : null;
  } catch {
    return null;
  }
}

/** Stores the map to show (null: the map picture) and loads it. */
export function selectTileMap(selection: TileSelection | null): Promise<void> {
  if (selection) localStorage.setItem(SELECTION_KEY, JSON.stringify(selection));
  else localStorage.removeItem(SELECTION_KEY);
  return loadTiledMap();
}

function doneLevel(text: string): number {
  const done: unknown = JSON.parse(text);
  const maxLevel = (done as Record<string, unknown> | null)?.maxLevel;
  if (typeof maxLevel !== 'number') throw new Error('done.json names no level');
  return maxLevel;
}

async function readTiledMap(): Promise<TiledMap | null> {
  const shell = getShell();
  const selection = selectedTileMap();
  if (!shell || !selection) return null;
  const spec = MAP_TILE_SPECS[selection.map];
  const folder = `${await tilesRoot()}/${selection.map}`;
  const maxLevel = Math.min(
    doneLevel(await readTextFile(`${folder}/done.json`)),
    selection.maxLevel,
    spec.maxLevel,
  );
  // No level downloaded yet (a download runs or was cut short): the map picture stays.
  if (maxLevel < 0) return null;
  const meta = parseTileMeta(await readTextFile(`${folder}/meta.json`), spec, maxLevel);
  return {
    spec,
    maxLevel,
    present: spec.grid.map((_, z) => meta.present[z] ?? ''),
    url: (z, x, y) => shell.assetUrl(`${folder}/z${z}/${x}_${y}.webp`),
  };
}

let generation = 0;

/** Loads the selected map into `tiledMap`; a later load wins over an earlier one that ends after it. */
export async function loadTiledMap(): Promise<void> {
  const mine = ++generation;
  let loaded: TiledMap | null = null;
  try {
    loaded = await readTiledMap();
  } catch (error) {
    console.warn('tiled map unavailable', error);
  }
  if (mine === generation) setTiledMap(loaded);
}

let started = false;

/** Loads the selection once per page and again whenever another window changes it. */
export function startTileCache(): void {
  if (started) return;
  started = true;
  followStoredKey(SELECTION_KEY, () => void loadTiledMap());
  void loadTiledMap();
}

export async function tilePackageStatus(map: TileMapName): Promise<TilePackageStatus> {
  const shell = getShell();
  if (!shell) return { maxLevel: null, bytes: 0 };
  const [maxLevel, bytes] = await Promise.all([
    tilesRoot()
      .then((root) => readTextFile(`${root}/${map}/done.json`))
      .then(doneLevel)
      .catch(() => null),
    shell.invoke<number>('map_tiles_size', { map }).catch(() => 0),
  ]);
  return { maxLevel, bytes };
}

let running: { map: TileMapName; controller: AbortController; finished: Promise<void> } | null = null;

/** Downloads (or resumes) the map up to `maxLevel`; ignored while a download runs. Ends with the download. */
export function downloadTilePackage(map: TileMapName, maxLevel: number): Promise<void> {
  if (!getShell() || running) return Promise.resolve();
  const controller = new AbortController();
  const download = async () => {
    const outcome = await runTileDownload({
      map,
      maxLevel,
      origin: tilesOrigin(),
      root: tilesRoot,
      signal: controller.signal,
      publish: setTileDownloadProgress,
    });
    running = null;
    if (outcome === 'complete') await selectTileMap({ map, maxLevel });
  };
  const finished = download();
  running = { map, controller, finished };
  return finished;
}

export function cancelTileDownload(): void {
  running?.controller.abort();
}

/** Removes the map's tiles, after its download has stopped and every write it began was answered. */
export async function deleteTileMap(map: TileMapName): Promise<void> {
  const shell = getShell();
  if (!shell) return;
  if (running?.map === map) {
    running.controller.abort();
    await running.finished;
  }
  if (selectedTileMap()?.map === map) await selectTileMap(null);
  await shell.invoke('map_tiles_delete', { map });
  if (tileDownloadProgress()?.map === map) setTileDownloadProgress(null);
}

/** The tiles host's home page, in the system browser from the desktop host. */
export function openTilesSite(): void {
  openLink(tilesOrigin() + '/');
}

export { visibleTiles } from './visibleTiles';
