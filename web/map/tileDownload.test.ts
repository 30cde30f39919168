// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeBus } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { installTileDisk, TILES_ROOT } from './fakeTileDisk';
import { runTileDownload, type TileDownloadProgress } from './tileDownload';

const ORIGIN = 'http://tiles.test';
// Summer to level 1: one tile at level 0, three of the four at level 1.
const META = { grid: { 0: 1, 1: 2 }, present: { 0: '1', 1: '1101' } };
// Each tile is a WebP header followed by its path, so that every file shows which tile it is.
const servedText = (path: string) => 'RIFF\0\0\0\0WEBP ' + path;
const served = (path: string) => new TextEncoder().encode(servedText(path));
const tilePath = (z: number, x: number, y: number) => `/map-tiles/summer/z${z}/${x}_${y}.webp`;

// The tiles host: meta.json and every tile answer at once (or after `delay` ms) unless a status is queued.
function fakeTilesHost(meta: unknown = META) {
  const requests: string[] = [];
  const queued = new Map<string, number[]>();
  const host = { requests, queued, delay: 0 };
  const answer = (path: string) => {
    const status = queued.get(path)?.shift() ?? 200;
    if (status !== 200) return new Response(null, { status });
    return new Response(path.endsWith('meta.json') ? JSON.stringify(meta) : served(path));
  };
  vi.stubGlobal('fetch', (url: string, init: RequestInit) => {
    const path = new URL(url).pathname;
    requests.push(path);
    if (host.delay === 0) return Promise.resolve(answer(path));
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => resolve(answer(path)), host.delay);
      init.signal!.addEventListener('abort', () => {
        clearTimeout(timer);
        reject(new DOMException('aborted', 'AbortError'));
      });
    });
  });
  return host;
}

let disk: ReturnType<typeof installTileDisk>;
let controller: AbortController;
let published: (TileDownloadProgress & { at: number })[];

const download = (maxLevel = 1) =>
  runTileDownload({
    map: 'summer',
    maxLevel,
    origin: ORIGIN,
    root: () => Promise.resolve(TILES_ROOT),
    signal: controller.signal,
    publish: (progress) => published.push({ ...progress, at: Date.now() }),
  });
const last = () => published[published.length - 1];
// A file's bytes as text: the page's and the test's byte arrays come from different realms.
const fileAt = (path: string) => {
  const file = TILES_ROOT + path.slice('/map-tiles'.length);
  return disk.files.has(file) ? disk.text(file) : undefined;
};

beforeEach(() => {
  vi.useFakeTimers({ now: 0 });
  const bus = createFakeBus();
  disk = installTileDisk(bus);
  setShellForTests(bus.window('main'));
  controller = new AbortController();
  published = [];
});

afterEach(() => {
  setShellForTests(undefined);
  vi.unstubAllGlobals();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('runTileDownload', () => {
  it('writes every present tile as served, then done.json; a second run fetches only what is missing', async () => {
    const host = fakeTilesHost();
    await expect(download()).resolves.toBe('complete');
    const tiles = [tilePath(0, 0, 0), tilePath(1, 0, 0), tilePath(1, 1, 0), tilePath(1, 1, 1)];
    for (const path of tiles) expect(fileAt(path)).toBe(servedText(path));
    expect(fileAt(tilePath(1, 0, 1))).toBeUndefined();
    expect(JSON.parse(disk.text(TILES_ROOT + '/summer/done.json'))).toEqual({ maxLevel: 1, at: 0 });
    expect(JSON.parse(disk.text(TILES_ROOT + '/summer/meta.json'))).toEqual(META);
    expect(last()).toMatchObject({
      total: 4,
      done: 4,
      failed: 0,
      bytes: 4 * served(tiles[0]).length,
      running: false,
    });
    expect(last().error).toBeUndefined();

    disk.files.delete(TILES_ROOT + '/summer/z1/1_0.webp');
    host.requests.length = 0;
    await expect(download()).resolves.toBe('complete');
    expect(host.requests).toEqual(['/map-tiles/summer/meta.json', tilePath(1, 1, 0)]);
    expect(last()).toMatchObject({ total: 4, done: 4, failed: 0 });
  });

  it('ends a tile answering 404 as done, without a file', async () => {
    const host = fakeTilesHost();
    host.queued.set(tilePath(1, 1, 1), [404]);
    await expect(download()).resolves.toBe('complete');
    expect(host.requests.filter((path) => path === tilePath(1, 1, 1))).toHaveLength(1);
    expect(fileAt(tilePath(1, 1, 1))).toBeUndefined();
    expect(last()).toMatchObject({ done: 4, failed: 0 });
  });

  it('counts a tile failing three times as failed and leaves done.json at -1', async () => {
    const host = fakeTilesHost();
    host.queued.set(tilePath(1, 0, 0), [500, 500, 500]);
    const run = download();
    await vi.runAllTimersAsync();
    await expect(run).resolves.toBe('failed');
    expect(host.requests.filter((path) => path === tilePath(1, 0, 0))).toHaveLength(3);
    expect(last()).toMatchObject({ done: 3, failed: 1, running: false, error: 'tiles' });
    expect(JSON.parse(disk.text(TILES_ROOT + '/summer/done.json'))).toEqual({ maxLevel: -1 });
  });

  it('stores no answer that is not a picture: a tile answered with a web page fails and is fetched again', async () => {
    const host = fakeTilesHost();
    const path = tilePath(1, 0, 0);
    const page = () => Promise.resolve(new Response('<!doctype html><title>Not found</title>'));
    const real = globalThis.fetch;
    vi.stubGlobal('fetch', (url: string, init: RequestInit) =>
      new URL(url).pathname === path ? (host.requests.push(path), page()) : real(url, init),
    );
    const run = download();
    await vi.runAllTimersAsync();
    await expect(run).resolves.toBe('failed');
    expect(fileAt(path)).toBeUndefined();
    expect(last()).toMatchObject({ done: 3, failed: 1, error: 'tiles' });

    vi.stubGlobal('fetch', real);
    host.requests.length = 0;
    await expect(download()).resolves.toBe('complete');
    expect(host.requests).toEqual(['/map-tiles/summer/meta.json', path]);
    expect(fileAt(path)).toBe(servedText(path));
  });

  it('tries a failing tile again after 400 and then 800 ms', async () => {
    const host = fakeTilesHost();
    const path = tilePath(0, 0, 0);
    host.queued.set(path, [500, 500]);
    const attempts = () => host.requests.filter((request) => request === path).length;
    const run = download();
    await vi.advanceTimersByTimeAsync(0);
    expect(attempts()).toBe(1);
    await vi.advanceTimersByTimeAsync(399);
    expect(attempts()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(attempts()).toBe(2);
    await vi.advanceTimersByTimeAsync(799);
    expect(attempts()).toBe(2);
    await vi.advanceTimersByTimeAsync(1);
    await expect(run).resolves.toBe('complete');
    expect(attempts()).toBe(3);
    expect(fileAt(path)).toBe(servedText(path));
  });

  it('ends an aborted download silently, with nothing written after the abort', async () => {
    const host = fakeTilesHost();
    host.delay = 100;
    const run = download();
    await vi.advanceTimersByTimeAsync(150);
    controller.abort();
    await expect(run).resolves.toBe('aborted');
    expect(last()).toMatchObject({ running: false });
    expect(last().error).toBeUndefined();
    await vi.runAllTimersAsync();
    expect([...disk.files.keys()].filter((path) => path.endsWith('.webp'))).toEqual([]);
    expect(JSON.parse(disk.text(TILES_ROOT + '/summer/done.json'))).toEqual({ maxLevel: -1 });
  });

  it('publishes progress at most every 250 ms while it runs, and at once at the end', async () => {
    // meta.json and 36 tiles, six at a time, each answered after 100 ms: the last ones land at 700 ms.
    const host = fakeTilesHost({
      grid: { 0: 1, 1: 2, 2: 4, 3: 8 },
      present: { 0: '0', 1: '0000', 2: '0'.repeat(16), 3: '1'.repeat(36) + '0'.repeat(28) },
    });
    host.delay = 100;
    const run = download(3);
    await vi.runAllTimersAsync();
    await expect(run).resolves.toBe('complete');
    const running = published.filter((progress) => progress.running).map((progress) => progress.at);
    for (let i = 1; i < running.length; i++) expect(running[i] - running[i - 1]).toBeGreaterThanOrEqual(250);
    expect(running.length).toBeGreaterThan(1);
    expect(last()).toMatchObject({ at: 700, done: 36, running: false });
  });

  it.each([
    ['not JSON', '{'],
    ['no present texts', { grid: { 0: 1, 1: 2 } }],
    ['a grid of 0', { grid: { 0: 1, 1: 0 }, present: { 0: '1', 1: '' } }],
    ['a grid above the map', { grid: { 0: 1, 1: 3 }, present: { 0: '1', 1: '1'.repeat(9) } }],
    ['a grid that is no whole number', { grid: { 0: 1, 1: 1.5 }, present: { 0: '1', 1: '11' } }],
    ['a present text too short', { grid: { 0: 1, 1: 2 }, present: { 0: '1', 1: '111' } }],
    ['a present text of other characters', { grid: { 0: 1, 1: 2 }, present: { 0: '1', 1: '1x11' } }],
    ['a level missing', { grid: { 0: 1 }, present: { 0: '1' } }],
  ])('ends with error "metaInvalid", before anything is written, on %s', async (_, meta) => {
    vi.stubGlobal('fetch', () =>
      Promise.resolve(new Response(typeof meta === 'string' ? meta : JSON.stringify(meta))),
    );
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    await expect(download()).resolves.toBe('failed');
    expect(last()).toMatchObject({ running: false, error: 'metaInvalid', total: 0 });
    expect(console.warn).toHaveBeenCalledTimes(1);
    expect(disk.files.size).toBe(0);
  });

  it.each([
    ['a failing status', () => Promise.resolve(new Response(null, { status: 503 }))],
    ['a network error', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('ends with error "meta" when meta.json meets %s', async (_, fetch) => {
    vi.stubGlobal('fetch', fetch);
    await expect(download()).resolves.toBe('failed');
    expect(last()).toMatchObject({ error: 'meta' });
  });

  it('ends with error "write" when a tile cannot be written', async () => {
    fakeTilesHost();
    const bus = createFakeBus();
    installTileDisk(bus);
    bus.handle('plugin:fs|write_file', () => {
      throw new Error('No space left on device');
    });
    setShellForTests(bus.window('main'));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(download()).resolves.toBe('failed');
    expect(last()).toMatchObject({ running: false, error: 'write' });
    expect(console.error).toHaveBeenCalledWith('tile download failed', expect.anything());
  });
});
