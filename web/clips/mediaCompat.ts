// What the media library needs of WebCodecs that older engines lack, installed before the library is first used.
// The desktop web view (Chromium 102) has no codec "dequeue" event, encodes H.264 only in Constrained Baseline
// through OpenH264, refuses the codec strings of that encoder's own files, has no AAC encoder, and draws decoded
// frames on a 2D canvas slowly. Engines that have the event need none of this, and there the layer changes nothing.
import { canEncodeAudio } from 'mediabunny';

type CodecClass = 'VideoEncoder' | 'VideoDecoder' | 'AudioEncoder' | 'AudioDecoder';
const codecClasses: CodecClass[] = ['VideoEncoder', 'VideoDecoder', 'AudioEncoder', 'AudioDecoder'];

/** Whether this engine lacks the codec "dequeue" event, which marks the whole set of gaps above. */
export function isLegacyWebCodecs(): boolean {
  return typeof VideoEncoder !== 'undefined' && !('ondequeue' in VideoEncoder.prototype);
}

// The level byte of an H.264 codec string for a frame size: the smallest level whose frame-size limit, in
// 16 × 16 macroblocks, holds the frame (each of these also holds 30 frames a second of its largest frame).
const avcLevels: [maxMacroblocks: number, level: number][] = [
  [1620, 0x1e],
  [3600, 0x1f],
  [5120, 0x20],
  [8192, 0x28],
  [8704, 0x2a],
  [22080, 0x32],
  [36864, 0x33],
];

export function avcLevelFor(width: number, height: number): number {
  const macroblocks = Math.ceil(width / 16) * Math.ceil(height / 16);
  return (avcLevels.find(([limit]) => macroblocks <= limit) ?? avcLevels[avcLevels.length - 1])[1];
}

const hex = (byte: number) => byte.toString(16).padStart(2, '0');

/** The H.264 encoder string for a size: High profile where the engine encodes it, else Constrained Baseline. */
export async function avcEncoderCodec(width: number, height: number): Promise<string> {
  // The older engine has only Constrained Baseline; once the layer is in, its answer for High would be the layer's.
  if (isLegacyWebCodecs()) return baselineCodec(width, height);
  const high = `avc1.6400${hex(avcLevelFor(width, height))}`;
  try {
    if ((await VideoEncoder.isConfigSupported({ codec: high, width, height })).supported) return high;
  } catch {
    // An engine that throws on the string does not encode it either.
  }
  return baselineCodec(width, height);
}

const baselineCodec = (width: number, height: number) => `avc1.42e0${hex(avcLevelFor(width, height))}`;

/**
 * Clears the two reserved bits of an H.264 codec string's constraint byte: OpenH264 sets them in its files
 * ("avc1.42031f"), and Chromium 102 refuses such strings. Other codec strings pass unchanged.
 */
export function decodableCodecString(codec: string): string {
  const match = /^(avc[13])\.([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(codec);
  if (!match) return codec;
  const constraints = parseInt(match[3], 16) & 0xfc;
  return `${match[1]}.${match[2]}${hex(constraints)}${match[4]}`;
}

interface EncoderConfig {
  codec: string;
  width: number;
  height: number;
  avc?: { format?: string };
}

// This engine encodes no H.264 profile but Constrained Baseline, so a request for another one (the media
// library's own conversions ask for High) gets the Constrained Baseline string of the frame size.
// Annex B output keeps the parameter sets the encoder renews at key frames inside those frames; in
// length-prefixed output this engine drops them and the file stops decoding at the first renewed key frame.
function legacyAvcConfig<T extends EncoderConfig>(config: T): T {
  const match = /^avc[13]\.([0-9a-f]{2})/i.exec(config.codec);
  if (!match) return config;
  const codec = match[1] === '42' ? config.codec : baselineCodec(config.width, config.height);
  return { ...config, codec, avc: { format: 'annexb' } };
}

function decoderConfig<T extends { codec: string }>(config: T): T {
  return { ...config, codec: decodableCodecString(config.codec) };
}

interface NativeCodec {
  readonly state: string;
  configure(config: unknown): void;
  flush(): Promise<void>;
  reset(): void;
  close(): void;
}

// A codec that fires "dequeue" whenever its queue has shrunk. The engine gives no signal for it, so the queue is
// looked at after every output and, while work is queued, on every task turn.
function withDequeueEvent(name: CodecClass, Native: any, adjust: (config: any) => any, queueName: string) {
  const work = name.endsWith('Encoder') ? 'encode' : 'decode';
  const Wrapped = class extends EventTarget {
    private readonly inner: NativeCodec & Record<string, any>;
    private seenQueue = 0;
    private watching = false;

    constructor(init: { output: (...args: unknown[]) => void; error: (error: unknown) => void }) {
      super();
      this.inner = new Native({
        output: (...args: unknown[]) => {
          init.output(...args);
          this.check();
        },
        error: init.error,
      });
    }

    static isConfigSupported(config: any) {
      return Native.isConfigSupported(adjust(config));
    }

    get state() {
      return this.inner.state;
    }

    get [queueName]() {
      return this.inner[queueName];
    }

    configure(config: unknown) {
      this.inner.configure(adjust(config));
    }

    [work](...args: unknown[]) {
      this.inner[work](...args);
      this.seenQueue = this.inner[queueName];
      this.watch();
    }

    async flush() {
      await this.inner.flush();
      this.check();
    }

    reset() {
      this.inner.reset();
      this.check();
    }

    close() {
      this.inner.close();
      this.check();
    }

    private check() {
      const queue = this.inner.state === 'closed' ? 0 : this.inner[queueName];
      if (queue < this.seenQueue) this.dispatchEvent(new Event('dequeue'));
      this.seenQueue = queue;
    }

    private watch() {
      if (this.watching) return;
      this.watching = true;
      const turn = () => {
        this.check();
        if (this.seenQueue > 0) setTimeout(turn, 0);
        else this.watching = false;
      };
      setTimeout(turn, 0);
    }
  };
  Object.defineProperty(Wrapped, 'name', { value: name });
  return Wrapped;
}

let installed = false;

/** Fills the gaps of an older engine; does nothing where the engine has the "dequeue" event. Safe to call again. */
export function installMediaCompat(): void {
  if (installed) return;
  installed = true;
  if (!isLegacyWebCodecs()) return;
  const scope = globalThis as unknown as Record<CodecClass, unknown>;
  const adjustments: Record<CodecClass, (config: any) => any> = {
    VideoEncoder: legacyAvcConfig,
    VideoDecoder: decoderConfig,
    AudioEncoder: (config) => config,
    AudioDecoder: (config) => config,
  };
  for (const name of codecClasses) {
    if (typeof scope[name] === 'undefined') continue;
    const queueName = name.endsWith('Encoder') ? 'encodeQueueSize' : 'decodeQueueSize';
    scope[name] = withDequeueEvent(name, scope[name], adjustments[name], queueName);
  }
}

let aacEncoder: Promise<void> | undefined;

/**
 * Makes AAC encodable, for export and import alike: registers the library's WASM encoder where the engine has none.
 * A load that failed (its chunk did not arrive) is forgotten, so the next export tries again.
 */
export function ensureAacEncoder(): Promise<void> {
  aacEncoder ??= (async () => {
    if (await canEncodeAudio('aac', { numberOfChannels: 2, sampleRate: 48000 })) return;
    const { registerAacEncoder } = await import('@mediabunny/aac-encoder');
    registerAacEncoder();
  })().catch((error: unknown) => {
    aacEncoder = undefined;
    throw error;
  });
  return aacEncoder;
}
