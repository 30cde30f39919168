// The import queue against a fake host: jobs in order one at a time, the three ways of a job, their sidecars,
// the window event after each success, and failures that end one job and start the next.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell, type FakeShell } from '../shell/fakeShell';
import { deferred } from '../map/fixtures/memoryTextStore';
import { setShellForTests } from '../shell/shell';
import type { ClipWriter, PickedVideo } from './clipsBridge';
import type { MediaLibrary, PreparedConversion } from './importConversion';
import { copySliceBytes, createImportQueue, type ImportQueue } from './importQueue';

vi.mock('./mediaCompat', () => ({
  installMediaCompat: () => {},
  // The web view may lack the encoder extension: the conversion goes on without it.
  ensureAacEncoder: async () => {
    throw new Error('the AAC extension failed to load');
  },
}));

let shell: FakeShell;
let events: number;
let errors: ReturnType<typeof vi.spyOn>;
const countEvent = () => events++;

// The host's side of import sessions and copies: what each session received and how it ended.
interface Session {
  name: string;
  writes: { position: number; bytes: Uint8Array }[];
  end?: 'finished' | 'aborted';
  meta?: unknown;
}
let sessions: Map<string, Session>;

function fakeHost() {
  sessions = new Map();
  shell.bus.handle('clips_import_begin', ({ name }) => {
    const id = 'import-' + (sessions.size + 1);
    sessions.set(id, { name: String(name), writes: [] });
    return id;
  });
  shell.bus.handle('clips_export_write', (_, call) => {
    const session = sessions.get(call.headers!['x-export-id'])!;
    session.writes.push({ position: Number(call.headers!['x-position']), bytes: call.body! });
    return null;
  });
  shell.bus.handle('clips_export_finish', ({ id, meta }) => {
    const session = sessions.get(String(id))!;
    Object.assign(session, { end: 'finished', meta: JSON.parse(String(meta)) });
    return '/clips/' + session.name;
  });
  shell.bus.handle('clips_export_abort', ({ id }) => {
    sessions.get(String(id))!.end = 'aborted';
    return null;
  });
}

beforeEach(() => {
  shell = createFakeShell();
  setShellForTests(shell);
  fakeHost();
  events = 0;
  window.addEventListener('tolvo:recording-file', countEvent);
  errors = vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  window.removeEventListener('tolvo:recording-file', countEvent);
  setShellForTests(undefined);
  vi.restoreAllMocks();
});

const file = (name: string, size = 10, lastModified = 1_700_000_000_000) =>
  new File([new Uint8Array(size).map((_, i) => i % 251)], name, { lastModified });

const picked = (name: string, token = 'video:1'): PickedVideo => ({
  token,
  name,
  size: 1000,
  mtimeMs: 1_650_000_000_000,
});

const statuses = (queue: ImportQueue) => queue.jobs.map((job) => `${job.name}:${job.status}`);
const sessionNames = () => [...sessions.values()].map((session) => session.name);
const settled = (queue: ImportQueue) =>
  vi.waitFor(() =>
    expect(queue.jobs.every((job) => job.status === 'done' || job.status === 'failed')).toBe(true),
  );

// A media library whose conversions are set up as `plan` says and run until the test lets them finish.
function fakeMedia(plan: Partial<PreparedConversion> = {}, finishing = Promise.resolve()) {
  const disposed: string[] = [];
  const media: MediaLibrary = {
    open: (source) => ({ dispose: () => disposed.push(source.name) }),
    prepare: async (_input, writer: ClipWriter) => {
      const conversion: PreparedConversion = {
        isValid: true,
        utilizedTracks: [{ type: 'video' }, { type: 'audio' }],
        discardedTracks: [],
        execute: async () => {
          await conversion.onProgress?.(0.25, 1);
          await finishing;
          await writer.write(new Uint8Array([1, 2, 3]), 0);
          await conversion.onProgress?.(1, 4);
        },
        ...plan,
      };
      return conversion;
    },
  };
  return { media, disposed };
}

describe('the runner', () => {
  it('runs dropped files in drop order, one at a time, with ids from 1', async () => {
    const conversionHeld = deferred<void>();
    const queue = createImportQueue(fakeMedia({}, conversionHeld.promise).media);
    queue.enqueue([file('x.mkv'), file('a.mp4'), file('b.mp4')]);
    expect(queue.jobs.map((job) => job.id)).toEqual([1, 2, 3]);
    await vi.waitFor(() => expect(queue.jobs[0].progress).toBe(0.25));
    expect(statuses(queue)).toEqual(['x.mkv:converting', 'a.mp4:waiting', 'b.mp4:waiting']);
    expect(sessionNames()).toEqual(['x.mp4']);

    conversionHeld.resolve();
    await settled(queue);
    expect(statuses(queue)).toEqual(['x.mkv:done', 'a.mp4:done', 'b.mp4:done']);
    expect(sessionNames()).toEqual(['x.mp4', 'a.mp4', 'b.mp4']);
    expect(queue.jobs.map((job) => job.progress)).toEqual([1, 1, 1]);
    expect(events).toBe(3);
  });

  it('appends jobs queued while it runs and leaves names it cannot import out', async () => {
    const copyHeld = deferred<void>();
    shell.bus.handle('clips_import_copy', () => copyHeld.promise.then(() => '/clips/a.mov'));
    const queue = createImportQueue(fakeMedia().media);
    queue.enqueue([picked('a.mov'), file('notes.txt'), file('README')]);
    queue.enqueue([file('b.mp4')]);
    expect(statuses(queue)).toEqual(['a.mov:copying', 'b.mp4:waiting']);
    copyHeld.resolve();
    await settled(queue);
    expect(statuses(queue)).toEqual(['a.mov:done', 'b.mp4:done']);
  });

  it('clears only finished jobs, and a later job keeps counting ids', async () => {
    const copyHeld = deferred<void>();
    shell.bus.handle('clips_import_copy', ({ token }) =>
      token === 'video:2' ? copyHeld.promise.then(() => '/clips/b.mov') : '/clips/a.mov',
    );
    shell.bus.handle('clips_import_begin', () => {
      throw new Error('not a video');
    });
    const queue = createImportQueue(fakeMedia().media);
    queue.enqueue([picked('a.mov', 'video:1'), file('bad.mp4'), picked('b.mov', 'video:2'), file('c.mp4')]);
    await vi.waitFor(() => expect(statuses(queue)[2]).toBe('b.mov:copying'));
    queue.clearFinished();
    expect(statuses(queue)).toEqual(['b.mov:copying', 'c.mp4:waiting']);
    queue.enqueue([picked('d.mov', 'video:3')]);
    expect(queue.jobs.map((job) => job.id)).toEqual([3, 4, 5]);
    copyHeld.resolve();
    await settled(queue);
  });
});

describe('a dropped file to copy', () => {
  it('goes in 8 MiB slices with their offsets, reports each step and finishes with the import sidecar', async () => {
    const size = copySliceBytes + 5;
    const dropped = file('holiday.MP4', size, 1_690_000_000_000);
    const queue = createImportQueue();
    const progressAtWrites: (number | null)[] = [];
    const write = shell.bus.handlers.get('clips_export_write')!;
    shell.bus.handle('clips_export_write', (args, call) => {
      progressAtWrites.push(queue.jobs[0].progress);
      return write(args, call);
    });
    queue.enqueue([dropped]);
    expect(queue.jobs[0]).toMatchObject({ status: 'copying', progress: 0, size });
    await settled(queue);

    const session = sessions.get('import-1')!;
    expect(session.name).toBe('holiday.MP4');
    expect(session.writes.map((w) => [w.position, w.bytes.byteLength])).toEqual([
      [0, copySliceBytes],
      [copySliceBytes, 5],
    ]);
    const sent = new Uint8Array(size);
    for (const w of session.writes) sent.set(w.bytes, w.position);
    const original = new Uint8Array(await dropped.arrayBuffer());
    expect(sent.findIndex((byte, i) => byte !== original[i])).toBe(-1);
    expect(progressAtWrites).toEqual([0, copySliceBytes / size]);
    expect(session.end).toBe('finished');
    expect(session.meta).toEqual({ v: 1, kind: 'import', source: 'holiday.MP4', takenAt: 1_690_000_000_000 });
    expect(queue.jobs[0]).toMatchObject({ status: 'done', progress: 1 });
    expect(events).toBe(1);
  });

  it('aborts the session when a slice fails, fails the job and starts the next', async () => {
    const write = shell.bus.handlers.get('clips_export_write')!;
    shell.bus.handle('clips_export_write', (args, call) => {
      if (call.headers!['x-position'] === String(copySliceBytes)) throw new Error('disk full');
      return write(args, call);
    });
    const queue = createImportQueue();
    queue.enqueue([file('big.mp4', copySliceBytes + 1), file('next.mp4')]);
    await settled(queue);
    expect(queue.jobs.map(({ status, failure }) => ({ status, failure }))).toEqual([
      { status: 'failed', failure: 'failed' },
      { status: 'done', failure: undefined },
    ]);
    expect(sessions.get('import-1')!.end).toBe('aborted');
    expect(sessions.get('import-2')!.end).toBe('finished');
    expect(errors).toHaveBeenCalledWith('Failed to import big.mp4', new Error('disk full'));
    expect(events).toBe(1);
  });
});

describe('a picked file to copy', () => {
  it('shows the copy without progress while the host copies it, then done, with the picked file as source', async () => {
    const copyHeld = deferred<void>();
    shell.bus.handle('clips_import_copy', () => copyHeld.promise.then(() => '/clips/trip.mov'));
    const queue = createImportQueue();
    queue.enqueue([picked('trip.MOV', 'video:4')]);
    expect(queue.jobs[0]).toMatchObject({ status: 'copying', progress: null });
    copyHeld.resolve();
    await settled(queue);
    expect(queue.jobs[0]).toMatchObject({ status: 'done', progress: 1 });
    const copy = shell.bus.calls.find((call) => call.command === 'clips_import_copy')!;
    expect(copy.args.token).toBe('video:4');
    expect(JSON.parse(String(copy.args.meta))).toEqual({
      v: 1,
      kind: 'import',
      source: 'trip.MOV',
      takenAt: 1_650_000_000_000,
    });
    expect(events).toBe(1);
  });
});

describe('bad input', () => {
  // A dropped file that went away or cannot be read after the drop.
  class UnreadableFile extends File {
    slice(): Blob {
      return { arrayBuffer: () => Promise.reject(new DOMException('gone', 'NotReadableError')) } as Blob;
    }
  }

  it.each([
    ['a dropped file that cannot be read', () => new UnreadableFile([new Uint8Array(4)], 'gone.mp4'), 'gone'],
    ['a picked token already used', () => picked('used.mov', 'video:9'), 'unknown file'],
    ['a host refusal', () => file('odd.mov'), 'not a video'],
  ])('%s fails its job and the next one starts', async (_, source, message) => {
    shell.bus.handle('clips_import_copy', ({ token }) => {
      if (token === 'video:9') throw new Error('unknown file');
      return '/clips/fine.mov';
    });
    const begin = shell.bus.handlers.get('clips_import_begin')!;
    shell.bus.handle('clips_import_begin', (args, call) => {
      if (args.name === 'odd.mov') throw new Error('not a video');
      return begin(args, call);
    });
    const queue = createImportQueue();
    const first = source();
    queue.enqueue([first, picked('fine.mov', 'video:1')]);
    await settled(queue);
    expect(statuses(queue)).toEqual([`${first.name}:failed`, 'fine.mov:done']);
    expect(queue.jobs[0].failure).toBe('failed');
    expect(errors.mock.calls[0][0]).toBe('Failed to import ' + first.name);
    expect(String(errors.mock.calls[0][1])).toContain(message);
    expect([...sessions.values()].every((session) => session.end !== 'finished')).toBe(true);
    expect(events).toBe(1);
  });
});

describe('a conversion', () => {
  it('streams the converted file into a session named like the source and reports the conversion progress', async () => {
    const conversionHeld = deferred<void>();
    const { media, disposed } = fakeMedia({}, conversionHeld.promise);
    const queue = createImportQueue(media);
    queue.enqueue([picked('trip.final.webm', 'video:2')]);
    expect(queue.jobs[0]).toMatchObject({ status: 'converting', progress: 0 });
    await vi.waitFor(() => expect(queue.jobs[0].progress).toBe(0.25));
    conversionHeld.resolve();
    await settled(queue);
    expect(queue.jobs[0]).toMatchObject({ status: 'done', progress: 1 });
    const session = sessions.get('import-1')!;
    expect(session.name).toBe('trip.final.mp4');
    expect(session.writes.map((w) => [...w.bytes])).toEqual([[1, 2, 3]]);
    expect(session.meta).toEqual({
      v: 1,
      kind: 'import',
      source: 'trip.final.webm',
      takenAt: 1_650_000_000_000,
    });
    expect(disposed).toEqual(['trip.final.webm']);
    expect(events).toBe(1);
  });

  it.each<[string, Partial<PreparedConversion>, 'convert' | 'failed', string]>([
    ['is not valid', { isValid: false, utilizedTracks: [] }, 'convert', 'no usable video'],
    ['has no video track', { utilizedTracks: [{ type: 'audio' }] }, 'convert', 'no usable video'],
    [
      'would leave the sound out',
      {
        utilizedTracks: [{ type: 'video' }],
        discardedTracks: [{ track: { type: 'audio' }, reason: 'undecodable_source_codec' }],
      },
      'failed',
      'leave out: audio track (undecodable_source_codec)',
    ],
    [
      'fails while it runs',
      {
        execute: async () => {
          throw new Error('decoder crashed');
        },
      },
      'failed',
      'decoder crashed',
    ],
  ])('that %s fails, aborts its session and disposes the input', async (_, plan, failure, message) => {
    const { media, disposed } = fakeMedia(plan);
    const queue = createImportQueue(media);
    queue.enqueue([file('clip.mkv'), file('next.mp4')]);
    await settled(queue);
    expect(queue.jobs[0]).toMatchObject({ status: 'failed', failure });
    expect(String(errors.mock.calls[0][1])).toContain(message);
    expect(sessions.get('import-1')!.end).toBe('aborted');
    expect(disposed).toEqual(['clip.mkv']);
    expect(statuses(queue)[1]).toBe('next.mp4:done');
  });

  it('keeps subtitles it cannot carry out of the reckoning', async () => {
    const { media } = fakeMedia({
      discardedTracks: [{ track: { type: 'subtitle' }, reason: 'max_track_count_of_type_reached' }],
    });
    const queue = createImportQueue(media);
    queue.enqueue([file('film.mkv')]);
    await settled(queue);
    expect(queue.jobs[0].status).toBe('done');
  });

  it('disposes the input when the host refuses the session', async () => {
    shell.bus.handle('clips_import_begin', () => {
      throw new Error('no clips folder open');
    });
    const { media, disposed } = fakeMedia();
    const queue = createImportQueue(media);
    queue.enqueue([file('clip.webm')]);
    await settled(queue);
    expect(queue.jobs[0]).toMatchObject({ status: 'failed', failure: 'failed' });
    expect(disposed).toEqual(['clip.webm']);
  });
});

describe('files that are no clips', () => {
  it.each([
    ['not a clip: empty file', 'empty'],
    ['not a clip: no video', 'noVideo'],
    ['not a clip: picture too large', 'tooLarge'],
    ['not a clip: damaged data', 'damaged'],
    ['No such file or directory', 'failed'],
  ])('a copy the host refuses with "%s" fails with that reason', async (refusal, failure) => {
    shell.bus.handle('clips_import_copy', () => {
      throw refusal;
    });
    const queue = createImportQueue();
    queue.enqueue([picked('empty.mp4')]);
    await settled(queue);
    expect(queue.jobs[0]).toMatchObject({ status: 'failed', failure });
  });
});
