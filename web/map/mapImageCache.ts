// The service's picture of the whole game map, which every map view draws
// when no tiled map is loaded. Each style's picture is shown as an object
// address of a stored or downloaded copy (or the service's own address where
// no copy can be kept), checked against the service's content hash at most
// every 30 minutes, and kept between sessions by the page's copy store.
import { createSignal, type Accessor } from 'solid-js';
import { authHeaders } from '../foundation/auth/authSession';
import { serviceOrigin } from '../foundation/serviceOrigin';
import { pageMapImageStore, type MapImageStore, type MapStyle } from './mapImageStore';
import { localTextStore, type TextStore } from '../foundation/textStore';
import { followStoredKey } from '../platform/storageFollow';

export type { MapStyle } from './mapImageStore';

export const MAP_STYLE_KEY = 'tolvo-map-style';
export const MAP_IMAGE_CHECK_MS = 30 * 60_000;
// Views may still be drawing a replaced picture for a moment.
export const RELEASE_REPLACED_AFTER_MS = 10_000;

export interface MapImageDeps {
  fetch: typeof fetch;
  store: MapImageStore | null;
  origin: () => string;
  headers: () => Record<string, string>;
  objectUrls: { create(picture: Blob): string; release(url: string): void };
  texts: TextStore;
  /** Where "storage" events of other windows arrive; none in tests that do not need them. */
  events?: Pick<Window, 'addEventListener' | 'removeEventListener'>;
}

export interface MapImageCache {
  mapImageUrl(): string;
  mapImageMissing(): boolean;
  mapImageBroken(): void;
  mapStyle: Accessor<MapStyle>;
  setMapStyle(style: MapStyle): void;
  /** The refresh of one style; resolves when it ends (at once when skipped). */
  refreshMapImage(style: MapStyle, options?: { due?: boolean }): Promise<void>;
}

interface StyleState {
  /** "" while no hash is known, also after the direct address without hash was shown. */
  hash: string;
  checkedAt: number | null;
  running: Promise<void> | null;
  brokenAt: number | null;
}

export const parseMapStyle = (value: unknown): MapStyle => (value === 'postals' ? 'postals' : 'plain');

// A meta answer that is not an object, or a style entry without a text hash, names no hash.
function hashIn(meta: unknown, style: MapStyle): string {
  if (typeof meta !== 'object' || meta === null || Array.isArray(meta)) return '';
  const entry: unknown = (meta as Record<string, unknown>)[style];
  if (typeof entry !== 'object' || entry === null) return '';
  const hash = (entry as Record<string, unknown>).hash;
  return typeof hash === 'string' ? hash : '';
}

export function createMapImageCache(deps: MapImageDeps): MapImageCache {
  const [mapStyle, setStyleSignal] = createSignal(parseMapStyle(deps.texts.read(MAP_STYLE_KEY)));
  const [urls, setUrls] = createSignal<Record<MapStyle, string>>({ plain: '', postals: '' });
  const states: Record<MapStyle, StyleState> = {
    plain: { hash: '', checkedAt: null, running: null, brokenAt: null },
    postals: { hash: '', checkedAt: null, running: null, brokenAt: null },
  };
  let interval: ReturnType<typeof setInterval> | undefined;
  const objectUrls = new Set<string>();

  const directUrl = (style: MapStyle, hash: string) =>
    `${deps.origin()}/api/map/image?${new URLSearchParams(hash ? { style, h: hash } : { style })}`;

  const setUrl = (style: MapStyle, url: string) => setUrls((all) => ({ ...all, [style]: url }));

  function show(style: MapStyle, url: string, hash: string) {
    states[style].hash = hash;
    const previous = urls()[style];
    setUrl(style, url);
    if (objectUrls.has(previous) && previous !== url) {
      setTimeout(() => release(previous), RELEASE_REPLACED_AFTER_MS);
    }
  }

  function showPicture(style: MapStyle, picture: Blob, hash: string) {
    const url = deps.objectUrls.create(picture);
    objectUrls.add(url);
    show(style, url, hash);
  }

  function release(url: string) {
    objectUrls.delete(url);
    deps.objectUrls.release(url);
  }

  async function fetchMeta(): Promise<unknown> {
    try {
      const answer = await deps.fetch(`${deps.origin()}/api/map/image/meta`, { headers: deps.headers() });
      return answer.ok ? await answer.json() : null;
    } catch {
      return null;
    }
  }

  async function download(style: MapStyle, hash: string): Promise<Blob> {
    const answer = await deps.fetch(directUrl(style, hash), { headers: deps.headers() });
    if (!answer.ok) throw new Error(`status ${answer.status}`);
    return answer.blob();
  }

  async function runRefresh(style: MapStyle) {
    const state = states[style];
    const store = deps.store;
    if (state.hash === '' && store) {
      try {
        const copy = await store.get(style);
        if (copy) showPicture(style, copy.picture, copy.hash);
      } catch (error) {
        console.warn('[map] local copy unreadable', error);
      }
    }
    const hash = hashIn(await fetchMeta(), style);
    state.checkedAt = Date.now();
    if (hash === '') {
      if (urls()[style] === '') show(style, directUrl(style, ''), '');
      return;
    }
    if (hash === state.hash) return;
    if (!store) {
      show(style, directUrl(style, hash), hash);
      return;
    }
    let picture: Blob;
    try {
      picture = await download(style, hash);
    } catch (error) {
      console.warn('[map] image download failed', error);
      if (urls()[style] === '') show(style, directUrl(style, hash), hash);
      return;
    }
    showPicture(style, picture, hash);
    try {
      await store.put(style, hash, picture);
    } catch (error) {
      console.warn('[map] could not store image', error);
    }
  }

  function refreshMapImage(style: MapStyle, { due = false } = {}): Promise<void> {
    const state = states[style];
    if (state.running) return state.running;
    const recent = state.checkedAt !== null && Date.now() - state.checkedAt < MAP_IMAGE_CHECK_MS;
    if (recent && !due) return Promise.resolve();
    const running = runRefresh(style).finally(() => {
      state.running = null;
    });
    state.running = running;
    return running;
  }

  // The interval's own check is always due: a check it finds a little under 30
  // minutes old (the one the first call made) must not push the next one to an hour.
  const refreshCurrent = () => void refreshMapImage(mapStyle(), { due: true });

  function mapImageUrl(): string {
    interval ??= setInterval(refreshCurrent, MAP_IMAGE_CHECK_MS);
    const style = mapStyle();
    void refreshMapImage(style);
    return urls()[style];
  }

  function mapImageBroken() {
    const style = mapStyle();
    const state = states[style];
    const url = urls()[style];
    if (!objectUrls.has(url)) return;
    state.hash = '';
    setUrl(style, '');
    release(url);
    // A picture the view cannot decode is downloaded again once; breaking again
    // soon after leaves the style missing until the interval checks it.
    const brokeRecently = state.brokenAt !== null && Date.now() - state.brokenAt < MAP_IMAGE_CHECK_MS;
    state.brokenAt = Date.now();
    state.checkedAt = brokeRecently ? Date.now() : null;
    const dropped = deps.store
      ? deps.store.drop(style).catch((error: unknown) => console.warn('[map] could not store image', error))
      : Promise.resolve();
    if (!brokeRecently) void dropped.then(() => refreshMapImage(style));
  }

  function switchTo(style: MapStyle) {
    setStyleSignal(style);
    void refreshMapImage(style);
  }

  function setMapStyle(style: MapStyle) {
    deps.texts.write(MAP_STYLE_KEY, style);
    switchTo(style);
  }

  if (deps.events)
    followStoredKey(
      MAP_STYLE_KEY,
      (text) => {
        const style = parseMapStyle(text);
        if (interval === undefined) setStyleSignal(style);
        else switchTo(style);
      },
      deps.events,
    );

  return {
    mapImageUrl,
    mapImageMissing: () => urls()[mapStyle()] === '',
    mapImageBroken,
    mapStyle,
    setMapStyle,
    refreshMapImage,
  };
}

let shared: MapImageCache | undefined;
// Made on first use, when the page knows whether it runs in the desktop host.
const cache = () =>
  (shared ??= createMapImageCache({
    fetch: (input, init) => fetch(input, init),
    store: pageMapImageStore(),
    origin: serviceOrigin,
    headers: authHeaders,
    objectUrls: {
      create: (picture) => URL.createObjectURL(picture),
      release: (url) => URL.revokeObjectURL(url),
    },
    texts: localTextStore,
    events: window,
  }));

export const mapImageUrl = () => cache().mapImageUrl();
export const mapImageMissing = () => cache().mapImageMissing();
export const mapImageBroken = () => cache().mapImageBroken();
export const mapStyle = () => cache().mapStyle();
export const setMapStyle = (style: MapStyle) => cache().setMapStyle(style);
