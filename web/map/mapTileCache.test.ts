import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeBus, type FakeBus } from '../shell/fakeShell';
import { installTileDisk, TILES_ROOT } from './fakeTileDisk';
import { MAP_TILE_SPECS } from './tileSpecs';

const KEY = 'tolvo-map-tiles';
const fall = MAP_TILE_SPECS.fall2026;
const fallMeta = {
  grid: Object.fromEntries(fall.grid.map((g, z) => [z, g])),
  present: Object.fromEntries(fall.grid.map((g, z) => [z, '1'.repeat(g * g)])),
};
// Summer to level 1: three tiles.
const summerMeta = { grid: { 0: 1, 1: 2 }, present: { 0: '1', 1: '1100' } };

let bus: FakeBus;
let disk: ReturnType<typeof installTileDisk>;

// A fresh page: the cache's module state is the page's own.
async function openPage(shell: 'desktop' | 'browser' = 'desktop') {
  vi.resetModules();
  const { setShellForTests } = await import('../shell/shell');
  setShellForTests(shell === 'desktop' ? bus.window('main', { tilesOrigin: 'http://tiles.test' }) : null);
  return import('./mapTileCache');
}

function putMap(map: string, done: unknown, meta: unknown) {
  const put = (name: string, value: unknown) =>
    disk.files.set(
      `${TILES_ROOT}/${map}/${name}`,
      new TextEncoder().encode(typeof value === 'string' ? value : JSON.stringify(value)),
    );
  if (done !== undefined) put('done.json', done);
  if (meta !== undefined) put('meta.json', meta);
}

function serveTiles() {
  const requests: string[] = [];
  vi.stubGlobal('fetch', (url: string) => {
    const path = new URL(url).pathname;
    requests.push(path);
    return Promise.resolve(
      new Response(path.endsWith('meta.json') ? JSON.stringify(summerMeta) : 'RIFF\0\0\0\0WEBP ' + path),
    );
  });
  return requests;
}

beforeEach(() => {
  localStorage.clear();
  bus = createFakeBus();
  disk = installTileDisk(bus);
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('loading the tiled map', () => {
  it('draws up to the level done.json names when the selection asks for more', async () => {
    putMap('fall2026', { maxLevel: 6, at: 1 }, fallMeta);
    localStorage.setItem(KEY, JSON.stringify({ map: 'fall2026', maxLevel: 7 }));
    const cache = await openPage();
    await cache.loadTiledMap();
    const map = cache.tiledMap()!;
    expect(map.maxLevel).toBe(6);
    expect(map.present[7]).toBe('');
    expect(map.url(6, 3, 4)).toBe(
      'asset://localhost/' + encodeURIComponent(`${TILES_ROOT}/fall2026/z6/3_4.webp`),
    );
    const tiles = cache.visibleTiles(map, { x0: 100, y0: 100, x1: 110, y1: 110 }, 1000, 2);
    expect(Math.max(...tiles.map((tile) => Number(tile.key.split('/')[0])))).toBe(6);
  });

  it.each([
    ['no done.json', undefined, summerMeta],
    ['a done.json that is not JSON', '{"maxLevel":', summerMeta],
    ['a done.json without a level', { at: 5 }, summerMeta],
    ['no meta.json', { maxLevel: 1 }, undefined],
    ['a meta.json that is not JSON', { maxLevel: 1 }, 'null'],
    ['a meta.json with a wrong present text', { maxLevel: 1 }, { present: { 0: '1', 1: '11' } }],
  ])('gives no tiled map, with a warning, for %s', async (_, done, meta) => {
    putMap('summer', done, meta);
    localStorage.setItem(KEY, JSON.stringify({ map: 'summer', maxLevel: 1 }));
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const cache = await openPage();
    await expect(cache.loadTiledMap()).resolves.toBeUndefined();
    expect(cache.tiledMap()).toBeNull();
    expect(warn).toHaveBeenCalledWith('tiled map unavailable', expect.anything());
  });

  it.each([
    ['no selection', null],
    ['an unknown map', { map: 'winter', maxLevel: 1 }],
    ['a level that is no number', { map: 'summer', maxLevel: '1' }],
    ['a map still downloading', { map: 'fall2026', maxLevel: 1 }],
  ])('gives no tiled map for %s', async (_, selection) => {
    putMap('summer', { maxLevel: 1 }, summerMeta);
    putMap('fall2026', { maxLevel: -1 }, fallMeta);
    if (selection) localStorage.setItem(KEY, JSON.stringify(selection));
    const cache = await openPage();
    await cache.loadTiledMap();
    expect(cache.tiledMap()).toBeNull();
  });

  it('keeps the latest load when an earlier one ends after it', async () => {
    putMap('summer', { maxLevel: 1 }, summerMeta);
    localStorage.setItem(KEY, JSON.stringify({ map: 'summer', maxLevel: 1 }));
    const cache = await openPage();
    let release!: () => void;
    const read = bus.handlers.get('plugin:fs|read_text_file')!;
    bus.handle('plugin:fs|read_text_file', async (args, call) => {
      await new Promise<void>((resolve) => (release = resolve));
      return read(args, call);
    });
    const slow = cache.loadTiledMap();
    await vi.waitFor(() => expect(release).toBeDefined());
    bus.handle('plugin:fs|read_text_file', read);
    await cache.selectTileMap(null);
    release();
    await slow;
    expect(cache.tiledMap()).toBeNull();
  });

  it('loads again when another window changes the selection', async () => {
    putMap('summer', { maxLevel: 1 }, summerMeta);
    const cache = await openPage();
    cache.startTileCache();
    localStorage.setItem(KEY, JSON.stringify({ map: 'summer', maxLevel: 1 }));
    window.dispatchEvent(new StorageEvent('storage', { key: KEY, storageArea: localStorage }));
    await vi.waitFor(() => expect(cache.tiledMap()?.maxLevel).toBe(1));
  });
});

describe('downloads', () => {
  it('selects the map once its download is complete, and ignores a second request meanwhile', async () => {
    const requests = serveTiles();
    const cache = await openPage();
    const first = cache.downloadTilePackage('summer', 1);
    await cache.downloadTilePackage('fall2026', 7);
    await first;
    expect(requests.filter((path) => path.endsWith('meta.json'))).toEqual(['/map-tiles/summer/meta.json']);
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual({ map: 'summer', maxLevel: 1 });
    expect(cache.tiledMap()?.maxLevel).toBe(1);
    expect(cache.tileDownloadProgress()).toMatchObject({ map: 'summer', total: 3, done: 3, running: false });
    const onDisk = [...disk.files].filter(([path]) => path.startsWith(TILES_ROOT + '/summer/'));
    const bytes = onDisk.reduce((sum, [, file]) => sum + file.length, 0);
    await expect(cache.tilePackageStatus('summer')).resolves.toEqual({ maxLevel: 1, bytes });
  });

  it('deletes a map only after every write its download began was answered', async () => {
    serveTiles();
    const cache = await openPage();
    const pending: (() => void)[] = [];
    const write = bus.handlers.get('plugin:fs|write_file')!;
    bus.handle(
      'plugin:fs|write_file',
      (args, call) => new Promise((resolve) => pending.push(() => resolve(write(args, call)))),
    );
    const download = cache.downloadTilePackage('summer', 1);
    await vi.waitFor(() => expect(pending.length).toBe(3));
    localStorage.setItem(KEY, JSON.stringify({ map: 'summer', maxLevel: 1 }));
    const deleted = cache.deleteTileMap('summer');
    await Promise.resolve();
    const deletes = () => bus.calls.filter((call) => call.command === 'map_tiles_delete').length;
    expect(deletes()).toBe(0);
    pending.splice(0).forEach((answer) => answer());
    await deleted;
    await download;
    expect(deletes()).toBe(1);
    expect([...disk.files.keys()].filter((path) => path.startsWith(TILES_ROOT + '/summer'))).toEqual([]);
    expect(localStorage.getItem(KEY)).toBeNull();
    expect(cache.tileDownloadProgress()).toBeNull();
  });

  it('in a browser answers at once and keeps no tiled map', async () => {
    const requests = serveTiles();
    localStorage.setItem(KEY, JSON.stringify({ map: 'summer', maxLevel: 1 }));
    const cache = await openPage('browser');
    await cache.downloadTilePackage('summer', 1);
    await cache.deleteTileMap('summer');
    await cache.loadTiledMap();
    await expect(cache.tilePackageStatus('summer')).resolves.toEqual({ maxLevel: null, bytes: 0 });
    expect(cache.tiledMap()).toBeNull();
    expect(cache.tileDownloadProgress()).toBeNull();
    expect(requests).toEqual([]);
  });
});
