// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { ClipEntry } from './clipsBridge';
import type { EditDocument } from './editDocument';
import { segment, testEdit } from './editFixtures';
import type { EditAudio } from './editRenderer';
import { FakeAudioContext } from './fakeAudioContext';

// A media library that records what the exporter asks of it and hands on what a test lets through.
const lab = vi.hoisted(() => {
  const state = {
    videoEncodes: true,
    audioAnswers: [] as boolean[],
    hasVideoTrack: true,
    sourceSize: { width: 1280, height: 720 },
    /** Whether the decoder gives a picture for frame i. */
    gives: (_i: number) => true,
    /** Whether the encoder hands frame i on to the file. */
    passes: (_i: number) => true,
    audioPasses: true,
    addFails: undefined as Error | undefined,
    writeFailure: undefined as Error | undefined,
    log: [] as string[],
    videoConfig: undefined as any,
    audioConfig: undefined as any,
    trackMeta: undefined as unknown,
    format: undefined as unknown,
    target: undefined as unknown,
    requested: [] as number[],
    frames: [] as [number, number][],
    /** What each encoded frame showed: the decoded picture's index, or "drawn" for the output canvas. */
    pictures: [] as (number | 'drawn')[],
    /** The visible pixels of decoded pictures, when they differ from their shown size. */
    codedSize: undefined as { width: number; height: number } | undefined,
    canEncodeVideo: undefined as unknown,
    /** Where the clip's packets end, and where its index says they do. */
    readableEnd: 10,
    indexedEnd: 10,
    /** What the host's listing says of the clip. */
    hostDamaged: false,
  };
  return state;
});

vi.mock('mediabunny', () => {
  class Output {
    state = 'pending';
    constructor(options: { format: unknown; target: unknown }) {
      lab.format = options.format;
      lab.target = options.target;
    }
    addVideoTrack(_source: unknown, meta: unknown) {
      lab.trackMeta = meta;
    }
    addAudioTrack() {
      lab.log.push('audio track');
    }
    async start() {
      this.state = 'started';
    }
    async finalize() {
      this.state = 'finalized';
      lab.log.push('finalize');
    }
    async cancel() {
      lab.log.push('cancel');
      throw new Error('cancel fails too');
    }
  }
  class VideoSample {
    rotation = 0;
    picture: number | 'drawn' = 'drawn';
    timestamp: number;
    duration: number;
    constructor(_canvas: unknown, init: { timestamp: number; duration: number }) {
      this.timestamp = init.timestamp;
      this.duration = init.duration;
    }
    get codedWidth() {
      return (lab.codedSize ?? lab.sourceSize).width;
    }
    get codedHeight() {
      return (lab.codedSize ?? lab.sourceSize).height;
    }
    get displayWidth() {
      return lab.sourceSize.width;
    }
    get displayHeight() {
      return lab.sourceSize.height;
    }
    clone() {
      return Object.assign(new VideoSample(null, this), { picture: this.picture });
    }
    setTimestamp(timestamp: number) {
      this.timestamp = timestamp;
    }
    setDuration(duration: number) {
      this.duration = duration;
    }
    toVideoFrame = () => ({ close() {} });
    close() {}
  }
  class VideoSampleSource {
    constructor(readonly config: any) {
      lab.videoConfig = config;
    }
    async add({ timestamp, duration, picture }: VideoSample) {
      if (lab.addFails) throw lab.addFails;
      const i = lab.frames.push([timestamp, duration]) - 1;
      lab.pictures.push(picture);
      if (lab.passes(i)) this.config.onEncodedPacket({ timestamp, duration });
    }
    close() {}
  }
  class AudioBufferSource {
    constructor(readonly config: any) {
      lab.audioConfig = config;
    }
    // The sound is handed on in AAC frames of 1024 samples, after one frame of encoder priming.
    async add(buffer: AudioBuffer) {
      if (!lab.audioPasses) return;
      const frames = Math.ceil((buffer.duration * 48000) / 1024);
      for (let i = 0; i <= frames; i++)
        this.config.onEncodedPacket({ timestamp: ((i - 1) * 1024) / 48000, duration: 1024 / 48000 });
    }
    close() {}
  }
  class Input {
    async getPrimaryVideoTrack() {
      return lab.hasVideoTrack
        ? {
            displayWidth: lab.sourceSize.width,
            displayHeight: lab.sourceSize.height,
            computeDuration: async () => lab.readableEnd,
            getDurationFromMetadata: async () => lab.indexedEnd,
            getColorSpace: async () => ({}),
          }
        : null;
    }
    dispose() {
      lab.log.push('dispose');
    }
  }
  // A decoded picture keeps the time it was decoded for, which the exporter must replace.
  const sample = (i: number, t: number) =>
    Object.assign(new VideoSample(null, { timestamp: t, duration: 1 / 30 }), { picture: i });
  class VideoSampleSink {
    async *samplesAtTimestamps(times: number[]) {
      for (const [i, t] of times.entries()) {
        lab.requested.push(t);
        yield lab.gives(i) ? sample(i, t) : null;
      }
    }
  }
  return {
    ALL_FORMATS: [],
    AudioBufferSink: class {},
    AudioBufferSource,
    Input,
    Mp4OutputFormat: class {
      constructor(readonly options: unknown) {}
    },
    Output,
    StreamTarget: class {
      constructor(
        readonly writable: unknown,
        readonly options: unknown,
      ) {}
    },
    VideoSample,
    VideoSampleSink,
    VideoSampleSource,
    canEncodeVideo: vi.fn(async (_codec: string, options: unknown) => {
      lab.canEncodeVideo = options;
      return lab.videoEncodes;
    }),
    canEncodeAudio: vi.fn(async () => lab.audioAnswers.shift() ?? true),
  };
});

const writer = vi.hoisted(() => ({
  writable: 'the stream',
  failed: () => lab.writeFailure,
  finish: vi.fn(async (_meta: unknown, _replace?: string) => '/clips/edit-1-1.mp4'),
  abort: vi.fn(async () => {
    lab.log.push('abort');
    throw new Error('abort fails too');
  }),
}));

vi.mock('./clipsBridge', () => ({
  clips: { exportBegin: vi.fn(async () => writer) },
  clipSource: () => 'source',
}));
vi.mock('./mediaCompat', () => ({
  installMediaCompat: () => {},
  avcEncoderCodec: async (width: number, height: number) => `avc1.42e0:${width}x${height}`,
  ensureAacEncoder: vi.fn(async () => {}),
}));
vi.mock('./drawFrame', () => ({ drawVideoFrame: vi.fn(async () => {}) }));
vi.mock('./editRenderer', async (original) => ({
  ...(await original<typeof import('./editRenderer')>()),
  drawEditFrame: vi.fn(),
}));

const { canEncodeAudio } = await import('mediabunny');
const { clips } = await import('./clipsBridge');
const { ensureAacEncoder } = await import('./mediaCompat');
const { drawVideoFrame } = await import('./drawFrame');
const { drawEditFrame } = await import('./editRenderer');
const { ExportError, exportEdit } = await import('./exportEdit');

// The offline mix: as long as the edit, on a context that records nothing anyone reads.
class FakeOffline extends FakeAudioContext {
  constructor(readonly options: { length: number; sampleRate: number }) {
    super();
  }
  startRendering = async () => ({ duration: this.options.length / this.options.sampleRate });
}

beforeEach(() => {
  Object.assign(lab, {
    videoEncodes: true,
    audioAnswers: [],
    hasVideoTrack: true,
    sourceSize: { width: 1280, height: 720 },
    readableEnd: 10,
    indexedEnd: 10,
    hostDamaged: false,
    gives: () => true,
    passes: () => true,
    audioPasses: true,
    addFails: undefined,
    writeFailure: undefined,
    log: [],
    requested: [],
    frames: [],
    pictures: [],
    codedSize: undefined,
    audioConfig: undefined,
  });
  vi.clearAllMocks();
  vi.stubGlobal('OfflineAudioContext', FakeOffline);
  vi.stubGlobal(
    'OffscreenCanvas',
    class {
      constructor(
        readonly width: number,
        readonly height: number,
      ) {}
      getContext() {
        return {};
      }
    },
  );
});

const speed = (start: number, end: number, speed: number) => segment(start, end, { speed });
const edit = (more: Partial<EditDocument> = {}) => testEdit({ segments: [segment(0, 2)], ...more });

const clip: ClipEntry = {
  name: 'bodycam-clip-1.mp4',
  path: '/clips/bodycam-clip-1.mp4',
  size: 1000,
  mtimeMs: 0,
  kind: 'clip',
  meta: { v: 1, kind: 'clip', markers: [{ t: 12.3456 }, { t: 5 }, { t: 'late' }, null] },
  hasEdit: false,
};

const sound: EditAudio = { tracks: [{ duration: 60 } as AudioBuffer], extra: new Map() };
const silent: EditAudio = { tracks: [null], extra: new Map() };

const failure = (run: Promise<unknown>) =>
  run.then(
    () => expect.unreachable('the export succeeded'),
    (error: unknown) => {
      expect(error).toBeInstanceOf(ExportError);
      return error as InstanceType<typeof ExportError>;
    },
  );

describe('exportEdit', () => {
  it.each([
    [1280, 720, 3_000_000],
    [1920, 1080, 5_598_720],
    [3840, 2160, 20_000_000],
  ])('encodes %i × %i at %i bit/s, a key frame every 2 s, at 30 fps', async (width, height, bitrate) => {
    lab.sourceSize = { width, height };
    const source = { size: 1000, mtimeMs: 0, duration: 60, width, height };
    await exportEdit(clip, edit({ source }), silent, { replace: false });
    const codec = `avc1.42e0:${width}x${height}`;
    expect(lab.canEncodeVideo).toEqual({ width, height, bitrate, fullCodecString: codec });
    expect(lab.videoConfig).toMatchObject({
      codec: 'avc',
      fullCodecString: codec,
      bitrate,
      keyFrameInterval: 2,
    });
    expect(lab.trackMeta).toEqual({ frameRate: 30 });
  });

  it('writes a 10 s edit at any speeds as 300 frames of 1/30 s to an MP4 stream in 4 MiB chunks', async () => {
    const progress: number[] = [];
    // 2 s at double speed, 6 s at half speed, 2 s as they are.
    const segments = [speed(0, 4, 2), speed(10, 13, 0.5), segment(20, 22)];
    const path = await exportEdit(clip, edit({ segments }), sound, {
      replace: false,
      onProgress: (fraction) => progress.push(fraction),
    });
    expect(path).toBe('/clips/edit-1-1.mp4');
    expect(lab.frames).toHaveLength(300);
    expect(lab.frames[299][0]).toBeCloseTo(299 / 30, 12);
    expect(lab.frames.every(([t, d], i) => t === i / 30 && d === 1 / 30)).toBe(true);
    expect([lab.requested[1], lab.requested[60], lab.requested[62], lab.requested[240]]).toEqual([
      2 / 30,
      10,
      10 + 1 / 30,
      20,
    ]);
    expect(progress).toHaveLength(61);
    expect(progress.slice(0, 2)).toEqual([5 / 300, 10 / 300]);
    expect(progress.slice(-2)).toEqual([1, 1]);
    expect(lab.format).toMatchObject({ options: { fastStart: false } });
    expect(lab.target).toMatchObject({
      writable: 'the stream',
      options: { chunked: true, chunkSize: 4 * 1024 * 1024 },
    });
    expect(lab.audioConfig).toMatchObject({ codec: 'aac', bitrate: 160_000 });
  });

  it('draws the picture before again when the decoder gives none for a time', async () => {
    // Frame 0 has nothing before it and stays black; frame 3 repeats frame 2.
    lab.gives = (i) => i !== 0 && i !== 3;
    const crop = { x: 0, y: 0, w: 0.5, h: 0.5 };
    await exportEdit(clip, edit({ segments: [segment(0, 0.2)], crop }), silent, { replace: false });
    expect(lab.frames).toHaveLength(6);
    expect(lab.pictures).toEqual(Array(6).fill('drawn'));
    expect(vi.mocked(drawVideoFrame)).toHaveBeenCalledTimes(4);
    expect(vi.mocked(drawEditFrame).mock.calls.map((call) => call[4])).toEqual(
      [1, 2, 3, 4, 5].map((i) => i / 30),
    );
  });

  it('encodes frames nothing is drawn on as decoded, under their output times', async () => {
    // A box over source times 0.1 to 0.2 is drawn on frames 3 to 6; frame 1 repeats frame 0.
    lab.gives = (i) => i !== 1;
    const box = {
      id: 'c1',
      kind: 'box' as const,
      start: 0.1,
      end: 0.2,
      keys: [{ t: 0.1, x: 0, y: 0, w: 0.5, h: 0.5 }],
    };
    await exportEdit(clip, edit({ segments: [segment(0, 0.3)], censor: [box] }), silent, { replace: false });
    expect(lab.pictures).toEqual([0, 0, 2, 'drawn', 'drawn', 'drawn', 'drawn', 7, 8]);
    expect(lab.frames.every(([t, d], i) => t === i / 30 && d === 1 / 30)).toBe(true);
    expect(vi.mocked(drawVideoFrame)).toHaveBeenCalledTimes(4);
  });

  it.each([
    ['an output of another size', { height: 360 }, undefined],
    ['pictures of non-square pixels', {}, { width: 960, height: 720 }],
  ])('draws every frame of %s', async (_why, more, codedSize) => {
    lab.codedSize = codedSize;
    await exportEdit(clip, edit({ segments: [segment(0, 0.1)], ...more }), silent, { replace: false });
    expect(lab.pictures).toEqual(['drawn', 'drawn', 'drawn']);
  });

  it.each([
    [true, clip.path],
    [false, undefined],
  ])('with replace %s, finishes with the markers on the edited timeline', async (replace, replaced) => {
    await exportEdit(clip, edit({ segments: [segment(10, 20)] }), silent, { replace });
    expect(writer.finish).toHaveBeenCalledWith({ v: 1, kind: 'edit', markers: [{ t: 2.346 }] }, replaced);
  });

  it('exports an edit without sound without an audio track and without loading the AAC encoder', async () => {
    const muted = edit({ tracks: [{ index: 0, role: 'audio', gain: 1, muted: true }] });
    await exportEdit(clip, muted, sound, { replace: false });
    expect(vi.mocked(canEncodeAudio)).not.toHaveBeenCalled();
    expect(vi.mocked(ensureAacEncoder)).not.toHaveBeenCalled();
    expect(lab.audioConfig).toBeUndefined();
    expect(lab.log).not.toContain('audio track');
    expect(writer.finish).toHaveBeenCalled();
  });

  it('loads the AAC encoder when the engine has none, and exports a one-frame edit with its sound', async () => {
    lab.audioAnswers = [false, true];
    await exportEdit(clip, edit({ segments: [segment(0, 0.01)] }), sound, { replace: false });
    expect(vi.mocked(ensureAacEncoder)).toHaveBeenCalledTimes(1);
    expect(lab.frames).toEqual([[0, 1 / 30]]);
    expect(lab.log).toContain('audio track');
  });

  const controller = () => new AbortController();
  it.each([
    {
      why: 'no encoder for the size',
      set: () => (lab.videoEncodes = false),
      code: 'video-codec',
      cleanup: [],
    },
    {
      why: 'no AAC encoder even with the extension',
      set: () => (lab.audioAnswers = [false, false]),
      code: 'audio-codec',
      cleanup: [],
    },
    {
      why: 'a clip without video',
      set: () => (lab.hasVideoTrack = false),
      code: 'failed',
      message: 'no video track',
      cleanup: ['abort', 'dispose'],
    },
    {
      why: 'a clip whose packets end before its index says',
      set: () => (lab.readableEnd = 0),
      code: 'damaged',
      message: 'the clip ends before its index says',
      cleanup: ['abort', 'dispose'],
    },
    {
      why: 'a clip the host found cut short',
      set: () => (lab.hostDamaged = true),
      code: 'damaged',
      message: 'the clip ends before its index says',
      cleanup: ['abort', 'dispose'],
    },
    {
      why: 'a failing encoder',
      set: () => (lab.addFails = new Error('encoder broke')),
      code: 'failed',
      message: 'encoder broke',
      cleanup: ['cancel', 'abort', 'dispose'],
    },
    {
      why: 'a failed write',
      set: () => (lab.writeFailure = new Error('No space left on device')),
      code: 'failed',
      message: 'No space left on device',
      cleanup: ['finalize', 'cancel', 'abort', 'dispose'],
    },
    {
      why: 'a dropped audio track',
      set: () => (lab.audioPasses = false),
      code: 'failed',
      message: 'the audio track ends at 0.000 s, the mix at 2.000 s',
      cleanup: ['finalize', 'cancel', 'abort', 'dispose'],
    },
    {
      why: 'a video track short of a frame',
      set: () => (lab.passes = (i) => i !== 30),
      code: 'failed',
      message: 'the video track holds 59 of 60 frames',
      cleanup: ['finalize', 'cancel', 'abort', 'dispose'],
    },
    {
      why: 'a cancel',
      set: (signal: AbortController) => (lab.passes = (i) => (i === 9 && signal.abort(), true)),
      code: 'cancelled',
      cleanup: ['cancel', 'abort', 'dispose'],
    },
  ])('ends with $code on $why and cleans up', async ({ set, code, message, cleanup }) => {
    const signal = controller();
    set(signal);
    const error = await failure(
      exportEdit({ ...clip, damaged: lab.hostDamaged }, edit(), sound, {
        replace: true,
        signal: signal.signal,
      }),
    );
    expect(error.code).toBe(code);
    expect(error.message).toBe(message ?? code);
    expect(lab.log.filter((entry) => entry !== 'audio track')).toEqual(cleanup);
    expect(vi.mocked(clips.exportBegin)).toHaveBeenCalledTimes(cleanup.length ? 1 : 0);
    expect(writer.finish).not.toHaveBeenCalled();
  });
});
