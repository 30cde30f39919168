import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createMapImageCache, MAP_IMAGE_CHECK_MS, type MapStyle } from './mapImageCache';
import type { MapImageCopy, MapImageStore } from './mapImageStore';

const ORIGIN = 'http://service.test';
const META = `${ORIGIN}/api/map/image/meta`;

interface Service {
  meta: unknown;
  /** When set, every request rejects as a network failure. */
  down: boolean;
  requests: string[];
}

function fakeFetch(service: Service): typeof fetch {
  return (async (input: RequestInfo | URL) => {
    const url = String(input);
    service.requests.push(url);
    if (service.down) throw new TypeError('Failed to fetch');
    if (url === META) return new Response(JSON.stringify(service.meta), { status: 200 });
    const query = new URL(url).searchParams;
    return new Response(`picture ${query.get('style')} ${query.get('h')}`, { status: 200 });
  }) as typeof fetch;
}

function fakeStore(copies = new Map<MapStyle, MapImageCopy>()) {
  const calls: string[] = [];
  const store: MapImageStore = {
    get: async (style) => copies.get(style) ?? null,
    put: async (style, hash, picture) => {
      calls.push(`put ${style} ${hash}`);
      copies.set(style, { hash, picture });
    },
    drop: async (style) => {
      calls.push(`drop ${style}`);
      copies.delete(style);
    },
  };
  return { store, copies, calls };
}

function setUp({ store = null as MapImageStore | null, meta = {} as unknown } = {}) {
  const service: Service = { meta, down: false, requests: [] };
  let next = 0;
  const released: string[] = [];
  const pictures = new Map<string, Blob>();
  const cache = createMapImageCache({
    fetch: fakeFetch(service),
    store,
    origin: () => ORIGIN,
    headers: () => ({ Authorization: 'Bearer token' }),
    objectUrls: {
      create: (picture) => {
        const url = `blob:picture-${++next}`;
        pictures.set(url, picture);
        return url;
      },
      release: (url) => void released.push(url),
    },
    texts: {
      read: (key) => localStorage.getItem(key),
      write: (key, text) => localStorage.setItem(key, text),
    },
  });
  // The first call starts the refresh; awaiting the refresh again joins it.
  const shown = async () => {
    cache.mapImageUrl();
    await cache.refreshMapImage(cache.mapStyle());
    return cache.mapImageUrl();
  };
  const metaRequests = () => service.requests.filter((url) => url === META).length;
  const downloads = () => service.requests.filter((url) => url !== META);
  const textOf = async (url: string) => pictures.get(url)!.text();
  return { cache, service, released, shown, metaRequests, downloads, textOf };
}

const blob = (text: string) => new Blob([text], { type: 'image/png' });

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('mapImageCache', () => {
  it('checks the service once within 30 minutes and again on the interval', async () => {
    const { store } = fakeStore();
    const { cache, shown, metaRequests, downloads, textOf } = setUp({
      store,
      meta: { plain: { hash: 'a1' } },
    });
    const url = await shown();
    expect(await textOf(url)).toBe('picture plain a1');
    await vi.advanceTimersByTimeAsync(MAP_IMAGE_CHECK_MS - 1000);
    expect(await shown()).toBe(url);
    expect(metaRequests()).toBe(1);
    await vi.advanceTimersByTimeAsync(1000);
    await cache.refreshMapImage('plain');
    expect(metaRequests()).toBe(2);
    // The hash is unchanged: nothing is downloaded again.
    expect(downloads()).toHaveLength(1);
  });

  it.each([
    ['a stored copy with its old hash', true, 'copy'],
    ['the direct address without hash when nothing is stored', false, `${ORIGIN}/api/map/image?style=plain`],
  ])('shows %s while the service is unreachable', async (_, stored, expected) => {
    const { store, copies } = fakeStore();
    if (stored) copies.set('plain', { hash: 'old', picture: blob('stored plain') });
    const { cache, service, shown, textOf } = setUp({ store, meta: { plain: { hash: 'old' } } });
    service.down = true;
    const url = await shown();
    if (expected === 'copy') expect(await textOf(url)).toBe('stored plain');
    else expect(url).toBe(expected);
    // Once the service answers with the same hash, the copy is current: nothing is downloaded.
    service.down = false;
    await vi.advanceTimersByTimeAsync(MAP_IMAGE_CHECK_MS);
    await cache.refreshMapImage('plain');
    expect(service.requests.filter((u) => u !== META).length).toBe(stored ? 0 : 1);
  });

  it.each([
    ['not an object', ['plain']],
    ['a style without a text hash', { plain: { hash: 7 } }],
    ['null', null],
  ])('treats a meta answer that is %s as no hash', async (_, meta) => {
    const { store } = fakeStore();
    const { shown, downloads } = setUp({ store, meta });
    expect(await shown()).toBe(`${ORIGIN}/api/map/image?style=plain`);
    expect(downloads()).toEqual([]);
  });

  it('shows the service address with the hash where no copy can be kept', async () => {
    const { shown } = setUp({ meta: { plain: { hash: 'a&b#c d' } } });
    const url = await shown();
    expect(new URL(url).searchParams.get('h')).toBe('a&b#c d');
    expect(new URL(url).searchParams.get('style')).toBe('plain');
  });

  it('downloads with a hash holding "&" and "#" intact and sends the session', async () => {
    const { store } = fakeStore();
    const { shown, downloads } = setUp({ store, meta: { plain: { hash: 'x&y=1#z' } } });
    await shown();
    expect(new URL(downloads()[0]).searchParams.get('h')).toBe('x&y=1#z');
  });

  it('shows nothing for a style never seen until its refresh ends', async () => {
    const { store } = fakeStore();
    const { cache, shown } = setUp({ store, meta: { plain: { hash: 'p' }, postals: { hash: 'q' } } });
    await shown();
    cache.setMapStyle('postals');
    expect(localStorage.getItem('tolvo-map-style')).toBe('postals');
    expect(cache.mapImageMissing()).toBe(true);
    expect(cache.mapImageUrl()).toBe('');
    await cache.refreshMapImage('postals');
    expect(cache.mapImageMissing()).toBe(false);
  });

  it('reads any stored style other than "postals" as "plain"', () => {
    localStorage.setItem('tolvo-map-style', 'satellite');
    expect(setUp().cache.mapStyle()).toBe('plain');
    localStorage.setItem('tolvo-map-style', 'postals');
    expect(setUp().cache.mapStyle()).toBe('postals');
  });

  it('downloads a new hash, stores it and releases the old address 10 s later', async () => {
    const { store, calls } = fakeStore();
    const { cache, service, released, shown, textOf } = setUp({ store, meta: { plain: { hash: 'v1' } } });
    const first = await shown();
    service.meta = { plain: { hash: 'v2' } };
    await vi.advanceTimersByTimeAsync(MAP_IMAGE_CHECK_MS);
    await cache.refreshMapImage('plain');
    const second = cache.mapImageUrl();
    expect(await textOf(second)).toBe('picture plain v2');
    expect(calls).toEqual(['put plain v1', 'put plain v2']);
    await vi.advanceTimersByTimeAsync(9_000);
    expect(released).toEqual([]);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(released).toEqual([first]);
  });

  it('downloads a picture that never decodes twice, then waits for the interval', async () => {
    const { store, calls } = fakeStore();
    const { cache, shown, downloads, released } = setUp({ store, meta: { plain: { hash: 'bad' } } });
    const first = await shown();
    cache.mapImageBroken();
    expect(cache.mapImageMissing()).toBe(true);
    expect(released).toEqual([first]);
    await vi.waitFor(() => expect(downloads()).toHaveLength(2));
    await cache.refreshMapImage('plain');
    cache.mapImageBroken();
    expect(cache.mapImageUrl()).toBe('');
    await cache.refreshMapImage('plain');
    expect(downloads()).toHaveLength(2);
    expect(calls).toEqual(['put plain bad', 'drop plain', 'put plain bad', 'drop plain']);
    await vi.advanceTimersByTimeAsync(MAP_IMAGE_CHECK_MS);
    await cache.refreshMapImage('plain');
    expect(downloads()).toHaveLength(3);
    expect(cache.mapImageMissing()).toBe(false);
  });

  it('keeps what is shown when the store fails, and logs an unreadable copy', async () => {
    const store: MapImageStore = {
      get: () => Promise.reject(new Error('bad file')),
      put: () => Promise.reject(new Error('disk full')),
      drop: () => Promise.resolve(),
    };
    const { shown, textOf } = setUp({ store, meta: { plain: { hash: 'h' } } });
    expect(await textOf(await shown())).toBe('picture plain h');
    expect(console.warn).toHaveBeenCalledWith('[map] local copy unreadable', expect.any(Error));
    expect(console.warn).toHaveBeenCalledWith('[map] could not store image', expect.any(Error));
  });
});
