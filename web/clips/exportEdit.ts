// Turns an edit into a new MP4 file in the clip folder: the page decodes the source clip (read through the host
// in byte ranges), draws every output frame with the edit renderer, encodes H.264 and AAC with the media library
// and streams the file to the host's export session in 4 MiB chunks, which gives the finished file its name.
import {
  ALL_FORMATS,
  AudioBufferSource,
  canEncodeAudio,
  canEncodeVideo,
  Input,
  Mp4OutputFormat,
  Output,
  StreamTarget,
  VideoSample,
  VideoSampleSink,
  VideoSampleSource,
} from 'mediabunny';
import { clips, clipSource, type ClipEntry, type ClipWriter } from './clipsBridge';
import { markerTimes } from './clipMeta';
import { drawVideoFrame } from './drawFrame';
import { composeFrame, decodedPlanes, type DecodedPlanes } from './exportFrames';
import { playedColourSpace } from './playedColourSpace';
import { i420Picture } from './planeFrame';
import { clipIsWhole } from './readableEnd';
import type { EditDocument } from './editDocument';
import {
  drawEditFrame,
  mixChannels,
  mixSampleRate,
  renderEditSound,
  showsFrameUnchanged,
  type EditAudio,
} from './editRenderer';
import { markersToOutput, outputSize, outputToSource, totalLength } from './editTimeline';
import { avcEncoderCodec, ensureAacEncoder, installMediaCompat } from './mediaCompat';

export const exportFrameRate = 30;
/** Seconds between key frames. */
export const keyFrameInterval = 2;
export const audioBitrate = 160_000;
export const exportChunkBytes = 4 * 1024 * 1024;
const progressEvery = 5;
/** Samples per AAC frame: how far the encoded sound may differ from the mix. */
const aacFrameSamples = 1024;

export type ExportErrorCode = 'video-codec' | 'audio-codec' | 'damaged' | 'failed' | 'cancelled';

/** Why an export ended without a file: "failed" keeps the cause's message for the log. */
export class ExportError extends Error {
  constructor(
    readonly code: ExportErrorCode,
    message: string = code,
  ) {
    super(message);
    this.name = 'ExportError';
  }
}

/** The sidecar of a clip: what made it and its markers, in seconds from the video's start. */
export interface ClipMeta {
  v: 1;
  kind: ClipEntry['kind'];
  markers: { t: number }[];
  audioTracks?: string[];
  source?: unknown;
  takenAt?: unknown;
}

export interface ExportOptions {
  /** Whether the new file takes the clip's place, the old one going to the recycle bin. */
  replace: boolean;
  signal?: AbortSignal;
  onProgress?: (fraction: number) => void;
}

/** Bits per second of the exported video: 0.09 bit per pixel at 30 fps, between 3 and 20 Mbit/s. */
export function videoBitrate(width: number, height: number): number {
  return Math.min(20_000_000, Math.max(3_000_000, Math.round(width * height * exportFrameRate * 0.09)));
}

/** How many frames an edit of `seconds` exports: one every 1/30 s, at least one. */
export const frameCount = (seconds: number) => Math.max(1, Math.round(seconds * exportFrameRate));

/** The exported clip's sidecar: the source's markers on the edited timeline, to the millisecond. */
export function exportMeta(clip: ClipEntry, edit: EditDocument): ClipMeta {
  const markers = markersToOutput(edit.segments, markerTimes(clip.meta));
  return { v: 1, kind: 'edit', markers: markers.map((t) => ({ t: Math.round(t * 1000) / 1000 })) };
}

async function ensureAudioEncoder(): Promise<void> {
  const aac = { numberOfChannels: mixChannels, sampleRate: mixSampleRate, bitrate: audioBitrate };
  if (await canEncodeAudio('aac', aac)) return;
  try {
    await ensureAacEncoder();
  } catch {
    throw new ExportError('audio-codec');
  }
  if (!(await canEncodeAudio('aac', aac))) throw new ExportError('audio-codec');
}

const asExportError = (error: unknown) =>
  error instanceof ExportError
    ? error
    : new ExportError('failed', error instanceof Error ? error.message : String(error));

/**
 * Exports `edit` of `clip` as a new clip ("edit-…") or, with `replace`, in the clip's place; answers the new
 * file's path. Nothing is listed unless every frame and the whole mix reached the file.
 */
export async function exportEdit(
  clip: ClipEntry,
  edit: EditDocument,
  audio: EditAudio,
  options: ExportOptions,
): Promise<string> {
  try {
    return await writeExport(clip, edit, audio, options);
  } catch (error) {
    throw asExportError(error);
  }
}

async function writeExport(
  clip: ClipEntry,
  edit: EditDocument,
  audio: EditAudio,
  { replace, signal, onProgress }: ExportOptions,
): Promise<string> {
  installMediaCompat();
  const { width, height } = outputSize(edit);
  const bitrate = videoBitrate(width, height);
  const codec = await avcEncoderCodec(width, height);
  if (!(await canEncodeVideo('avc', { width, height, bitrate, fullCodecString: codec })))
    throw new ExportError('video-codec');
  const mix = await renderEditSound(edit, audio);
  if (mix) await ensureAudioEncoder();

  const input = new Input({ source: clipSource(clip.path, clip.size, 'through'), formats: ALL_FORMATS });
  let writer: ClipWriter | undefined;
  let output: Output | undefined;
  try {
    writer = await clips.exportBegin();
    output = new Output({
      format: new Mp4OutputFormat({ fastStart: false }),
      target: new StreamTarget(writer.writable, { chunked: true, chunkSize: exportChunkBytes }),
    });
    const track = await input.getPrimaryVideoTrack();
    if (!track) throw new ExportError('failed', 'no video track');
    // A clip cut short would export as its readable part, or as one frame, under the edit's whole length.
    if (!(await clipIsWhole(clip, track)))
      throw new ExportError('damaged', 'the clip ends before its index says');
    const sourceWidth = track.displayWidth;
    const sourceHeight = track.displayHeight;

    // What the media library hands on to the file, checked once it is written.
    let videoPackets = 0;
    let audioEnd = 0;
    const picture = new OffscreenCanvas(width, height);
    const pictureContext = picture.getContext('2d', { alpha: false });
    const frameCanvas = new OffscreenCanvas(sourceWidth, sourceHeight);
    const frameContext = frameCanvas.getContext('2d', { alpha: false });
    if (!pictureContext || !frameContext) throw new ExportError('failed', 'no 2D canvas');
    const video = new VideoSampleSource({
      codec: 'avc',
      fullCodecString: codec,
      bitrate,
      keyFrameInterval,
      onEncodedPacket: () => void videoPackets++,
    });
    output.addVideoTrack(video, { frameRate: exportFrameRate });
    const sound = mix
      ? new AudioBufferSource({
          codec: 'aac',
          bitrate: audioBitrate,
          onEncodedPacket: (packet) =>
            void (audioEnd = Math.max(audioEnd, packet.timestamp + packet.duration)),
        })
      : undefined;
    if (sound) output.addAudioTrack(sound);

    await output.start();
    // The sound is encoded while the pictures are: before them it took a fifth of an export's time.
    const soundAdded = sound && mix ? sound.add(mix).then(() => sound.close()) : Promise.resolve();
    // Its failure is met below, or goes with the export's own.
    soundAdded.catch(() => undefined);

    const n = frameCount(totalLength(edit.segments));
    const times = Array.from({ length: n }, (_, i) => outputToSource(edit.segments, i / exportFrameRate));
    const sink = new VideoSampleSink(track);
    // The last decoded picture, kept for the times the decoder gives nothing, and whether the frame canvas
    // already holds it.
    let last: VideoSample | null = null;
    let lastOnCanvas = false;
    // Or its planes, which every output frame is made from while it lasts; null when they cannot be read as
    // 4:2:0 (then the picture is passed on or drawn).
    let lastPlanes: DecodedPlanes | null = null;
    const picturePlanes = i420Picture(width, height);
    const declaredColours = playedColourSpace(await track.getColorSpace(), sourceHeight);
    try {
      let i = 0;
      for await (const sample of sink.samplesAtTimestamps(times)) {
        if (sample) {
          last?.close();
          last = sample;
          lastOnCanvas = false;
          // Once its planes are copied out the decoded picture goes back to the decoder, which would otherwise
          // wait for it while the encoder still holds it.
          lastPlanes = await decodedPlanes(sample, lastPlanes?.planes[0].data);
          if (lastPlanes) {
            last.close();
            last = null;
          }
        }
        if (signal?.aborted) throw new ExportError('cancelled');
        const timing = { timestamp: i / exportFrameRate, duration: 1 / exportFrameRate };
        let frame: VideoSample;
        if (lastPlanes) {
          frame = composeFrame(lastPlanes, edit, times[i], picturePlanes, timing, declaredColours);
        } else if (last && passesUnchanged(last, edit, times[i], width, height)) {
          // Frames nothing is drawn on go to the encoder as decoded, under their output time.
          frame = last.clone();
          frame.setTimestamp(timing.timestamp);
          frame.setDuration(timing.duration);
        } else {
          if (last && !lastOnCanvas) {
            await drawSample(frameContext, last, sourceWidth, sourceHeight);
            lastOnCanvas = true;
          }
          if (last)
            drawEditFrame(
              pictureContext,
              frameCanvas,
              sourceWidth,
              sourceHeight,
              times[i],
              edit,
              width,
              height,
            );
          frame = new VideoSample(picture, timing);
        }
        try {
          await video.add(frame);
        } finally {
          frame.close();
        }
        i++;
        if (i % progressEvery === 0) onProgress?.(i / n);
      }
    } finally {
      last?.close();
    }
    video.close();
    await soundAdded;
    await output.finalize();
    const writeFailure = writer.failed();
    if (writeFailure) throw new ExportError('failed', writeFailure.message);
    if (videoPackets !== n)
      throw new ExportError('failed', `the video track holds ${videoPackets} of ${n} frames`);
    if (mix && Math.abs(audioEnd - mix.duration) > aacFrameSamples / mixSampleRate)
      throw new ExportError(
        'failed',
        `the audio track ends at ${audioEnd.toFixed(3)} s, the mix at ${mix.duration.toFixed(3)} s`,
      );

    onProgress?.(1);
    return await writer.finish(exportMeta(clip, edit), replace ? clip.path : undefined);
  } catch (error) {
    if (output && output.state !== 'pending') await output.cancel().catch(() => undefined);
    await writer?.abort().catch(() => undefined);
    throw error;
  } finally {
    input.dispose();
  }
}

/**
 * Whether `sample` can be encoded as it is for source time `t`: nothing is drawn on it, and the picture the
 * encoder would take (its visible pixels, which can differ from its shown size when its pixels are not square)
 * is exactly the output's, so every frame reaches the encoder at one size.
 */
function passesUnchanged(sample: VideoSample, edit: EditDocument, t: number, width: number, height: number) {
  return (
    sample.rotation === 0 &&
    sample.codedWidth === width &&
    sample.codedHeight === height &&
    showsFrameUnchanged(edit, t, sample.displayWidth, sample.displayHeight, width, height)
  );
}

async function drawSample(
  context: OffscreenCanvasRenderingContext2D,
  sample: VideoSample,
  w: number,
  h: number,
) {
  const frame = sample.toVideoFrame();
  try {
    await drawVideoFrame(context, frame, 0, 0, w, h);
  } finally {
    frame.close();
  }
}
