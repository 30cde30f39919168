// Converts an MKV or WebM video into an MP4 file in the clip folder, in the page: the media library copies H.264
// and AAC tracks and encodes the others, and the bytes stream to a host import session as they are written.
import {
  ALL_FORMATS,
  BlobSource,
  Conversion,
  Input,
  type ConversionVideoOptions,
  type InputVideoTrack,
  Mp4OutputFormat,
  Output,
  StreamTarget,
} from 'mediabunny';
import { clips, clipSource, type ClipWriter, type PickedVideo } from './clipsBridge';
import { ensureAacEncoder, installMediaCompat } from './mediaCompat';

/** MP4 output goes to the host in chunks of this many bytes, each with its file position. */
export const conversionChunkBytes = 4 * 1024 * 1024;

/** The file held nothing the conversion could make a video of. */
export class NoUsableVideoError extends Error {
  constructor() {
    super('no usable video');
    this.name = 'NoUsableVideoError';
  }
}

interface TrackKind {
  type: string;
}

/** What the job needs of the media library's conversion, set up but not yet run. */
export interface PreparedConversion {
  isValid: boolean;
  utilizedTracks: TrackKind[];
  discardedTracks: { track: TrackKind; reason: string }[];
  onProgress?: (progress: number, processedTime: number) => unknown;
  execute(): Promise<void>;
}

/** The media library as the conversion uses it; tests put a fake in its place. */
export interface MediaLibrary {
  open(source: File | PickedVideo): { dispose(): void };
  prepare(input: unknown, writer: ClipWriter): Promise<PreparedConversion>;
}

export const mediabunny: MediaLibrary = {
  open(source) {
    installMediaCompat();
    return new Input({
      source:
        source instanceof Blob ? new BlobSource(source) : clipSource(source.token, source.size, 'through'),
      formats: ALL_FORMATS,
    });
  },
  prepare(input, writer) {
    const output = new Output({
      format: new Mp4OutputFormat({ fastStart: false }),
      target: new StreamTarget(writer.writable, { chunked: true, chunkSize: conversionChunkBytes }),
    });
    // MP4 could carry VP8 or Vorbis as they are, but the web view's player plays neither from an MP4: pictures
    // become H.264 and sound AAC, like every other clip in the folder, and tracks already in them are copied.
    return Conversion.init({
      input: input as Input,
      output,
      video: videoOptions,
      audio: { codec: 'aac' },
      showWarnings: false,
    });
  },
};

/**
 * The desktop engine's decoders give VP8 pictures no duration. The media library then infers each one's from the
 * next picture, and the last is left with none: the MP4's edit list ends where the last picture starts, and players
 * drop it. Pictures without a duration get the track's mean frame time. H.264 tracks are copied as they are: a
 * picture hook would have them encoded again.
 */
export async function videoOptions(track: InputVideoTrack): Promise<ConversionVideoOptions> {
  if ((await track.getCodec()) === 'avc') return { codec: 'avc' };
  const { averagePacketRate } = await track.computePacketStats(100);
  const frameTime = averagePacketRate > 0 ? 1 / averagePacketRate : 1 / 30;
  return {
    codec: 'avc',
    process: (sample) => {
      if (!(sample.duration > 0)) sample.setDuration(frameTime);
      return sample;
    },
  };
}

/** The file's name with its last extension replaced by ".mp4". */
export function mp4NameOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return (dot < 0 ? name : name.slice(0, dot)) + '.mp4';
}

// Tracks the conversion leaves out must not go unnoticed: an MP4 without the source's sound would be taken for
// a good import. Only picture and sound count; other kinds of track are not part of a clip.
function leftOut(conversion: PreparedConversion): string | undefined {
  const lost = conversion.discardedTracks.filter(
    ({ track }) => track.type === 'audio' || track.type === 'video',
  );
  if (lost.length === 0) return undefined;
  return (
    'the conversion would leave out: ' +
    lost.map(({ track, reason }) => `${track.type} track (${reason})`).join(', ')
  );
}

/**
 * Converts `source` into a new MP4 in the clip folder and finishes its session with `meta`; answers the new
 * file's path. On failure the session is aborted and the error thrown; the input is always disposed.
 */
export async function convertToMp4(
  source: File | PickedVideo,
  meta: unknown,
  onProgress: (progress: number) => void,
  media: MediaLibrary = mediabunny,
): Promise<string> {
  const input = media.open(source);
  let writer: ClipWriter | undefined;
  try {
    // Without the AAC extension only sound already in AAC goes through; the library reports what it leaves out.
    await ensureAacEncoder().catch(() => undefined);
    writer = await clips.importBegin(mp4NameOf(source.name));
    const conversion = await media.prepare(input, writer);
    if (!conversion.isValid || !conversion.utilizedTracks.some((track) => track.type === 'video'))
      throw new NoUsableVideoError();
    const lost = leftOut(conversion);
    if (lost) throw new Error(lost);
    conversion.onProgress = onProgress;
    await conversion.execute();
    const failedWrite = writer.failed();
    if (failedWrite) throw failedWrite;
    return await writer.finish(meta);
  } catch (error) {
    await writer?.abort().catch(() => undefined);
    throw error;
  } finally {
    input.dispose();
  }
}
