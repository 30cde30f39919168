// The page's import queue: videos dropped onto the library or picked in the host's dialog are brought into the
// clip folder one at a time. The queue belongs to the page, not to the library view, so jobs go on while the
// library is closed and its panel shows them again when it opens.
import { createStore } from 'solid-js/store';
import { refusalOf, type ClipRefusal } from './clipRefusal';
import { clips, type PickedVideo } from './clipsBridge';
import { convertToMp4, NoUsableVideoError, type MediaLibrary } from './importConversion';

export const copiedExtensions = ['mp4', 'm4v', 'mov'];
export const convertedExtensions = ['mkv', 'webm'];

/** Dropped files are sent to the host in slices of this many bytes. */
export const copySliceBytes = 8 * 1024 * 1024;

export type ImportStatus = 'waiting' | 'copying' | 'converting' | 'done' | 'failed';

export interface ImportJob {
  id: number;
  name: string;
  size: number;
  status: ImportStatus;
  /** 0 to 1; null while the host copies a picked file in one step. */
  progress: number | null;
  /**
   * Only on failed jobs: "convert" when a file to convert held no usable video, the reason the host gave when
   * the file is no clip, else "failed".
   */
  failure?: 'convert' | 'failed' | ClipRefusal;
}

export type ImportSource = File | PickedVideo;

/** The text after a name's last dot, lower-cased; "" when there is no dot. */
export function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

export function isImportable(name: string): boolean {
  const extension = extensionOf(name);
  return copiedExtensions.includes(extension) || convertedExtensions.includes(extension);
}

const isDropped = (source: ImportSource): source is File => source instanceof Blob;

/** The sidecar of an imported video: where it came from and when that file was last changed. */
export function importMeta(source: ImportSource) {
  return {
    v: 1,
    kind: 'import',
    source: source.name,
    takenAt: isDropped(source) ? source.lastModified : source.mtimeMs,
  };
}

async function copyDropped(file: File, onProgress: (progress: number) => void): Promise<void> {
  const writer = await clips.importBegin(file.name);
  try {
    let sent = 0;
    while (sent < file.size) {
      const slice = new Uint8Array(await file.slice(sent, sent + copySliceBytes).arrayBuffer());
      await writer.write(slice, sent);
      sent += slice.byteLength;
      onProgress(Math.min(1, sent / Math.max(1, file.size)));
    }
    await writer.finish(importMeta(file));
  } catch (error) {
    await writer.abort().catch(() => undefined);
    throw error;
  }
}

export interface ImportQueue {
  readonly jobs: readonly ImportJob[];
  enqueue(sources: readonly ImportSource[]): void;
  clearFinished(): void;
}

/** A queue with its own jobs and runner; the page has one (below), tests make their own. */
export function createImportQueue(media?: MediaLibrary): ImportQueue {
  const [state, setState] = createStore<{ jobs: ImportJob[] }>({ jobs: [] });
  const sources = new Map<number, ImportSource>();
  let nextId = 1;
  let running = false;

  const update = (id: number, change: Partial<ImportJob>) => setState('jobs', (job) => job.id === id, change);

  async function work(job: ImportJob, source: ImportSource): Promise<void> {
    const copy = copiedExtensions.includes(extensionOf(job.name));
    const progress = (value: number) => update(job.id, { progress: value });
    if (!copy) {
      update(job.id, { status: 'converting', progress: 0 });
      await convertToMp4(source, importMeta(source), progress, media);
    } else if (isDropped(source)) {
      update(job.id, { status: 'copying', progress: 0 });
      await copyDropped(source, progress);
    } else {
      // The host copies a picked file in one step, with nothing to report on the way.
      update(job.id, { status: 'copying', progress: null });
      await clips.importCopy(source.token, importMeta(source));
    }
  }

  async function runJob(job: ImportJob): Promise<void> {
    const source = sources.get(job.id)!;
    try {
      await work(job, source);
      update(job.id, { status: 'done', progress: 1 });
      window.dispatchEvent(new Event('tolvo:recording-file'));
    } catch (error) {
      console.error('Failed to import ' + job.name, error);
      update(job.id, {
        status: 'failed',
        failure: error instanceof NoUsableVideoError ? 'convert' : (refusalOf(error) ?? 'failed'),
      });
    } finally {
      sources.delete(job.id);
    }
  }

  async function run(): Promise<void> {
    running = true;
    for (let job = waiting(); job; job = waiting()) await runJob(job);
    running = false;
  }

  const waiting = () => state.jobs.find((job) => job.status === 'waiting');

  return {
    get jobs() {
      return state.jobs;
    },
    enqueue(list) {
      const added = list.filter((source) => isImportable(source.name));
      if (added.length === 0) return;
      const jobs = added.map((source): ImportJob => {
        const id = nextId++;
        sources.set(id, source);
        return { id, name: source.name, size: source.size, status: 'waiting', progress: 0 };
      });
      setState('jobs', (current) => [...current, ...jobs]);
      if (!running) void run();
    },
    clearFinished() {
      setState('jobs', (current) =>
        current.filter((job) => job.status !== 'done' && job.status !== 'failed'),
      );
    },
  };
}

const pageQueue = createImportQueue();

/** The page's import jobs in arrival order, read by the import panel. */
export const importJobs = () => pageQueue.jobs;

/** Queues dropped files or picked videos in their order; names that cannot be imported are left out. */
export const enqueueImports = (sources: readonly ImportSource[]) => pageQueue.enqueue(sources);

/** Removes the jobs that are done or failed. */
export const clearFinishedImports = () => pageQueue.clearFinished();
