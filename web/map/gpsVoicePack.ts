// The spoken guidance's voice pack: one file of MP3 clips per language, named by the service's manifest, kept in
// IndexedDB so it downloads once, and played as a queue of clips on the member's output device.
//
// The file: a 32-bit little-endian length N, then N bytes of a UTF-8 JSON object mapping each phrase key to
// [offset, length] of its clip, then the clips, whose offsets count from the end of the index.
import { createSignal, type Accessor } from 'solid-js';
import { serviceOrigin } from '../foundation/serviceOrigin';
import { openKeyValueDb, storeRequest } from '../foundation/keyValueDb';
import { DEFAULT_DEVICE, storedOutputDevice } from '../voice/audio/audioSettings';
import { routeToOutput } from '../voice/audio/outputRouting';
import { outputLevel } from '../voice/sounds/sfx';
import { localTextStore, type TextStore } from '../foundation/textStore';

export type VoicePackStatus = 'idle' | 'loading' | 'missing' | 'ready' | 'failed';

/** The clips of a pack by phrase key, each a view into the file's bytes. */
export type VoiceClips = ReadonlyMap<string, Uint8Array>;

const HEADER_BYTES = 4;
const NOT_A_PACK = 'Not a voice pack';
const DATABASE = 'tolvo-gps-voice';
const STORE = 'packs';
export const MANIFEST_PATH = '/speech/gps-voice.json';
export const fileKeyOf = (lang: string) => 'tolvo-gps-voice-file-' + lang;
const filePrefix = (lang: string) => `gps-voice-${lang}-`;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** Reads a pack file. A clip entry that is not two non-negative integers within the file is left out. */
export function parseVoicePack(bytes: Uint8Array): VoiceClips {
  if (bytes.length < HEADER_BYTES) throw new Error(NOT_A_PACK);
  const indexLength = new DataView(bytes.buffer, bytes.byteOffset, bytes.length).getUint32(0, true);
  const clipsStart = HEADER_BYTES + indexLength;
  if (clipsStart > bytes.length) throw new Error(NOT_A_PACK);
  let index: unknown;
  try {
    index = JSON.parse(new TextDecoder().decode(bytes.subarray(HEADER_BYTES, clipsStart)));
  } catch {
    throw new Error(NOT_A_PACK);
  }
  if (!isRecord(index)) throw new Error(NOT_A_PACK);
  const clips = new Map<string, Uint8Array>();
  for (const [key, entry] of Object.entries(index)) {
    if (!Array.isArray(entry) || entry.length !== 2) continue;
    const [offset, length] = entry;
    if (!Number.isSafeInteger(offset) || !Number.isSafeInteger(length) || offset < 0 || length < 0) continue;
    const start = clipsStart + offset;
    if (start + length > bytes.length) continue;
    clips.set(key, bytes.subarray(start, start + length));
  }
  return clips;
}

/**
 * A file name the manifest or storage gives for `lang`, when it is one of that language's pack names made of
 * letters, digits, ".", "_" and "-" alone; null otherwise. The name goes into a request path and a storage key.
 */
export function packFileName(lang: string, name: unknown): string | null {
  if (typeof name !== 'string' || !name.startsWith(filePrefix(lang))) return null;
  return /^[A-Za-z0-9._-]+$/.test(name) ? name : null;
}

// What IndexedDB gives back for a stored file: its bytes, as whichever kind of buffer view the store handed over.
function storedBytes(value: unknown): Uint8Array | null {
  return ArrayBuffer.isView(value) ? new Uint8Array(value.buffer, value.byteOffset, value.byteLength) : null;
}

/** What a clip plays on: the page's audio element, or a fake in tests. */
export interface ClipPlayer {
  volume: number;
  onended: ((event: Event) => unknown) | null;
  onerror: ((event: Event | string) => unknown) | null;
  play(): Promise<void>;
  pause(): void;
}

export interface VoicePackOptions {
  fetch: typeof fetch;
  indexedDB: IDBFactory | undefined;
  storage: TextStore;
  origin: () => string;
  createPlayer: (url: string) => ClipPlayer;
}

export interface GpsVoicePack {
  loadVoicePack(lang: string): Promise<void>;
  unloadVoicePack(): void;
  playPhrases(keys: readonly string[], volume: number): void;
  voicePackStatus: Accessor<VoicePackStatus>;
}

export function createGpsVoicePack(options: VoicePackOptions): GpsVoicePack {
  const [status, setStatus] = createSignal<VoicePackStatus>('idle');
  let pack: { lang: string; clips: VoiceClips } | null = null;
  let loading: { lang: string; done: Promise<void> } | null = null;
  // Raised by every unload, so that a load finishing afterwards keeps nothing.
  let generation = 0;
  let database: Promise<IDBDatabase | null> | undefined;

  const openDatabase = () => (database ??= openKeyValueDb(options.indexedDB, DATABASE, STORE));

  async function manifestName(lang: string): Promise<string | null | undefined> {
    try {
      const response = await options.fetch(options.origin() + MANIFEST_PATH, { cache: 'no-store' });
      if (!response.ok) return undefined;
      const manifest: unknown = await response.json();
      const files = isRecord(manifest) ? manifest.files : undefined;
      return packFileName(lang, isRecord(files) ? files[lang] : undefined);
    } catch {
      return undefined;
    }
  }

  async function download(lang: string, file: string, db: IDBDatabase | null): Promise<Uint8Array> {
    const response = await options.fetch(`${options.origin()}/speech/${file}`);
    if (!response.ok) throw new Error('Voice pack: ' + response.status);
    const bytes = new Uint8Array(await response.arrayBuffer());
    await storeRequest(db, STORE, 'readwrite', (store) => store.put(bytes, file));
    const keys = await storeRequest<IDBValidKey[]>(db, STORE, 'readonly', (store) => store.getAllKeys());
    for (const key of keys ?? []) {
      if (typeof key === 'string' && key.startsWith(filePrefix(lang)) && key !== file)
        await storeRequest(db, STORE, 'readwrite', (store) => store.delete(key));
    }
    return bytes;
  }

  async function load(lang: string, started: number): Promise<void> {
    const current = () => generation === started;
    setStatus('loading');
    try {
      let file = packFileName(lang, options.storage.read(fileKeyOf(lang)));
      const named = await manifestName(lang);
      if (named !== undefined) {
        file = named;
        if (named) options.storage.write(fileKeyOf(lang), named);
      }
      if (!current()) return;
      if (!file) {
        setStatus('missing');
        return;
      }
      const db = await openDatabase();
      const stored = await storeRequest<unknown>(db, STORE, 'readonly', (store) => store.get(file));
      const bytes = storedBytes(stored) ?? (await download(lang, file, db));
      const clips = parseVoicePack(bytes);
      if (!current()) return;
      pack = { lang, clips };
      setStatus('ready');
    } catch {
      console.warn('GPS voice pack failed to load');
      if (current()) setStatus('failed');
    }
  }

  function loadVoicePack(lang: string): Promise<void> {
    if (loading?.lang === lang) return loading.done;
    if (loading) return loading.done.then(() => loadVoicePack(lang));
    if (pack?.lang === lang) return Promise.resolve();
    const done = load(lang, generation).finally(() => {
      if (loading?.done === done) loading = null;
    });
    loading = { lang, done };
    return done;
  }

  // --- playback -------------------------------------------------------------------------------------------------

  let queue: Uint8Array[] = [];
  let playing: { player: ClipPlayer; url: string } | null = null;
  let level = 1;

  function stopPlayback() {
    queue = [];
    if (!playing) return;
    const { player, url } = playing;
    playing = null;
    player.onended = null;
    player.onerror = null;
    player.pause();
    URL.revokeObjectURL(url);
  }

  function playNext() {
    const clip = queue.shift();
    if (!clip) return;
    const url = URL.createObjectURL(new Blob([clip as BlobPart], { type: 'audio/mpeg' }));
    const player = options.createPlayer(url);
    const own = { player, url };
    playing = own;
    let finished = false;
    // The next clip starts when this one ends or fails, once, and only while this one is still the one playing.
    const finish = () => {
      if (finished || playing !== own) return;
      finished = true;
      playing = null;
      URL.revokeObjectURL(url);
      playNext();
    };
    player.onended = finish;
    player.onerror = finish;
    player.volume = outputLevel(level);
    const device = storedOutputDevice();
    void (device !== DEFAULT_DEVICE ? routeToOutput(player, device) : Promise.resolve())
      .then(() => (playing === own ? player.play() : undefined))
      .catch(() => {
        console.warn('GPS voice failed to play');
        finish();
      });
  }

  return {
    loadVoicePack,
    unloadVoicePack() {
      generation++;
      stopPlayback();
      pack = null;
      setStatus('idle');
    },
    playPhrases(keys, volume) {
      const clips = pack ? keys.flatMap((key) => pack?.clips.get(key) ?? []) : [];
      if (clips.length === 0) return;
      stopPlayback();
      queue = clips;
      level = volume;
      playNext();
    },
    voicePackStatus: status,
  };
}

let pagePack: GpsVoicePack | undefined;

/** The page's one voice pack. */
export function gpsVoicePack(): GpsVoicePack {
  return (pagePack ??= createGpsVoicePack({
    fetch: (input, init) => fetch(input, init),
    indexedDB: globalThis.indexedDB,
    storage: localTextStore,
    origin: serviceOrigin,
    createPlayer: (url) => new Audio(url),
  }));
}
