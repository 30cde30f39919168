import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  createGpsVoicePack,
  fileKeyOf,
  packFileName,
  parseVoicePack,
  type ClipPlayer,
  type VoicePackOptions,
} from './gpsVoicePack';
import type { TextStore } from '../foundation/textStore';

const ORIGIN = 'https://service.test';

/** A pack file: the index as written, then the clips' bytes one after another. */
function packBytes(index: unknown, body: number[] = []): Uint8Array {
  const json = new TextEncoder().encode(typeof index === 'string' ? index : JSON.stringify(index));
  const bytes = new Uint8Array(4 + json.length + body.length);
  new DataView(bytes.buffer).setUint32(0, json.length, true);
  bytes.set(json, 4);
  bytes.set(body, 4 + json.length);
  return bytes;
}

/** A pack whose clip of each key is one byte, numbered from 1. */
const packOf = (...keys: string[]) =>
  packBytes(
    Object.fromEntries(keys.map((key, i) => [key, [i, 1]])),
    keys.map((_, i) => i + 1),
  );

describe('parseVoicePack', () => {
  it('finds each clip after the index', () => {
    const clips = parseVoicePack(packBytes({ a: [0, 2], b: [2, 1], empty: [3, 0] }, [7, 8, 9]));
    expect([...clips.entries()].map(([key, clip]) => [key, [...clip]])).toEqual([
      ['a', [7, 8]],
      ['b', [9]],
      ['empty', []],
    ]);
  });

  const tooLong = packBytes({});
  new DataView(tooLong.buffer).setUint32(0, 99, true);
  it.each([
    ['a short header', new Uint8Array([1, 0])],
    ['an index running past the end', tooLong],
    ['an index that is an array', packBytes([1, 2])],
    ['an index that is null', packBytes('null')],
    ['an index that is no JSON', packBytes('{"a":')],
  ])('refuses %s', (_, bytes) => {
    expect(() => parseVoicePack(bytes)).toThrow('Not a voice pack');
  });

  it('leaves out entries that are not two non-negative integers within the file', () => {
    const clips = parseVoicePack(
      packBytes(
        {
          good: [0, 2],
          pastEnd: [1, 2],
          negative: [-1, 1],
          fraction: [0.5, 1],
          text: ['0', '1'],
          three: [0, 1, 1],
          object: { offset: 0 },
        },
        [1, 2],
      ),
    );
    expect([...clips.keys()]).toEqual(['good']);
  });
});

describe('packFileName', () => {
  it.each([
    ['gps-voice-en-3.bin', 'gps-voice-en-3.bin'],
    ['gps-voice-en-v2_final.pack', 'gps-voice-en-v2_final.pack'],
    ['gps-voice-es-1.bin', null],
    ['../gps-voice-en-1.bin', null],
    ['gps-voice-en-../../secret', null],
    ['gps-voice-en-a b', null],
    ['gps-voice-en-%2e%2e', null],
    [42, null],
  ])('for English, %j is %j', (name, taken) => {
    expect(packFileName('en', name)).toBe(taken);
  });
});

interface Served {
  status?: number;
  body: Uint8Array | string;
}

function fakeService(files: Record<string, Served | undefined>) {
  const requests: { url: string; cache?: RequestCache }[] = [];
  const fetcher = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = String(input);
    requests.push({ url, cache: init?.cache });
    const served = files[url.slice(ORIGIN.length)];
    if (!served) return new Response('missing', { status: 404 });
    return new Response(served.body as BodyInit, { status: served.status ?? 200 });
  });
  return { fetch: fetcher as unknown as typeof fetch, requests, files };
}

const manifest = (files: Record<string, unknown>): Served => ({ body: JSON.stringify({ files }) });

function memoryStore(entries: Record<string, string> = {}): TextStore & { entries: Record<string, string> } {
  return {
    entries,
    read: (key) => entries[key] ?? null,
    write: (key, text) => void (entries[key] = text),
  };
}

interface FakePlayer extends ClipPlayer {
  url: string;
  bytes: Promise<number[]>;
  started: boolean;
  paused: boolean;
}

function setup(files: Record<string, Served | undefined>, extra: Partial<VoicePackOptions> = {}) {
  const service = fakeService(files);
  const storage = memoryStore();
  const players: FakePlayer[] = [];
  const indexedDB = new IDBFactory();
  // Clips play from object URLs: the fake keeps each URL's blob, and which URLs were let go.
  const blobs = new Map<string, Blob>();
  const revoked = new Set<string>();
  vi.spyOn(URL, 'createObjectURL').mockImplementation((blob) => {
    const url = 'blob:clip-' + blobs.size;
    blobs.set(url, blob as Blob);
    return url;
  });
  vi.spyOn(URL, 'revokeObjectURL').mockImplementation((url) => void revoked.add(url));
  const pack = createGpsVoicePack({
    fetch: service.fetch,
    indexedDB,
    storage,
    origin: () => ORIGIN,
    createPlayer: (url) => {
      const player: FakePlayer = {
        url,
        bytes: blobs
          .get(url)!
          .arrayBuffer()
          .then((buffer) => [...new Uint8Array(buffer)]),
        started: false,
        paused: false,
        volume: 1,
        onended: null,
        onerror: null,
        play: async () => void (player.started = true),
        pause: () => void (player.paused = true),
      };
      players.push(player);
      return player;
    },
    ...extra,
  });
  return { pack, service, storage, players, indexedDB, blobs, revoked };
}

const storedKeys = (indexedDB: IDBFactory) =>
  new Promise<IDBValidKey[]>((resolve, reject) => {
    const open = indexedDB.open('tolvo-gps-voice', 1);
    open.onsuccess = () => {
      const request = open.result.transaction('packs').objectStore('packs').getAllKeys();
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    };
  });

const packRequests = (requests: { url: string }[]) =>
  requests.filter((request) => !request.url.endsWith('/gps-voice.json')).map((request) => request.url);

describe('loadVoicePack', () => {
  beforeEach(() => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  });
  afterEach(() => vi.restoreAllMocks());

  it('takes the manifest uncached, downloads the named file, remembers its name and is ready', async () => {
    const { pack, service, storage } = setup({
      '/speech/gps-voice.json': manifest({ en: 'gps-voice-en-1.bin' }),
      '/speech/gps-voice-en-1.bin': { body: packOf('arrive.now') },
    });
    const loaded = pack.loadVoicePack('en');
    expect(pack.voicePackStatus()).toBe('loading');
    await loaded;
    expect(pack.voicePackStatus()).toBe('ready');
    expect(service.requests).toEqual([
      { url: ORIGIN + '/speech/gps-voice.json', cache: 'no-store' },
      { url: ORIGIN + '/speech/gps-voice-en-1.bin', cache: undefined },
    ]);
    expect(storage.entries[fileKeyOf('en')]).toBe('gps-voice-en-1.bin');
  });

  it('shares one load between callers', async () => {
    const { pack, service } = setup({
      '/speech/gps-voice.json': manifest({ en: 'gps-voice-en-1.bin' }),
      '/speech/gps-voice-en-1.bin': { body: packOf('arrive.now') },
    });
    await Promise.all([pack.loadVoicePack('en'), pack.loadVoicePack('en')]);
    expect(packRequests(service.requests)).toHaveLength(1);
  });

  it('loads English after Spanish, reuses the loaded pack, and takes a stored pack from IndexedDB', async () => {
    const { pack, service } = setup({
      '/speech/gps-voice.json': manifest({ es: 'gps-voice-es-1.bin', en: 'gps-voice-en-1.bin' }),
      '/speech/gps-voice-es-1.bin': { body: packOf('turn.0.left.') },
      '/speech/gps-voice-en-1.bin': { body: packOf('turn.0.right.') },
    });
    await pack.loadVoicePack('es');
    await pack.loadVoicePack('en');
    const afterEnglish = service.requests.length;
    await pack.loadVoicePack('en');
    expect(service.requests).toHaveLength(afterEnglish);
    await pack.loadVoicePack('es');
    expect(pack.voicePackStatus()).toBe('ready');
    expect(packRequests(service.requests)).toEqual([
      ORIGIN + '/speech/gps-voice-es-1.bin',
      ORIGIN + '/speech/gps-voice-en-1.bin',
    ]);
  });

  it("keeps only the newest file of a language, and the other language's files", async () => {
    const { pack, service, indexedDB } = setup({
      '/speech/gps-voice.json': manifest({ es: 'gps-voice-es-1.bin', en: 'gps-voice-en-1.bin' }),
      '/speech/gps-voice-es-1.bin': { body: packOf('a') },
      '/speech/gps-voice-en-1.bin': { body: packOf('a') },
      '/speech/gps-voice-en-2.bin': { body: packOf('a') },
    });
    await pack.loadVoicePack('en');
    await pack.loadVoicePack('es');
    service.files['/speech/gps-voice.json'] = manifest({
      es: 'gps-voice-es-1.bin',
      en: 'gps-voice-en-2.bin',
    });
    await pack.loadVoicePack('en');
    expect((await storedKeys(indexedDB)).sort()).toEqual(['gps-voice-en-2.bin', 'gps-voice-es-1.bin']);
  });

  it('goes on with the remembered name when the manifest fails', async () => {
    const { pack, storage } = setup({
      '/speech/gps-voice-en-1.bin': { body: packOf('a') },
    });
    storage.entries[fileKeyOf('en')] = 'gps-voice-en-1.bin';
    await pack.loadVoicePack('en');
    expect(pack.voicePackStatus()).toBe('ready');
  });

  it.each([
    ['no name at all', undefined],
    ['a foreign file name', manifest({ en: '../../etc/passwd' })],
    ["another language's file name", manifest({ en: 'gps-voice-es-1.bin' })],
  ])('is missing with %s, and asks for no file', async (_, served) => {
    const { pack, service, storage } = setup({ '/speech/gps-voice.json': served });
    await pack.loadVoicePack('en');
    expect(pack.voicePackStatus()).toBe('missing');
    expect(packRequests(service.requests)).toEqual([]);
    expect(storage.entries[fileKeyOf('en')]).toBeUndefined();
  });

  it.each([
    ['a refused download', { status: 500, body: 'no' }],
    ['a file that is no pack', { body: new Uint8Array([1]) }],
  ])('fails on %s, with a warning', async (_, served) => {
    const { pack } = setup({
      '/speech/gps-voice.json': manifest({ en: 'gps-voice-en-1.bin' }),
      '/speech/gps-voice-en-1.bin': served,
    });
    await pack.loadVoicePack('en');
    expect(pack.voicePackStatus()).toBe('failed');
    expect(console.warn).toHaveBeenCalledWith('GPS voice pack failed to load');
  });

  it('downloads every time without IndexedDB', async () => {
    const { pack, service } = setup(
      {
        '/speech/gps-voice.json': manifest({ en: 'gps-voice-en-1.bin', es: 'gps-voice-es-1.bin' }),
        '/speech/gps-voice-en-1.bin': { body: packOf('a') },
        '/speech/gps-voice-es-1.bin': { body: packOf('a') },
      },
      { indexedDB: undefined },
    );
    await pack.loadVoicePack('en');
    await pack.loadVoicePack('es');
    await pack.loadVoicePack('en');
    expect(pack.voicePackStatus()).toBe('ready');
    expect(packRequests(service.requests)).toHaveLength(3);
  });

  it('keeps nothing of a load that an unload overtook', async () => {
    const { pack, players } = setup({
      '/speech/gps-voice.json': manifest({ en: 'gps-voice-en-1.bin' }),
      '/speech/gps-voice-en-1.bin': { body: packOf('a') },
    });
    const loading = pack.loadVoicePack('en');
    pack.unloadVoicePack();
    await loading;
    expect(pack.voicePackStatus()).toBe('idle');
    pack.playPhrases(['a'], 1);
    expect(players).toEqual([]);
  });
});

describe('playPhrases', () => {
  async function ready(extra: Partial<VoicePackOptions> = {}) {
    const loaded = setup(
      {
        '/speech/gps-voice.json': manifest({ en: 'gps-voice-en-1.bin' }),
        '/speech/gps-voice-en-1.bin': { body: packOf('one', 'two', 'three') },
      },
      extra,
    );
    await loaded.pack.loadVoicePack('en');
    return loaded;
  }
  const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

  beforeEach(() => localStorage.clear());
  afterEach(() => vi.restoreAllMocks());

  it('plays the clips one after another, dropping missing keys', async () => {
    const { pack, players, revoked } = await ready();
    pack.playPhrases(['two', 'nothing', 'one'], 1);
    await flush();
    expect(players).toHaveLength(1);
    expect(players[0].started).toBe(true);
    players[0].onended?.(new Event('ended'));
    await flush();
    players[1].onerror?.(new Event('error'));
    players[1].onended?.(new Event('ended'));
    await flush();
    expect(await Promise.all(players.map((player) => player.bytes))).toEqual([[2], [1]]);
    expect([...revoked]).toEqual(players.map((player) => player.url));
  });

  it('replaces what plays, and leaves it when no clip of the new keys exists', async () => {
    const { pack, players } = await ready();
    pack.playPhrases(['one', 'two'], 1);
    pack.playPhrases(['missing'], 1);
    expect(players[0].paused).toBe(false);
    pack.playPhrases(['three'], 1);
    expect(players[0].paused).toBe(true);
    players[0].onended?.(new Event('ended'));
    await flush();
    expect(players).toHaveLength(2);
    expect(await players[1].bytes).toEqual([3]);
  });

  it.each([
    [undefined, 0.5, 0.5],
    ['50', 0.5, 0.25],
    ['150', 0.8, 0.8],
    ['80', 2, 1],
    ['-5', 1, 0],
  ])('with output volume %s and volume %s plays at %s', async (stored, volume, level) => {
    if (stored !== undefined) localStorage.setItem('tolvo-audio-output-volume', stored);
    const { pack, players } = await ready();
    pack.playPhrases(['one'], volume);
    expect(players[0].volume).toBeCloseTo(level);
  });

  it.each([
    ['the default device', 'default', false, []],
    ['a chosen device', 'headset', false, ['headset']],
    ['a chosen device that cannot be set, on the default one', 'headset', true, ['headset']],
  ])('plays on %s', async (_, device, refused, chosen) => {
    localStorage.setItem('tolvo-audio-output-device', device);
    const asked: string[] = [];
    const started: string[] = [];
    const { pack } = await ready({
      createPlayer: (url) => ({
        volume: 1,
        onended: null,
        onerror: null,
        play: async () => void started.push(url),
        pause: () => undefined,
        setSinkId: async (id: string) => {
          asked.push(id);
          if (refused) throw new Error('refused');
        },
      }),
    });
    pack.playPhrases(['one'], 1);
    await flush();
    expect(asked).toEqual(chosen);
    expect(started).toHaveLength(1);
  });

  it('skips a clip that cannot start, with a warning', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const played: string[] = [];
    let calls = 0;
    const { pack } = await ready({
      createPlayer: (url) => ({
        volume: 1,
        onended: null,
        onerror: null,
        play: async () => {
          calls++;
          if (calls === 1) throw new Error('NotAllowedError');
          played.push(url);
        },
        pause: () => undefined,
      }),
    });
    pack.playPhrases(['one', 'two'], 1);
    await flush();
    await flush();
    expect(console.warn).toHaveBeenCalledWith('GPS voice failed to play');
    expect(played).toHaveLength(1);
  });

  it('stops with the unload', async () => {
    const { pack, players } = await ready();
    pack.playPhrases(['one', 'two'], 1);
    pack.unloadVoicePack();
    expect(players[0].paused).toBe(true);
    players[0].onended?.(new Event('ended'));
    await flush();
    expect(players).toHaveLength(1);
    expect(pack.voicePackStatus()).toBe('idle');
  });
});
