// The exporter's drawn frames, made on the decoded planes (see planeFrame.ts): a decoded sample's planes read
// once, and each output frame composed from them for its own time.
import { VideoSample } from 'mediabunny';
import type { EditDocument } from './editDocument';
import { censorBoxesAt } from './editRenderer';
import { censorPlanes, framePlanes, scalePlane, type Planes } from './planeFrame';

const wholeFrame = { x: 0, y: 0, w: 1, h: 1 };

/** A decoded picture's planes and the colour space its samples are in. */
export interface DecodedPlanes {
  planes: Planes;
  colorSpace: VideoColorSpaceInit;
}

/**
 * The visible picture of `sample` as planes, or null when it is not 4:2:0 in I420 or NV12 or is turned: such a
 * sample is drawn on a canvas instead. The planes go into `reuse` when it is large enough (the bytes of the planes
 * a new sample replaces), else into a new buffer.
 */
export async function decodedPlanes(sample: VideoSample, reuse?: Uint8Array): Promise<DecodedPlanes | null> {
  const format = sample.format;
  if (sample.rotation !== 0 || (format !== 'I420' && format !== 'NV12')) return null;
  // Read from the sample itself, rather than from a second picture made of it for the copy.
  const { left, top, width, height } = sample.visibleRect;
  const rect = { x: left, y: top, width, height };
  try {
    const size = sample.allocationSize({ rect });
    const buffer = reuse && reuse.byteLength >= size ? reuse : new Uint8Array(size);
    const layout = await sample.copyTo(buffer, { rect });
    return {
      planes: framePlanes(buffer, layout, format, width, height),
      colorSpace: sample.colorSpace.toJSON(),
    };
  } catch {
    // The engine refuses to copy some visible areas out (an odd offset into 4:2:0 planes): such a picture is drawn.
    return null;
  }
}

/**
 * The output frame of source time `t`: the edit's crop of `source` over the whole of `picture`, then its censors,
 * as a sample with the given output timing, tagged with `tag`: the colour space the player shows the source by
 * (playedColourSpace.ts), not the decoder's guess for decoded pictures, so that the export is shown as its source.
 */
export function composeFrame(
  source: DecodedPlanes,
  edit: Pick<EditDocument, 'crop' | 'censor'>,
  t: number,
  picture: { data: Uint8Array; planes: Planes },
  timing: { timestamp: number; duration: number },
  tag: VideoColorSpaceInit,
): VideoSample {
  const crop = edit.crop ?? wholeFrame;
  source.planes.forEach((plane, i) => scalePlane(plane, crop, picture.planes[i]));
  const { width, height } = picture.planes[0];
  const fullRange = source.colorSpace.fullRange === true;
  for (const { censor, box } of censorBoxesAt(edit, t, width, height))
    censorPlanes(picture.planes, censor, box, fullRange);
  const frame = new VideoFrame(picture.data, {
    format: 'I420',
    codedWidth: width,
    codedHeight: height,
    timestamp: Math.round(timing.timestamp * 1e6),
    duration: Math.round(timing.duration * 1e6),
    colorSpace: tag,
  });
  return new VideoSample(frame);
}
