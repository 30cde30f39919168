// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { yuvToRgba } from './drawFrame';
import { avcLevelFor, decodableCodecString } from './mediaCompat';

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

// A codec of the old engine: no "dequeue" event, a queue the test empties by hand.
function legacyCodec(kind: 'encode' | 'decode') {
  const queueName = kind === 'encode' ? 'encodeQueueSize' : 'decodeQueueSize';
  const made: any[] = [];
  class Legacy {
    static configs: unknown[] = [];
    static isConfigSupported = vi.fn(async (config: unknown) => ({ supported: true, config }));
    state = 'unconfigured';
    [queueName] = 0;
    configured: any;
    constructor(readonly init: { output: (chunk: unknown) => void; error: (error: unknown) => void }) {
      made.push(this);
    }
    configure(config: unknown) {
      this.configured = config;
      this.state = 'configured';
    }
    [kind]() {
      (this as any)[queueName]++;
    }
    async flush() {}
    reset() {}
    close() {
      this.state = 'closed';
    }
  }
  return { Legacy, made, queueName };
}

const events = (target: EventTarget) => {
  const seen: string[] = [];
  target.addEventListener('dequeue', () => seen.push('dequeue'));
  return seen;
};

describe('the legacy layer', () => {
  it('fires "dequeue" when an encoder takes queued frames, with or without output, and asks for Annex B H.264', async () => {
    const { Legacy, made } = legacyCodec('encode');
    vi.stubGlobal('VideoEncoder', Legacy);
    const { installMediaCompat } = await import('./mediaCompat');
    installMediaCompat();
    const Wrapped = (globalThis as any).VideoEncoder;
    expect(Wrapped).not.toBe(Legacy);
    const outputs: unknown[] = [];
    const encoder = new Wrapped({ output: (chunk: unknown) => outputs.push(chunk), error: () => {} });
    const seen = events(encoder);
    encoder.configure({ codec: 'avc1.42e01f', width: 1280, height: 720, avc: { format: 'avc' } });
    expect(made[0].configured).toEqual({
      codec: 'avc1.42e01f',
      width: 1280,
      height: 720,
      avc: { format: 'annexb' },
    });
    encoder.configure({ codec: 'vp8', width: 1280, height: 720 });
    expect(made[0].configured).toEqual({ codec: 'vp8', width: 1280, height: 720 });

    encoder.encode('frame 1');
    encoder.encode('frame 2');
    expect(encoder.encodeQueueSize).toBe(2);
    made[0].encodeQueueSize = 1;
    made[0].init.output('chunk 1');
    expect(outputs).toEqual(['chunk 1']);
    expect(seen).toEqual(['dequeue']);

    // The encoder takes the last frame without an output yet: the watch sees it on a later turn.
    made[0].encodeQueueSize = 0;
    await vi.waitFor(() => expect(seen).toEqual(['dequeue', 'dequeue']));
  });

  it('clears the reserved constraint bits before a decoder sees an H.264 string', async () => {
    const { Legacy, made } = legacyCodec('decode');
    vi.stubGlobal('VideoEncoder', legacyCodec('encode').Legacy);
    vi.stubGlobal('VideoDecoder', Legacy);
    const { installMediaCompat } = await import('./mediaCompat');
    installMediaCompat();
    const Wrapped = (globalThis as any).VideoDecoder;
    await Wrapped.isConfigSupported({ codec: 'avc1.42031f' });
    expect(Legacy.isConfigSupported).toHaveBeenCalledWith({ codec: 'avc1.42001f' });
    new Wrapped({ output: () => {}, error: () => {} }).configure({ codec: 'avc1.42031f', codedWidth: 1280 });
    expect(made[0].configured).toEqual({ codec: 'avc1.42001f', codedWidth: 1280 });
  });

  it('changes nothing where the engine has the event', async () => {
    const { Legacy } = legacyCodec('encode');
    (Legacy.prototype as any).ondequeue = null;
    vi.stubGlobal('VideoEncoder', Legacy);
    const { installMediaCompat } = await import('./mediaCompat');
    installMediaCompat();
    expect((globalThis as any).VideoEncoder).toBe(Legacy);
  });

  it('picks High profile where the engine encodes it, else Constrained Baseline at the level of the size', async () => {
    const { avcEncoderCodec } = await import('./mediaCompat');
    const supported = vi.fn(async ({ codec }: { codec: string }) => ({
      supported: codec.startsWith('avc1.64'),
    }));
    const { Legacy } = legacyCodec('encode');
    (Legacy.prototype as any).ondequeue = null;
    (Legacy as any).isConfigSupported = supported;
    vi.stubGlobal('VideoEncoder', Legacy);
    expect(await avcEncoderCodec(1920, 1080)).toBe('avc1.640028');
    supported.mockImplementation(async () => ({ supported: false }));
    expect(await avcEncoderCodec(1920, 1080)).toBe('avc1.42e028');
    supported.mockImplementation(async () => {
      throw new TypeError('Failed to parse codec string');
    });
    expect(await avcEncoderCodec(1280, 720)).toBe('avc1.42e01f');
  });

  it('asks the older engine only for Constrained Baseline, whatever profile its callers name', async () => {
    const { Legacy, made } = legacyCodec('encode');
    vi.stubGlobal('VideoEncoder', Legacy);
    const { avcEncoderCodec, installMediaCompat } = await import('./mediaCompat');
    installMediaCompat();
    expect(await avcEncoderCodec(1920, 1080)).toBe('avc1.42e028');
    const Wrapped = (globalThis as any).VideoEncoder;
    await Wrapped.isConfigSupported({ codec: 'avc1.640028', width: 1280, height: 720 });
    expect(Legacy.isConfigSupported).toHaveBeenLastCalledWith({
      codec: 'avc1.42e01f',
      width: 1280,
      height: 720,
      avc: { format: 'annexb' },
    });
    const encoder = new Wrapped({ output: () => {}, error: () => {} });
    encoder.configure({ codec: 'avc1.4d0028', width: 1920, height: 1080 });
    expect(made[0].configured.codec).toBe('avc1.42e028');
    encoder.configure({ codec: 'avc1.42001f', width: 1920, height: 1080 });
    expect(made[0].configured.codec).toBe('avc1.42001f');
  });
});

describe('ensureAacEncoder', () => {
  it('tries the WASM encoder again after a load that failed, and loads it only once after one that worked', async () => {
    vi.doMock('mediabunny', () => ({ canEncodeAudio: vi.fn(async () => false) }));
    const registerAacEncoder = vi.fn();
    let loads = 0;
    vi.doMock('@mediabunny/aac-encoder', () => {
      loads++;
      if (loads === 1) throw new Error('chunk load failed');
      return { registerAacEncoder };
    });
    const { ensureAacEncoder } = await import('./mediaCompat');
    await expect(ensureAacEncoder()).rejects.toThrow();
    await ensureAacEncoder();
    await ensureAacEncoder();
    expect(registerAacEncoder).toHaveBeenCalledTimes(1);
    vi.doUnmock('mediabunny');
    vi.doUnmock('@mediabunny/aac-encoder');
  });
});

describe('codec strings', () => {
  it.each([
    [640, 480, 0x1e],
    [1280, 720, 0x1f],
    [1920, 1080, 0x28],
    [2560, 1440, 0x32],
    [3840, 2160, 0x33],
  ])('a frame of %i × %i needs level %i', (width, height, level) => {
    expect(avcLevelFor(width, height)).toBe(level);
  });

  it.each([
    ['avc1.42031f', 'avc1.42001f'],
    ['avc1.42E01F', 'avc1.42e01F'],
    ['avc1.640028', 'avc1.640028'],
    ['vp8', 'vp8'],
    ['mp4a.40.2', 'mp4a.40.2'],
  ])('%s decodes as %s', (codec, cleaned) => {
    expect(decodableCodecString(codec).toLowerCase()).toBe(cleaned.toLowerCase());
  });
});

describe('yuvToRgba', () => {
  // A 2 × 2 frame: black, white, mid grey and a pure red pixel cannot share one chroma sample, so the frame is
  // given two of them side by side (4 × 2) in I420 and the same samples interleaved in NV12.
  const luma = [16, 235, 16, 81, 16, 235, 16, 81];
  const planes = {
    I420: {
      data: [...luma, 128, 90, 128, 240],
      layout: [
        { offset: 0, stride: 4 },
        { offset: 8, stride: 2 },
        { offset: 10, stride: 2 },
      ],
    },
    NV12: {
      data: [...luma, 128, 128, 90, 240],
      layout: [
        { offset: 0, stride: 4 },
        { offset: 8, stride: 4 },
      ],
    },
  };

  it.each(Object.entries(planes))('converts limited-range BT.601 %s', (format, { data, layout }) => {
    const rgba = new Uint8ClampedArray(4 * 2 * 4);
    yuvToRgba(
      {
        width: 4,
        height: 2,
        data: new Uint8Array(data),
        layout,
        format: format as 'I420',
        matrix: 'bt601',
        fullRange: false,
      },
      rgba,
    );
    const pixel = (i: number) => [...rgba.slice(i * 4, i * 4 + 4)];
    expect(pixel(0)).toEqual([0, 0, 0, 255]);
    expect(pixel(1)).toEqual([255, 255, 255, 255]);
    const red = pixel(3);
    expect(red[0]).toBeGreaterThan(240);
    expect(red[1]).toBeLessThan(15);
    expect(red[2]).toBeLessThan(15);
    expect(pixel(4)).toEqual(pixel(0));
  });

  it('gives the last column of an odd-width frame the chroma sample it shares with none, at full range', () => {
    // 3 × 1: the first two pixels share a neutral sample, the third has a red one of its own.
    const rgba = new Uint8ClampedArray(3 * 4);
    yuvToRgba(
      {
        width: 3,
        height: 1,
        data: new Uint8Array([0, 255, 76, 128, 85, 128, 255]),
        layout: [
          { offset: 0, stride: 3 },
          { offset: 3, stride: 2 },
          { offset: 5, stride: 2 },
        ],
        format: 'I420',
        matrix: 'bt601',
        fullRange: true,
      },
      rgba,
    );
    expect([...rgba.slice(0, 8)]).toEqual([0, 0, 0, 255, 255, 255, 255, 255]);
    const red = [...rgba.slice(8)];
    expect(red[0]).toBeGreaterThan(250);
    expect(red[1]).toBeLessThan(5);
    expect(red[2]).toBeLessThan(5);
    expect(red[3]).toBe(255);
  });
});
