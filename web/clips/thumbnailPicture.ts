// Makes one clip's thumbnail: a JPEG of the frame at one second, or at a third of a shorter clip, 320 px wide,
// read from the host only in the ranges the media library needs.
import { ALL_FORMATS, Input, VideoSampleSink, type VideoSample } from 'mediabunny';
import { clipSource } from './clipsBridge';
import { drawVideoFrame } from './drawFrame';
import { installMediaCompat } from './mediaCompat';

export const thumbnailWidth = 320;
export const thumbnailQuality = 0.8;

/** The thumbnail's height for a display size, keeping its shape; 180 when the size gives none. */
export function thumbnailHeight(displayWidth: number, displayHeight: number): number {
  const height = Math.round((thumbnailWidth * displayHeight) / displayWidth);
  return Number.isFinite(height) && height > 0 ? height : 180;
}

/** When the picture is taken, in seconds from the start. */
export const thumbnailTime = (duration: number) => Math.min(1, duration / 3);

export interface ThumbnailPicture {
  blob: Blob;
  /** Seconds. */
  duration: number;
  /** The display size of the video track. */
  width: number;
  height: number;
}

/** Draws a decoded sample over the whole canvas and answers the canvas as a JPEG; the sample is closed. */
export async function sampleAsJpeg(
  sample: VideoSample,
  canvas: HTMLCanvasElement,
  quality: number,
): Promise<Blob | null> {
  const frame = sample.toVideoFrame();
  try {
    const context = canvas.getContext('2d');
    if (!context) throw new Error('no 2D canvas');
    await drawVideoFrame(context, frame, 0, 0, canvas.width, canvas.height);
  } finally {
    frame.close();
    sample.close();
  }
  return new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/jpeg', quality));
}

export async function makeThumbnail(clip: { path: string; size: number }): Promise<ThumbnailPicture> {
  installMediaCompat();
  const input = new Input({ source: clipSource(clip.path, clip.size), formats: ALL_FORMATS });
  try {
    const track = await input.getPrimaryVideoTrack();
    if (!track) throw new Error('no video track');
    const duration = await input.computeDuration();
    const width = track.displayWidth;
    const height = track.displayHeight;
    const sink = new VideoSampleSink(track, { hardwareAcceleration: 'prefer-software' });
    const sample = await sink.getSample(thumbnailTime(duration));
    if (!sample) throw new Error('no frame');
    const canvas = document.createElement('canvas');
    canvas.width = thumbnailWidth;
    canvas.height = thumbnailHeight(width, height);
    const blob = await sampleAsJpeg(sample, canvas, thumbnailQuality);
    if (!blob) throw new Error('no thumbnail');
    return { blob, duration, width, height };
  } finally {
    input.dispose();
  }
}
