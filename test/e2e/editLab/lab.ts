// The edit renderer and the exporter as a page runs them: frames drawn on real canvases, the sound graph mixed
// offline, and edits of clips in the host's folder exported through the host. Only verdicts and small values
// cross back to the test.
import { ALL_FORMATS, Input } from 'mediabunny';
import { clips, clipSource, fileUrl } from '../../../web/clips/clipsBridge';
import { drawVideoFrame } from '../../../web/clips/drawFrame';
import { audioTrackRoles, newEditDocument, type EditDocument } from '../../../web/clips/editDocument';
import { decodeTracks, drawEditFrame, renderEditSound } from '../../../web/clips/editRenderer';
import { ExportError, exportEdit } from '../../../web/clips/exportEdit';
import { installMediaCompat } from '../../../web/clips/mediaCompat';

type Rgb = [number, number, number];

function canvasOf(width: number, height: number) {
  const canvas = new OffscreenCanvas(width, height);
  return { canvas, context: canvas.getContext('2d')! };
}

// A 200 × 200 picture of four coloured quarters: red, green / blue, white.
function quarters() {
  const { canvas, context } = canvasOf(200, 200);
  const fill = (colour: string, x: number, y: number) => {
    context.fillStyle = colour;
    context.fillRect(x, y, 100, 100);
  };
  fill('#f00', 0, 0);
  fill('#0f0', 100, 0);
  fill('#00f', 0, 100);
  fill('#fff', 100, 100);
  return canvas;
}

// A picture whose colour changes in every column, so that blocks show as runs of equal pixels.
function stripes(width: number, height: number) {
  const { canvas, context } = canvasOf(width, height);
  for (let x = 0; x < width; x++) {
    context.fillStyle = `rgb(${(x * 7) % 256}, ${(x * 13) % 256}, ${(x * 29) % 256})`;
    context.fillRect(x, 0, 1, height);
  }
  return canvas;
}

const pixel = (context: OffscreenCanvasRenderingContext2D, x: number, y: number): Rgb => {
  const [r, g, b] = context.getImageData(x, y, 1, 1).data;
  return [r, g, b];
};

const box = (kind: 'box' | 'blur' | 'pixelate', x: number, y: number, w: number, h: number, end = 10) => ({
  id: `c-${kind}`,
  kind,
  start: 0,
  end,
  keys: [{ t: 0, x, y, w, h }],
});

/** Frames drawn with crops and censors; answers the pixels each case looks at. */
function framePixels() {
  const source = quarters();
  const draw = (
    crop: EditDocument['crop'],
    censor: EditDocument['censor'],
    t = 0,
    size = 100,
    frame: CanvasImageSource = source,
  ) => {
    const { context } = canvasOf(size, size);
    drawEditFrame(context, frame, 200, 200, t, { crop, censor }, size, size);
    return context;
  };
  const middle = { x: 0.25, y: 0.25, w: 0.5, h: 0.5 };
  const cropped = draw(middle, []);
  const whole = draw(null, [], 0, 50);
  const blackBox = draw(null, [box('box', 0.25, 0.25, 0.5, 0.5)], 0, 200);
  const atEnd = draw(null, [box('box', 0, 0, 1, 1, 2)], 2);
  const afterEnd = draw(null, [box('box', 0, 0, 1, 1, 2)], 2.001);
  const outsideCrop = draw({ x: 0.5, y: 0.5, w: 0.5, h: 0.5 }, [box('box', 0, 0, 0.2, 0.2)]);
  // 1/200 of the frame, one pixel of a 200 px output.
  const narrow = draw(null, [box('box', 0.5, 0.2, 0.005, 0.5)], 0, 200);

  // Pixelation of a 220 × 44 area: 10 × 2 cells of 22 px.
  const striped = stripes(220, 44);
  const { context: blocks } = canvasOf(220, 44);
  drawEditFrame(blocks, striped, 220, 44, 0, { crop: null, censor: [box('pixelate', 0, 0, 1, 1)] }, 220, 44);
  const row = blocks.getImageData(0, 10, 220, 1).data;
  const runs: number[] = [];
  for (let x = 0; x < 220; x++) {
    const same = x > 0 && [0, 1, 2].every((c) => row[4 * x + c] === row[4 * (x - 1) + c]);
    if (same) runs[runs.length - 1]++;
    else runs.push(1);
  }

  // A blur over the middle of the four quarters mixes their colours there.
  const blurred = draw(null, [box('blur', 0.25, 0.25, 0.5, 0.5)], 0, 200);

  return {
    cropped: [pixel(cropped, 25, 25), pixel(cropped, 75, 25), pixel(cropped, 25, 75), pixel(cropped, 75, 75)],
    whole: [pixel(whole, 12, 12), pixel(whole, 37, 37)],
    blackBox: [
      pixel(blackBox, 50, 50),
      pixel(blackBox, 149, 149),
      pixel(blackBox, 49, 49),
      pixel(blackBox, 150, 150),
    ],
    atEnd: pixel(atEnd, 25, 25),
    afterEnd: pixel(afterEnd, 25, 25),
    outsideCrop: pixel(outsideCrop, 10, 10),
    narrow: pixel(narrow, 100, 50),
    runs,
    blurred: pixel(blurred, 100, 100),
  };
}

function tone(frequency: number, amplitude: number, seconds: number, rate = 48000) {
  const buffer = new AudioBuffer({
    numberOfChannels: 2,
    length: seconds * rate,
    sampleRate: rate,
  });
  for (let c = 0; c < 2; c++) {
    const data = buffer.getChannelData(c);
    for (let i = 0; i < data.length; i++)
      data[i] = amplitude * Math.sin((2 * Math.PI * frequency * i) / rate);
  }
  return buffer;
}

/** Peak and zero crossings per second of the left channel between two times. */
function measure(buffer: AudioBuffer, from: number, to: number) {
  const data = buffer.getChannelData(0).subarray(from * buffer.sampleRate, to * buffer.sampleRate);
  let peak = 0;
  let crossings = 0;
  for (let i = 0; i < data.length; i++) {
    peak = Math.max(peak, Math.abs(data[i]));
    if (i > 0 && data[i - 1] < 0 !== data[i] < 0) crossings++;
  }
  return { peak, hz: crossings / 2 / (to - from) };
}

/**
 * A second of a 300 Hz tone at 0.5, mixed offline with a bleep from 0.25 s to 0.5 s and silence from 0.7 s to
 * 0.8 s; answers the peak and frequency of stretches inside and outside them.
 */
async function bleepMix() {
  const source = { size: 1, mtimeMs: 0, duration: 1, width: 640, height: 360 };
  const edit = newEditDocument(source, ['audio']);
  edit.ranges = [
    { id: 'r1', kind: 'bleep', start: 0.25, end: 0.5 },
    { id: 'r2', kind: 'mute', start: 0.7, end: 0.8 },
  ];
  const mix = await renderEditSound(edit, {
    tracks: [tone(300, 0.5, 1)],
    extra: new Map(),
  });
  if (!mix) throw new Error('no mix');
  return {
    channels: mix.numberOfChannels,
    rate: mix.sampleRate,
    length: mix.length,
    before: measure(mix, 0.05, 0.2),
    bleep: measure(mix, 0.3, 0.45),
    silence: measure(mix, 0.71, 0.79),
    after: measure(mix, 0.85, 0.95),
  };
}

async function describeClip(path: string, size: number) {
  installMediaCompat();
  const input = new Input({
    source: clipSource(path, size),
    formats: ALL_FORMATS,
  });
  try {
    const video = await input.getPrimaryVideoTrack();
    if (!video) throw new Error('no video track');
    return {
      duration: await input.computeDuration(),
      width: video.displayWidth,
      height: video.displayHeight,
      audioTracks: (await input.getAudioTracks()).length,
    };
  } finally {
    input.dispose();
  }
}

/** How a test edits a clip: the document's members to set after a fresh document is made. */
type EditPlan = Partial<Pick<EditDocument, 'segments' | 'crop' | 'height' | 'ranges' | 'censor'>> & {
  muteTracks?: boolean;
  replace?: boolean;
  /** Cancels the export at the first progress report. */
  cancel?: boolean;
};

/**
 * Opens `folder`, edits the clip named `name` as `plan` says and exports it; answers the new path, the
 * decoded window's sound, the progress reports and the wall time, or the export's error.
 */
async function exportClip(folder: string, name: string, plan: EditPlan) {
  const listed = await clips.open(folder);
  const clip = listed.find((entry) => entry.name === name);
  if (!clip) throw new Error(`${name} is not listed`);
  const info = await describeClip(clip.path, clip.size);
  const edit = newEditDocument(
    { size: clip.size, mtimeMs: clip.mtimeMs, ...info },
    audioTrackRoles(clip.meta, info.audioTracks),
  );
  Object.assign(edit, plan);
  if (plan.muteTracks) edit.tracks.forEach((track) => (track.muted = true));
  const started = performance.now();
  const tracks = await decodeTracks(clip.path, clip.size, edit.window, () => true);
  const decoded = performance.now();
  const stop = new AbortController();
  const progress: number[] = [];
  try {
    const path = await exportEdit(
      clip,
      edit,
      { tracks, extra: new Map() },
      {
        replace: plan.replace ?? false,
        signal: stop.signal,
        onProgress: (fraction) => {
          progress.push(fraction);
          if (plan.cancel) stop.abort();
        },
      },
    );
    return {
      path,
      tracks: tracks.map((track) => track && { length: track.length, rate: track.sampleRate }),
      progress: { count: progress.length, last: progress[progress.length - 1] },
      decodeSeconds: (decoded - started) / 1000,
      exportSeconds: (performance.now() - decoded) / 1000,
    };
  } catch (error) {
    if (error instanceof ExportError) return { code: error.code, message: error.message };
    throw error;
  }
}

const peakOf = (track: AudioBuffer, channel: number, from: number, to: number) =>
  track
    .getChannelData(channel)
    .subarray(from * track.sampleRate, to * track.sampleRate)
    .reduce((peak, value) => Math.max(peak, Math.abs(value)), 0);

/**
 * Decodes the window of each audio track of a clip but the second; answers each track's length, rate and the
 * peaks of both channels over [0.5, 0.9] and [1.1, 1.5] s of the window.
 */
async function decodedWindow(folder: string, name: string, start: number, end: number) {
  const listed = await clips.open(folder);
  const clip = listed.find((entry) => entry.name === name)!;
  const tracks = await decodeTracks(clip.path, clip.size, { start, end }, (track) => track !== 1);
  return tracks.map(
    (track) =>
      track && {
        length: track.length,
        rate: track.sampleRate,
        early: [0, 1].map((channel) => peakOf(track, channel, 0.5, 0.9)),
        late: [0, 1].map((channel) => peakOf(track, channel, 1.1, 1.5)),
      },
  );
}

/** A video element of the clip at `path` shown at `t` s, once its picture is there. */
async function shownAt(path: string, t: number) {
  const video = document.createElement('video');
  video.muted = true;
  video.src = fileUrl(path);
  await new Promise((resolve, reject) => {
    video.onloadeddata = resolve;
    video.onerror = () => reject(new Error(`${path} does not load`));
  });
  // In the page, so that the picture of the seek is presented before it is read.
  video.style.cssText = 'position: fixed; left: 0; top: 0; width: 64px; height: 36px';
  document.body.append(video);
  const presented = new Promise((resolve) => {
    video.requestVideoFrameCallback(resolve);
    setTimeout(resolve, 3000);
  });
  await new Promise((resolve) => {
    video.onseeked = resolve;
    video.currentTime = t;
  });
  await presented;
  return video;
}

/**
 * The colours at `points` (fractions of the picture) of the clip at `path` at `t` s, as the player shows them (its
 * video element drawn on a canvas, as the compositor draws it) and as the editor's preview draws them (a frame of
 * the element through drawVideoFrame).
 */
async function shownColours(path: string, t: number, points: [number, number][]) {
  const video = await shownAt(path, t);
  try {
    const { videoWidth: width, videoHeight: height } = video;
    const at = (context: OffscreenCanvasRenderingContext2D) =>
      points.map(([x, y]) => pixel(context, Math.floor(x * width), Math.floor(y * height)));
    const player = canvasOf(width, height);
    player.context.drawImage(video, 0, 0, width, height);
    const preview = canvasOf(width, height);
    const frame = new VideoFrame(video);
    try {
      await drawVideoFrame(preview.context, frame, 0, 0, width, height);
    } finally {
      frame.close();
    }
    return { player: at(player.context), preview: at(preview.context) };
  } finally {
    video.removeAttribute('src');
    video.load();
    video.remove();
  }
}

export { bleepMix, decodedWindow, exportClip, framePixels, shownColours };
