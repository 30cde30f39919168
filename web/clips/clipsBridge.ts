// The clip library's side of the host's clip commands: typed wrappers, the chunked writer of export and
// import sessions, the whole-file reader and the byte-range source through which the media library reads
// clips straight from the host.
import { CustomSource } from 'mediabunny';
import { getShell, type Shell } from '../shell/shell';
import type { FileDialogTexts } from './fileDialogTexts';

export type ClipKind = 'import' | 'clip' | 'edit' | 'recording';

/** One listed video of the clip folder, as the host lists it. */
export interface ClipEntry {
  name: string;
  path: string;
  size: number;
  mtimeMs: number;
  kind: ClipKind;
  meta: unknown;
  hasEdit: boolean;
  /** The file ends before its own boxes say it does (cut short): its index promises frames it no longer holds. */
  damaged?: boolean;
}

/** A video the member picked in the host's dialog, readable through its token. */
export interface PickedVideo {
  token: string;
  name: string;
  size: number;
  mtimeMs: number;
}

/** A picked audio file, readable through its token. */
export interface ImportedAudio {
  token: string;
  name: string;
  size: number;
}

/** The host answers each read with at most 32 MiB; whole files are read in half that. */
export const readChunkBytes = 16 * 1024 * 1024;

function shell(): Shell {
  const current = getShell();
  if (!current) throw new Error('not running in the desktop app');
  return current;
}

// The host's error texts reach callers as errors carrying that text.
/** A clip command the host refused, with the host's text. */
export class HostCommandError extends Error {
  override name = 'HostCommandError';
}

async function command<T>(name: string, args?: Record<string, unknown>): Promise<T> {
  try {
    return await shell().invoke<T>(name, args);
  } catch (error) {
    throw error instanceof Error ? error : new HostCommandError(String(error));
  }
}

// The texts of a host file dialog travel as one JSON text, as the host reads them.
const dialogArgs = (labels?: FileDialogTexts) => (labels ? { labels: JSON.stringify(labels) } : undefined);

const asBytes = (answer: ArrayBuffer | Uint8Array) =>
  answer instanceof Uint8Array ? answer : new Uint8Array(answer);

export const clips = {
  open: (folder: string) => command<ClipEntry[]>('clips_open', { folder }),
  list: () => command<ClipEntry[]>('clips_list'),
  size: (path: string) => command<number>('clips_size', { path }),
  read: async (path: string, offset: number, len: number) =>
    asBytes(await command<ArrayBuffer | Uint8Array>('clips_read', { path, offset, len })),
  readEdit: (path: string) => command<string | null>('clips_read_edit', { path }),
  writeEdit: (path: string, json: string) => command<void>('clips_write_edit', { path, json }),
  trash: (paths: string[]) => command<void>('clips_trash', { paths }),
  importAudio: (labels?: FileDialogTexts) =>
    command<ImportedAudio | null>('clips_import_audio', dialogArgs(labels)),
  reveal: (path: string) => command<void>('clips_reveal', { path }),
  importPick: (labels?: FileDialogTexts) => command<PickedVideo[]>('clips_import_pick', dialogArgs(labels)),
  importCopy: (token: string, meta: unknown) =>
    command<string>('clips_import_copy', { token, meta: JSON.stringify(meta) }),
  exportBegin: async () => new ClipWriter(await command<string>('clips_export_begin')),
  importBegin: async (name: string) => new ClipWriter(await command<string>('clips_import_begin', { name })),
};

/** One chunk of a file being written, as the media library's stream target hands it over. */
export interface WriteChunk {
  data: Uint8Array;
  position: number;
}

/**
 * The writer of one export session. Chunks go to the host one after another in stream order; the first failure
 * is kept, errors the stream and stops every later write, so a file is never written with a hole in it.
 */
export class ClipWriter {
  readonly writable: WritableStream<WriteChunk>;
  private firstError: Error | undefined;
  private last: Promise<void> = Promise.resolve();

  constructor(readonly id: string) {
    this.writable = new WritableStream<WriteChunk>({
      write: (chunk) => this.write(chunk.data, chunk.position),
    });
  }

  write(data: Uint8Array, position: number): Promise<void> {
    const next = this.last.then(async () => {
      if (this.firstError) throw this.firstError;
      try {
        await shell().invokeBytes<void>('clips_export_write', data, {
          'x-export-id': this.id,
          'x-position': String(position),
        });
      } catch (error) {
        this.firstError = error instanceof Error ? error : new Error(String(error));
        throw this.firstError;
      }
    });
    this.last = next.catch(() => undefined);
    return next;
  }

  /** The first write failure, if any; callers check it after finalising the output. */
  failed(): Error | undefined {
    return this.firstError;
  }

  /** Closes the session; answers the final path. `replace` names a clip the new file takes the place of. */
  finish(meta?: unknown, replace?: string): Promise<string> {
    return command<string>('clips_export_finish', {
      id: this.id,
      meta: meta === undefined || meta === null ? null : JSON.stringify(meta),
      replace: replace ?? null,
    });
  }

  abort(): Promise<void> {
    return command<void>('clips_export_abort', { id: this.id });
  }
}

/** Reads a clip or a picked file whole, in 16 MiB reads from the start, one after the other. */
export async function readWholeFile(pathOrToken: string, size: number): Promise<Uint8Array> {
  const whole = new Uint8Array(size);
  let offset = 0;
  while (offset < size) {
    const chunk = await clips.read(pathOrToken, offset, Math.min(readChunkBytes, size - offset));
    if (chunk.byteLength === 0)
      throw new Error(`unexpected end of ${pathOrToken} at ${offset} of ${size} bytes`);
    whole.set(chunk.subarray(0, size - offset), offset);
    offset += chunk.byteLength;
  }
  return whole;
}

/**
 * A media-library source that reads only the byte ranges the library asks for, through the host. Each read is a
 * round trip through the bridge, so a reader that goes through the file from start to end (an export, a
 * conversion) reads ahead in ranges that grow as it goes on (to 8 MiB); one that looks at a few places (a
 * thumbnail, the boxes of a clip being opened) reads each place with a little around it.
 */
export function clipSource(
  pathOrToken: string,
  size?: number,
  reading: 'places' | 'through' = 'places',
): CustomSource {
  return new CustomSource({
    getSize: () => size ?? clips.size(pathOrToken),
    read: (start, end) => clips.read(pathOrToken, start, end - start),
    prefetchProfile: reading === 'through' ? 'network' : 'fileSystem',
  });
}

/** The asset-protocol address of a local file, for video elements; the opened clip folder is in its scope. */
export function fileUrl(path: string): string {
  return shell().assetUrl(path);
}
