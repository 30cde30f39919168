// Opening a clip for editing over a fake host and a stand-in for the media library's reader.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell, type FakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { newEditDocument } from './editDocument';
import { decodeMusic, decodeTracks } from './editRenderer';
import { clipEntry } from './libraryFixtures';
import { refusalOf } from './clipRefusal';
import { HostCommandError } from './clipsBridge';
import { openClipForEditing } from './openEditor';

const probe = vi.hoisted(() => ({
  video: true as boolean,
  duration: 60,
  /** Where the video's packets end, when not where its index says. */
  readableEnd: undefined as number | undefined,
  audioTracks: 2,
  /** The picture's size in the video's header. */
  coded: [1280, 720] as [number, number],
  /** What reading the file's header fails with, when it does. */
  failure: null as Error | null,
}));

vi.mock('mediabunny', async (original) => ({
  ...(await original<typeof import('mediabunny')>()),
  Input: class {
    getPrimaryVideoTrack = async () => {
      if (probe.failure) throw probe.failure;
      return probe.video
        ? {
            displayWidth: 1280,
            displayHeight: 720,
            codedWidth: probe.coded[0],
            codedHeight: probe.coded[1],
            computeDuration: async () => probe.readableEnd ?? probe.duration,
            getDurationFromMetadata: async () => probe.duration,
          }
        : null;
    };
    computeDuration = async () => probe.duration;
    getAudioTracks = async () => Array.from({ length: probe.audioTracks }, () => ({}));
    dispose() {}
  },
}));
vi.mock('./editRenderer', async (original) => ({
  ...(await original<typeof import('./editRenderer')>()),
  decodeTracks: vi.fn(),
  decodeMusic: vi.fn(),
}));

const clip = clipEntry('clip.mp4', { meta: { audioTracks: ['mic', 'desktop'] } });
const source = { size: clip.size, mtimeMs: clip.mtimeMs, duration: 60, width: 1280, height: 720 };
const context = {} as BaseAudioContext;
let shell: FakeShell;
let stored: string | null;

beforeEach(() => {
  probe.video = true;
  probe.readableEnd = undefined;
  probe.coded = [1280, 720];
  probe.failure = null;
  stored = null;
  shell = createFakeShell();
  setShellForTests(shell);
  shell.bus.handle('clips_read_edit', () => stored);
  vi.mocked(decodeTracks).mockResolvedValue([null, null]);
  vi.mocked(decodeMusic).mockRejectedValue(new Error('unknown token'));
});

afterEach(() => {
  setShellForTests(undefined);
  vi.clearAllMocks();
});

const storedOn = (window: { start: number; end: number }) => {
  const edit = newEditDocument(source, ['mic', 'desktop'], window);
  edit.height = 720;
  return JSON.stringify(edit);
};

describe('openClipForEditing', () => {
  it('makes a new edit with the roles of the clip and decodes its window', async () => {
    const { document } = await openClipForEditing(clip, undefined, context);
    expect(document.source).toEqual(source);
    expect(document.tracks.map((track) => track.role)).toEqual(['mic', 'desktop']);
    expect(document.window).toEqual({ start: 0, end: 60 });
    expect(vi.mocked(decodeTracks).mock.calls[0].slice(0, 3)).toEqual([
      clip.path,
      clip.size,
      document.window,
    ]);
  });

  it.each([
    ['the same window', { start: 20, end: 60 }, { start: 20.4, end: 60 }, 720],
    ['a window more than 0.5 s away', { start: 20, end: 60 }, { start: 20.6, end: 60 }, 0],
    ['no window asked for', { start: 20, end: 60 }, undefined, 720],
  ])('keeps a stored edit made on %s', async (_, storedWindow, asked, height) => {
    stored = storedOn(storedWindow);
    const { document } = await openClipForEditing(clip, asked, context);
    expect(document.height).toBe(height);
    if (height === 0) expect(document.window).toEqual(asked);
  });

  it.each([
    ['unparsable text', '{"v":1,'],
    ['a stored edit of another shape', '[1, 2]'],
  ])('starts afresh from %s', async (_, text) => {
    stored = text;
    const { document } = await openClipForEditing(clip, undefined, context);
    expect(document.height).toBe(0);
    expect(document.segments).toHaveLength(1);
  });

  it('starts afresh when the stored edit cannot be read', async () => {
    shell.bus.handle('clips_read_edit', () => {
      throw new Error('denied');
    });
    const { document } = await openClipForEditing(clip, undefined, context);
    expect(document.segments).toHaveLength(1);
  });

  it('keeps music whose token is unknown in the edit, without sound', async () => {
    const edit = JSON.parse(storedOn({ start: 0, end: 60 }));
    edit.extra = [
      { id: 'm1', token: 'import:gone', name: 'song.mp3', size: 10, offset: 0, trimStart: 0, gain: 1 },
      { id: 'm2', token: 'import:known', name: 'beat.mp3', size: 20, offset: 0, trimStart: 0, gain: 1 },
    ];
    stored = JSON.stringify(edit);
    const known = { duration: 5 } as AudioBuffer;
    vi.mocked(decodeMusic).mockImplementation(async (token) => {
      if (token === 'import:known') return known;
      throw new Error('unknown token');
    });
    const { document, audio } = await openClipForEditing(clip, undefined, context);
    expect(document.extra.map((music) => music.id)).toEqual(['m1', 'm2']);
    expect([...audio.extra]).toEqual([['import:known', known]]);
  });

  it.each([
    ['a whole clip', {}, undefined, false],
    ['a clip the host found cut short', { damaged: true }, undefined, true],
    ['a clip whose packets end before its index says', {}, 0, true],
    ['a clip read to a frame short of its index', {}, 59.97, false],
  ])('tells whether %s can be read to its end', async (_, entry, readableEnd, damaged) => {
    probe.readableEnd = readableEnd;
    const opened = await openClipForEditing({ ...clip, ...entry }, undefined, context);
    expect(opened.damaged).toBe(damaged);
  });

  it.each([
    ['an empty file', () => (clip.size = 0), 'empty'],
    ['a file without video', () => (probe.video = false), 'noVideo'],
    ['a picture of 32000 × 32000', () => (probe.coded = [32000, 32000]), 'tooLarge'],
    ['a picture of 8192 × 8192', () => (probe.coded = [8192, 8192]), 'tooLarge'],
    ['a file whose boxes cannot be read', () => (probe.failure = new Error('unrecognisable format')), 'damaged'],
  ])('names what keeps %s from opening', async (_, plant, reason) => {
    const size = clip.size;
    plant();
    const failure = await openClipForEditing(clip, undefined, context).catch((error: unknown) => error);
    clip.size = size;
    expect(refusalOf(failure)).toBe(reason);
  });

  it('keeps the host\'s own failure as it is', async () => {
    probe.failure = new HostCommandError('no clips folder open');
    const failure = await openClipForEditing(clip, undefined, context).catch((error: unknown) => error);
    expect(failure).toBe(probe.failure);
    expect(refusalOf(failure)).toBeNull();
  });
});
