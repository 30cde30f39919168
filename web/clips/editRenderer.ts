// What an edit looks and sounds like, computed in the page. The editor's live preview and the exporter use the
// same two routines, so what the member sees and hears while editing is what the exported file holds: the frame
// compositor draws one output frame (crop, then censor boxes) and the sound graph schedules the edit's audio
// (source tracks per segment, track gains, silenced and bleeped ranges, added music) on a Web Audio context,
// live or offline.
import { ALL_FORMATS, AudioBufferSink, Input } from 'mediabunny';
import { interpolateKey } from './censorKeys';
import { clamp, GAIN_MAX, type EditCensor, type EditDocument, type EditWindow } from './editDocument';
import type { EditRect } from './editRect';
import { rangesToOutput, segmentLength, totalLength, type OutputInterval } from './editTimeline';
import { clipSource, readWholeFile } from './clipsBridge';
import { installMediaCompat } from './mediaCompat';

/** The decoded sound an edit plays from. */
export interface EditAudio {
  /** Per source audio track (by its index), two channels covering exactly the window; sample 0 is its start. */
  tracks: (AudioBuffer | null)[];
  /** Decoded music, by its import token. */
  extra: Map<string, AudioBuffer>;
}

/** The cell size of the blurring and pixelating effects, in output pixels. */
export const censorCellSize = { blur: 14, pixelate: 22 } as const;
export const bleepFrequency = 1000;
export const bleepGain = 0.25;
export const mixChannels = 2;
export const mixSampleRate = 48000;

type Context2D = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

const wholeFrame: EditRect = { x: 0, y: 0, w: 1, h: 1 };

/** A rectangle of output pixels, from (x0, y0) up to but not including (x1, y1). */
export interface PixelBox {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

/**
 * Where a censor rectangle of the source frame lands on an output of `width` × `height` showing `crop`: rounded
 * outward to whole pixels and cut to the output; null when less than 2 pixels remain either way.
 */
export function censorBox(rect: EditRect, crop: EditRect, width: number, height: number): PixelBox | null {
  const left = ((rect.x - crop.x) / crop.w) * width;
  const top = ((rect.y - crop.y) / crop.h) * height;
  const right = left + (rect.w / crop.w) * width;
  const bottom = top + (rect.h / crop.h) * height;
  const box = {
    x0: Math.max(0, Math.floor(left)),
    y0: Math.max(0, Math.floor(top)),
    x1: Math.min(width, Math.ceil(right)),
    y1: Math.min(height, Math.ceil(bottom)),
  };
  return box.x1 - box.x0 < 2 || box.y1 - box.y0 < 2 ? null : box;
}

/** The size of the reduced picture a blur or pixelation passes through: about one pixel per cell. */
export function censorCells(box: PixelBox, cell: number): { a: number; b: number } {
  return {
    a: Math.max(1, Math.round((box.x1 - box.x0) / cell)),
    b: Math.max(1, Math.round((box.y1 - box.y0) / cell)),
  };
}

// Every blurring and pixelating censor passes through this one canvas, resized as needed, so drawing a frame
// allocates nothing.
let scratch: OffscreenCanvasRenderingContext2D | undefined;

function scratchOf(width: number, height: number): OffscreenCanvasRenderingContext2D {
  if (!scratch) {
    const context = new OffscreenCanvas(width, height).getContext('2d');
    if (!context) throw new Error('no 2D canvas');
    scratch = context;
  }
  const canvas = scratch.canvas;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  scratch.clearRect(0, 0, width, height);
  return scratch;
}

function drawCensor(context: Context2D, censor: EditCensor, box: PixelBox) {
  const width = box.x1 - box.x0;
  const height = box.y1 - box.y0;
  const cell = censor.kind === 'blur' || censor.kind === 'pixelate' ? censorCellSize[censor.kind] : 0;
  // A kind this build does not know hides its area the surest way.
  if (!cell) {
    context.fillStyle = '#000';
    context.fillRect(box.x0, box.y0, width, height);
    return;
  }
  const { a, b } = censorCells(box, cell);
  const reduced = scratchOf(a, b);
  reduced.imageSmoothingEnabled = true;
  reduced.drawImage(context.canvas, box.x0, box.y0, width, height, 0, 0, a, b);
  context.imageSmoothingEnabled = censor.kind === 'blur';
  context.drawImage(reduced.canvas, 0, 0, a, b, box.x0, box.y0, width, height);
  context.imageSmoothingEnabled = true;
}

/**
 * Draws one output frame of `width` × `height`: the crop of `frame` (a picture of `sourceWidth` ×
 * `sourceHeight`) scaled over the whole output, then every censor that applies at source time `t`, in order.
 * The effects read the output itself, so a censor also covers what an earlier one drew.
 */
export function drawEditFrame(
  context: Context2D,
  frame: CanvasImageSource,
  sourceWidth: number,
  sourceHeight: number,
  t: number,
  edit: Pick<EditDocument, 'crop' | 'censor'>,
  width: number,
  height: number,
): void {
  const crop = edit.crop ?? wholeFrame;
  context.imageSmoothingEnabled = true;
  context.drawImage(
    frame,
    crop.x * sourceWidth,
    crop.y * sourceHeight,
    crop.w * sourceWidth,
    crop.h * sourceHeight,
    0,
    0,
    width,
    height,
  );
  for (const { censor, box } of censorBoxesAt(edit, t, width, height)) drawCensor(context, censor, box);
}

/** The censors that draw on an output of `width` × `height` at source time `t`, in order, with their boxes. */
export function censorBoxesAt(
  edit: Pick<EditDocument, 'crop' | 'censor'>,
  t: number,
  width: number,
  height: number,
): { censor: EditCensor; box: PixelBox }[] {
  const crop = edit.crop ?? wholeFrame;
  const boxes: { censor: EditCensor; box: PixelBox }[] = [];
  for (const censor of edit.censor) {
    const box = censorBoxAt(censor, t, crop, width, height);
    if (box) boxes.push({ censor, box });
  }
  return boxes;
}

/** Where `censor` covers the output at source time `t`, or null when it draws nothing then. */
function censorBoxAt(censor: EditCensor, t: number, crop: EditRect, width: number, height: number) {
  if (!(censor.start <= t && t <= censor.end)) return null;
  const rect = interpolateKey(censor.keys, t);
  return rect && censorBox(rect, crop, width, height);
}

/**
 * Whether `drawEditFrame` at source time `t` would hand on the source picture as it is: no crop, an output of
 * the source's size and no censor drawing. Such a frame can go to the encoder without being drawn.
 */
export function showsFrameUnchanged(
  edit: Pick<EditDocument, 'crop' | 'censor'>,
  t: number,
  sourceWidth: number,
  sourceHeight: number,
  width: number,
  height: number,
): boolean {
  if (edit.crop || sourceWidth !== width || sourceHeight !== height) return false;
  return censorBoxesAt(edit, t, width, height).length === 0;
}

/**
 * Copies one decoded piece of sound into `target` with its first sample at `index`: channels 0 and 1, a mono
 * piece into both; samples before the target's start are skipped and the rest is cut at its end.
 */
export function placeDecoded(target: AudioBuffer, piece: AudioBuffer, index: number): void {
  const skip = Math.max(0, -index);
  const count = Math.min(piece.length, target.length - index) - skip;
  if (count <= 0) return;
  for (let channel = 0; channel < mixChannels; channel++) {
    const from = piece.getChannelData(Math.min(channel, piece.numberOfChannels - 1));
    target.getChannelData(channel).set(from.subarray(skip, skip + count), index + skip);
  }
}

async function decodeTrackWindow(sink: AudioBufferSink, window: EditWindow): Promise<AudioBuffer | null> {
  let decoded: AudioBuffer | null = null;
  for await (const { buffer, timestamp } of sink.buffers(window.start, window.end)) {
    const rate = buffer.sampleRate;
    decoded ??= new AudioBuffer({
      numberOfChannels: mixChannels,
      length: Math.max(1, Math.ceil((window.end - window.start) * rate)),
      sampleRate: rate,
    });
    placeDecoded(decoded, buffer, Math.round((timestamp - window.start) * decoded.sampleRate));
  }
  return decoded;
}

/**
 * Decodes the window of each audio track of a clip, in file order, as two channels; a track that `wanted`
 * refuses, or that cannot be decoded, is null.
 */
export async function decodeTracks(
  path: string,
  size: number,
  window: EditWindow,
  wanted: (track: number) => boolean,
): Promise<(AudioBuffer | null)[]> {
  installMediaCompat();
  const input = new Input({ source: clipSource(path, size, 'through'), formats: ALL_FORMATS });
  try {
    const tracks = await input.getAudioTracks();
    const decoded: (AudioBuffer | null)[] = [];
    for (const [index, track] of tracks.entries()) {
      if (!wanted(index) || !(await track.canDecode())) {
        decoded.push(null);
        continue;
      }
      decoded.push(await decodeTrackWindow(new AudioBufferSink(track), window).catch(() => null));
    }
    return decoded;
  } finally {
    input.dispose();
  }
}

/** Decodes a whole music file, read through the host by its import token. */
export async function decodeMusic(
  token: string,
  size: number,
  context: BaseAudioContext,
): Promise<AudioBuffer> {
  const bytes = await readWholeFile(token, size);
  return context.decodeAudioData(bytes.buffer as ArrayBuffer);
}

/** What a scheduled edit plays through: every started node, and the gains the editor changes live. */
export interface ScheduledSound {
  nodes: AudioScheduledSourceNode[];
  trackGains: Map<number, GainNode>;
  musicGains: Map<string, GainNode>;
}

// Overlapping silenced stretches are joined, so the sound does not come back where the first of two ends while
// the second still runs.
function joined(intervals: OutputInterval[]): OutputInterval[] {
  const result: OutputInterval[] = [];
  for (const { a, b } of [...intervals].sort((x, y) => x.a - y.a)) {
    const last = result[result.length - 1];
    if (last && a <= last.b) last.b = Math.max(last.b, b);
    else result.push({ a, b });
  }
  return result;
}

const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/**
 * Schedules the edit's sound on `context` from output time `from`, which plays `delay` seconds from now; what
 * lies before `from` is left out. Music bypasses the silenced and bleeped ranges.
 */
export function scheduleEditSound(
  context: BaseAudioContext,
  edit: EditDocument,
  audio: EditAudio,
  from: number,
  delay: number,
): ScheduledSound {
  const t0 = context.currentTime + delay;
  const at = (h: number) => t0 + Math.max(0, h - from);
  const nodes: AudioScheduledSourceNode[] = [];
  const total = totalLength(edit.segments);

  const master = context.createGain();
  master.connect(context.destination);
  const ranges = rangesToOutput(edit).filter(({ b }) => b > from);
  for (const { a, b } of joined(ranges)) {
    master.gain.setValueAtTime(0, at(a));
    master.gain.setValueAtTime(1, at(b));
  }
  for (const { kind, a, b } of ranges) {
    if (kind !== 'bleep') continue;
    const tone = context.createOscillator();
    tone.frequency.value = bleepFrequency;
    const level = context.createGain();
    level.gain.value = bleepGain;
    tone.connect(level).connect(context.destination);
    tone.start(at(a));
    tone.stop(at(b));
    nodes.push(tone);
  }

  const trackGains = new Map<number, GainNode>();
  for (const track of edit.tracks) {
    const gain = context.createGain();
    gain.gain.value = track.muted ? 0 : track.gain;
    gain.connect(master);
    trackGains.set(track.index, gain);
  }

  let f = 0;
  for (const segment of edit.segments) {
    const length = segmentLength(segment);
    if (!segment.mute && f + length > from) {
      const passed = Math.max(0, from - f);
      const offset = segment.start - edit.window.start + passed * segment.speed;
      const duration = segment.end - segment.start - passed * segment.speed;
      for (const track of edit.tracks) {
        const buffer = audio.tracks[track.index];
        if (!buffer || duration <= 0) continue;
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.playbackRate.value = segment.speed;
        source.connect(trackGains.get(track.index)!);
        source.start(at(f + passed), Math.max(0, offset), duration);
        nodes.push(source);
      }
    }
    f += length;
  }

  const musicGains = new Map<string, GainNode>();
  for (const music of edit.extra) {
    const buffer = audio.extra.get(music.token);
    // A stored entry without a place on the timeline cannot be scheduled.
    if (!buffer || !finite(music.offset) || !finite(music.trimStart)) continue;
    const end = Math.min(total, music.offset + (buffer.duration - music.trimStart));
    const passed = Math.max(0, from - music.offset);
    const length = end - music.offset - passed;
    if (end <= from || length <= 0) continue;
    const gain = context.createGain();
    gain.gain.value = clamp(music.gain, 0, GAIN_MAX, 0);
    gain.connect(context.destination);
    musicGains.set(music.id, gain);
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(gain);
    source.start(at(music.offset + passed), music.trimStart + passed, length);
    nodes.push(source);
  }
  return { nodes, trackGains, musicGains };
}

/** Whether anything of the edit can be heard: a track or music with a gain above 0 and decoded sound. */
function audible(edit: EditDocument, audio: EditAudio): boolean {
  return (
    edit.tracks.some((track) => !track.muted && track.gain > 0 && audio.tracks[track.index]) ||
    edit.extra.some((music) => clamp(music.gain, 0, GAIN_MAX, 0) > 0 && audio.extra.has(music.token))
  );
}

/** The edit's whole sound mixed offline as 2 channels at 48,000 Hz; null when nothing of it can be heard. */
export async function renderEditSound(edit: EditDocument, audio: EditAudio): Promise<AudioBuffer | null> {
  if (!audible(edit, audio)) return null;
  const context = new OfflineAudioContext({
    numberOfChannels: mixChannels,
    length: Math.max(1, Math.ceil(totalLength(edit.segments) * mixSampleRate)),
    sampleRate: mixSampleRate,
  });
  scheduleEditSound(context, edit, audio, 0, 0);
  return context.startRendering();
}
