// Exported edits in the desktop window through the real host: ffmpeg-made clips are edited (cuts, speed, crop,
// a blur box, a bleep), exported by the page and read back with ffprobe and ffmpeg; drawn frames keep their
// source's samples and colour tags; a cancel leaves nothing behind, a replace bins the old clip with its sidecars,
// and a clip cut short of its index is refused.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  copyFileSync,
  existsSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  realpathSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { call, corvaneBinary, startApp, startDisplay } from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const folder = realpathSync(mkdtempSync(path.join(os.tmpdir(), 'corvane-clip-export-')));
const source = 'bodycam-clip-20250102-030405-0001.mp4';
let display;
let app;
let page;

const ffmpeg = (...args) => execFileSync('ffmpeg', ['-v', 'error', '-y', ...args]);

before(async () => {
  const mediabunny = path.join(here, '../../web/node_modules/mediabunny/dist/modules/src/index.js');
  const bundle = await buildTestBundle(path.join(here, 'editLab/lab.ts'), 'editLab', {
    alias: [{ find: /^mediabunny$/, replacement: mediabunny }],
  });
  // 6 s of moving pictures at 30 fps with a 440 Hz tone, and markers at 1.5, 2.5 and 4 s.
  ffmpeg(
    ...['-f', 'lavfi', '-i', 'testsrc2=s=640x360:r=30:d=6'],
    ...['-f', 'lavfi', '-i', 'aevalsrc=0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t):s=48000:d=6'],
    ...['-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-b:a', '192k', path.join(folder, source)],
  );
  writeFileSync(
    path.join(folder, source + '.meta.json'),
    JSON.stringify({ v: 1, kind: 'clip', markers: [{ t: 1.5 }, { t: 2.5 }, { t: 4 }] }),
  );
  // Three audio tracks: a tone on the left only; a second track; a mono tone that starts at 2 s.
  ffmpeg(
    ...['-f', 'lavfi', '-i', 'color=c=gray:s=320x180:r=30:d=4'],
    ...['-f', 'lavfi', '-i', 'aevalsrc=0.5*sin(2*PI*440*t)|0:s=48000:d=4'],
    ...['-f', 'lavfi', '-i', 'aevalsrc=0.5*sin(2*PI*300*t):s=48000:d=4'],
    ...['-f', 'lavfi', '-i', "aevalsrc='if(gte(t,2),0.5*sin(2*PI*600*t),0)':s=48000:d=4"],
    ...['-map', '0', '-map', '1', '-map', '2', '-map', '3', '-c:v', 'libx264', '-pix_fmt', 'yuv420p'],
    ...['-c:a', 'aac', path.join(folder, 'tracks.mp4')],
  );
  ffmpeg(
    ...['-f', 'lavfi', '-i', 'testsrc2=s=320x180:r=30:d=1'],
    ...['-c:v', 'libx264', '-pix_fmt', 'yuv420p', path.join(folder, 'silent.mp4')],
  );
  // The moving picture again, tagged as BT.709 (the recorder's own files carry no colour tags).
  ffmpeg(
    ...['-f', 'lavfi', '-i', 'testsrc2=s=640x360:r=30:d=3'],
    ...['-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-colorspace', 'bt709', '-color_primaries', 'bt709'],
    ...['-color_trc', 'bt709', '-color_range', 'tv', path.join(folder, 'bt709.mp4')],
  );
  display = await startDisplay();
  app = await startApp({ binary: corvaneBinary, display: display.display });
  page = await app.pageOf('main');
  await page.evaluate(bundle);
});

after(async () => {
  await app?.stop();
  await display?.stop();
  rmSync(folder, { recursive: true, force: true });
});

const lab = (name, ...args) => page.evaluate(([name, args]) => window.editLab[name](...args), [name, args]);

function probe(file) {
  const { streams } = JSON.parse(
    execFileSync(
      'ffprobe',
      [
        ...['-v', 'error', '-count_frames', '-of', 'json', '-show_entries'],
        'stream=codec_type,codec_name,profile,width,height,r_frame_rate,nb_read_frames,sample_rate,channels,bit_rate',
        file,
      ],
      { encoding: 'utf8' },
    ),
  );
  return {
    video: streams.filter((stream) => stream.codec_type === 'video'),
    audio: streams.filter((stream) => stream.codec_type === 'audio'),
  };
}

// The peak and frequency of the left channel of a file's sound between two times, decoded by ffmpeg.
function soundOf(file, from, to) {
  const raw = execFileSync('ffmpeg', [
    ...['-v', 'error', '-i', file, '-ss', String(from), '-t', String(to - from)],
    ...['-map', 'a:0', '-af', 'pan=mono|c0=c0', '-f', 'f32le', '-ar', '48000', '-'],
  ]);
  const samples = new Float32Array(raw.buffer, raw.byteOffset, raw.length / 4);
  let peak = 0;
  let crossings = 0;
  for (let i = 0; i < samples.length; i++) {
    peak = Math.max(peak, Math.abs(samples[i]));
    if (i > 0 && samples[i - 1] < 0 !== samples[i] < 0) crossings++;
  }
  return { peak, hz: crossings / 2 / (samples.length / 48000) };
}

// The first `fraction` of a file's bytes: a copy cut off part-way, its boxes keeping their whole sizes.
const cutShort = (from, to, fraction) => {
  const bytes = readFileSync(from);
  writeFileSync(to, bytes.subarray(0, Math.floor(bytes.length * fraction)));
};

const leftovers = () => readdirSync(folder).filter((name) => name.startsWith('edit-') || name.endsWith('.part'));

test('the window of each audio track decodes as two channels from the window start; refused tracks are none', async () => {
  const [left, refused, late] = await lab('decodedWindow', folder, 'tracks.mp4', 1, 3);
  assert.equal(refused, null);
  for (const track of [left, late]) assert.deepEqual([track.length, track.rate], [96000, 48000]);
  const loud = (peak) => peak > 0.4 && peak < 0.6;
  const quiet = (peak) => peak < 0.01;
  // The left-only tone stays on the left.
  assert.ok(loud(left.early[0]) && quiet(left.early[1]), `left track ${left.early}`);
  // The mono tone that starts at source 2 s fills both channels from 1 s into the window.
  assert.ok(late.early.every(quiet) && late.late.every(loud), `late track ${late.early} / ${late.late}`);
});

test('an edit with a cut, speed 2, a crop, a blur box and a bleep exports as H.264 at 30 fps with its AAC mix', async () => {
  const result = await lab('exportClip', folder, source, {
    // 2 s as they are, then 2 s of source at double speed: 3 s of output.
    segments: [
      { id: 's1', start: 0, end: 2, speed: 1 },
      { id: 's2', start: 3, end: 5, speed: 2 },
    ],
    crop: { x: 0.25, y: 0.25, w: 0.5, h: 0.5 },
    height: 360,
    censor: [{ id: 'c1', kind: 'blur', start: 0, end: 6, keys: [{ t: 0, x: 0.3, y: 0.3, w: 0.2, h: 0.2 }] }],
    ranges: [{ id: 'r1', kind: 'bleep', start: 1, end: 1.5 }],
  });
  assert.equal(result.code, undefined, `export failed: ${result.code} ${result.message}`);
  assert.match(path.basename(result.path), /^edit-\d+-\d+\.mp4$/);
  assert.deepEqual(result.progress, { count: 19, last: 1 });
  assert.deepEqual(
    readdirSync(folder).filter((name) => name.endsWith('.part')),
    [],
  );

  const { video, audio } = probe(result.path);
  assert.equal(video.length, 1);
  assert.deepEqual(
    [video[0].codec_name, video[0].width, video[0].height, video[0].r_frame_rate, Number(video[0].nb_read_frames)],
    ['h264', 640, 360, '30/1', 90],
  );
  assert.equal(audio.length, 1);
  assert.deepEqual([audio[0].codec_name, Number(audio[0].sample_rate), audio[0].channels], ['aac', 48000, 2]);
  const kbps = Number(audio[0].bit_rate) / 1000;
  assert.ok(kbps > 130 && kbps < 190, `the sound is ${kbps} kbit/s`);
  // The tone plays where it was kept; the bleep takes its place from output 1 s to 1.5 s.
  const tone = soundOf(result.path, 0.2, 0.8);
  const bleep = soundOf(result.path, 1.1, 1.4);
  assert.ok(Math.abs(tone.hz - 440) < 15 && tone.peak > 0.4, `the tone: ${JSON.stringify(tone)}`);
  assert.ok(
    Math.abs(bleep.hz - 1000) < 20 && Math.abs(bleep.peak - 0.25) < 0.05,
    `the bleep: ${JSON.stringify(bleep)}`,
  );

  // The marker at 2.5 s was cut out; the one at 4 s plays at 2 + 1 / 2 s.
  assert.deepEqual(JSON.parse(readFileSync(result.path + '.meta.json', 'utf8')), {
    v: 1,
    kind: 'edit',
    markers: [{ t: 1.5 }, { t: 2.5 }],
  });
  rmSync(result.path);
  rmSync(result.path + '.meta.json');
});

test('an edit that cannot be heard, and a clip without sound, export without an audio track', async () => {
  for (const [name, plan, frames] of [
    [source, { segments: [{ id: 's1', start: 0, end: 1, speed: 1 }], muteTracks: true }, 30],
    ['silent.mp4', { segments: [{ id: 's1', start: 0, end: 0.5, speed: 1 }] }, 15],
  ]) {
    const result = await lab('exportClip', folder, name, plan);
    assert.equal(result.code, undefined, `${name}: ${result.code} ${result.message}`);
    const { video, audio } = probe(result.path);
    assert.deepEqual([Number(video[0].nb_read_frames), audio.length], [frames, 0], name);
    rmSync(result.path);
    rmSync(result.path + '.meta.json');
  }
});

// One frame of a file as 8-bit grey pixels: the frame shown at `t` seconds.
const greyFrame = (file, t) =>
  execFileSync('ffmpeg', [
    ...['-v', 'error', '-ss', String(t), '-i', file, '-frames:v', '1'],
    ...['-f', 'rawvideo', '-pix_fmt', 'gray', '-'],
  ]);

// The mean difference of two grey 640 × 360 pictures (or of one and black) over [x0, x1) × [y0, y1).
function meanDifference(a, b, [x0, y0, x1, y1] = [0, 0, 640, 360]) {
  let sum = 0;
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++) sum += Math.abs(a[y * 640 + x] - (b ? b[y * 640 + x] : 0));
  return sum / ((x1 - x0) * (y1 - y0));
}

test('an edit without a crop keeps its source pictures at their times, with a box drawn only while it lasts', async () => {
  const result = await lab('exportClip', folder, source, {
    segments: [{ id: 's1', start: 1, end: 2, speed: 1 }],
    censor: [{ id: 'c1', kind: 'box', start: 1.5, end: 2, keys: [{ t: 1.5, x: 0, y: 0, w: 0.5, h: 0.5 }] }],
  });
  assert.equal(result.code, undefined, `export failed: ${result.code} ${result.message}`);
  assert.equal(Number(probe(result.path).video[0].nb_read_frames), 30);
  const original = path.join(folder, source);
  // Before the box, output 0.2 s shows source 1.2 s as it was, not the frame beside it.
  const early = greyFrame(result.path, 0.2);
  const same = meanDifference(early, greyFrame(original, 1.2));
  const next = meanDifference(early, greyFrame(original, 1.2 + 1 / 30));
  assert.ok(same < 3 && same < next / 2, `${same} from its source frame, ${next} from the next`);
  // From output 0.5 s the box blacks out the top left quarter; the picture goes on beside it.
  const late = greyFrame(result.path, 0.7);
  assert.ok(meanDifference(late, null, [0, 0, 320, 180]) < 2, 'the box is black');
  assert.ok(meanDifference(late, null, [320, 180, 640, 360]) > 20, 'the picture beside the box is not');
  rmSync(result.path);
  rmSync(result.path + '.meta.json');
});

test('a cancelled export leaves no file and no ".part" behind', async () => {
  const result = await lab('exportClip', folder, source, { cancel: true });
  assert.deepEqual(result, { code: 'cancelled', message: 'cancelled' });
  assert.deepEqual(leftovers(), []);
});

test('a replacing export puts the old clip and its sidecars in the trash and the new file under its name', async () => {
  const name = 'replace-me.mp4';
  const clip = path.join(folder, name);
  copyFileSync(path.join(folder, source), clip);
  writeFileSync(clip + '.meta.json', JSON.stringify({ v: 1, kind: 'clip', markers: [{ t: 0.5 }] }));
  writeFileSync(clip + '.edit.json', '{}');
  const result = await lab('exportClip', folder, name, {
    segments: [{ id: 's1', start: 0, end: 1, speed: 1 }],
    replace: true,
  });
  assert.equal(result.path, clip, `export failed: ${result.code} ${result.message}`);
  assert.equal(Number(probe(clip).video[0].nb_read_frames), 30);
  assert.deepEqual(JSON.parse(readFileSync(clip + '.meta.json', 'utf8')), {
    v: 1,
    kind: 'edit',
    markers: [{ t: 0.5 }],
  });
  assert.equal(existsSync(clip + '.edit.json'), false);
  const trash = path.join(app.configHome, 'data', 'Trash', 'files');
  assert.deepEqual(readdirSync(trash).sort(), [name, name + '.edit.json', name + '.meta.json']);
  // The binned clip is the old one: its 6 s of frames.
  assert.equal(Number(probe(path.join(trash, name)).video[0].nb_read_frames), 180);
  assert.deepEqual(leftovers(), []);
});

// The colour matrix a file's video declares ("unknown" when it declares none).
const colourTagOf = (file) =>
  execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=color_space', '-of', 'csv=p=0', file], {
    encoding: 'utf8',
  }).trim();

// One frame of a file as its raw 4:2:0 planes, as stored: no colour conversion on the way. `filter` is an ffmpeg
// picture filter applied first (a crop).
const yuvFrame = (file, t, filter) =>
  execFileSync('ffmpeg', [
    ...['-v', 'error', '-ss', String(t), '-i', file, '-frames:v', '1'],
    ...(filter ? ['-vf', filter] : []),
    ...['-f', 'rawvideo', '-pix_fmt', 'yuv420p', '-'],
  ]);

// The mean difference of two width × height 4:2:0 frames in each plane (Y, Cb, Cr), leaving out the box
// [x0, y0, x1, y1) of luma pixels; with `means`, the difference of the planes' means instead.
function planeDifferences(a, b, width, height, skip = [0, 0, 0, 0], means = false) {
  const planes = [
    { offset: 0, stride: width, rows: height, shift: 0 },
    { offset: width * height, stride: width / 2, rows: height / 2, shift: 1 },
    { offset: (width * height * 5) / 4, stride: width / 2, rows: height / 2, shift: 1 },
  ];
  return planes.map(({ offset, stride, rows, shift }) => {
    const [x0, y0, x1, y1] = skip.map((edge, i) => (i < 2 ? edge >> shift : (edge + shift) >> shift));
    let sum = 0;
    let count = 0;
    for (let y = 0; y < rows; y++)
      for (let x = 0; x < stride; x++) {
        if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
        const at = offset + y * stride + x;
        sum += means ? a[at] - b[at] : Math.abs(a[at] - b[at]);
        count++;
      }
    return Math.abs(sum / count);
  });
}

test('drawn frames keep the colours of their source, tagged or not, inside a censor span and outside it', async () => {
  for (const name of [source, 'bt709.mp4']) {
    const original = path.join(folder, name);
    const boxed = await lab('exportClip', folder, name, {
      segments: [{ id: 's1', start: 1, end: 2.5, speed: 1 }],
      censor: [{ id: 'c1', kind: 'box', start: 1.5, end: 2, keys: [{ t: 1.5, x: 0, y: 0, w: 0.5, h: 0.5 }] }],
    });
    assert.equal(boxed.code, undefined, `${name}: ${boxed.code} ${boxed.message}`);
    // The export declares what its source declares: BT.709 where the source says so, and BT.601 (as players read
    // a source that says nothing) rather than the engine's guess of BT.709 for its pictures.
    assert.equal(colourTagOf(boxed.path), name === 'bt709.mp4' ? 'bt709' : 'smpte170m', name);
    // Output 0.2 s and 1.3 s are passed through; 0.7 s is drawn, with the box over the top left quarter (and the
    // chroma samples it shares beside it).
    for (const t of [0.2, 0.7, 1.3]) {
      const skip = t === 0.7 ? [0, 0, 322, 182] : undefined;
      const off = planeDifferences(yuvFrame(boxed.path, t), yuvFrame(original, 1 + t), 640, 360, skip);
      assert.ok(
        off.every((level) => level < 2),
        `${name} at ${t} s: Y, Cb, Cr off by ${off.map((level) => level.toFixed(2))}`,
      );
    }
    // A crop drawn at its own size holds the source's samples; one scaled up keeps their levels on average.
    const crop = { x: 0.25, y: 0.25, w: 0.5, h: 0.5 };
    for (const [height, width, compare] of [
      [180, 320, (a, b) => planeDifferences(a, b, 320, 180)],
      [360, 640, (a, b) => planeDifferences(a, b, 640, 360, undefined, true)],
    ]) {
      const cropped = await lab('exportClip', folder, name, {
        segments: [{ id: 's1', start: 1, end: 1.5, speed: 1 }],
        crop,
        height,
      });
      assert.equal(cropped.code, undefined, `${name}: ${cropped.code} ${cropped.message}`);
      const reference = yuvFrame(original, 1.2, `crop=320:180:160:90${height === 360 ? ',scale=640:360' : ''}`);
      const off = compare(yuvFrame(cropped.path, 0.2), reference);
      assert.ok(
        off.every((level) => level < 2),
        `${name} cropped to ${width} × ${height}: Y, Cb, Cr off by ${off.map((level) => level.toFixed(2))}`,
      );
      rmSync(cropped.path);
      rmSync(cropped.path + '.meta.json');
    }
    rmSync(boxed.path);
    rmSync(boxed.path + '.meta.json');
  }
});

// The middle of each of the seven bars in the top two thirds of FFmpeg's colour bars.
const barCentres = Array.from({ length: 7 }, (_, i) => [(i + 0.5) / 7, 0.3]);
const tagsOf = (matrix) => [
  '-colorspace',
  matrix,
  '-color_primaries',
  matrix,
  '-color_trc',
  matrix,
  '-color_range',
  'tv',
];

// The editor's preview is measured beside them: its own conversion of BT.709 pictures differs from the player's.
test('the player shows colour bars of an export as those of its source, tagged or not, HD or not', async (t) => {
  const off = [];
  const previewOff = [];
  for (const [name, size, tags] of [
    ['bars-hd.mp4', '1280x720', []],
    ['bars-hd-bt709.mp4', '1280x720', tagsOf('bt709')],
    ['bars-sd.mp4', '640x360', []],
    ['bars-sd-bt601.mp4', '640x360', tagsOf('smpte170m')],
  ]) {
    const original = path.join(folder, name);
    ffmpeg(
      ...['-f', 'lavfi', '-i', `smptebars=s=${size}:r=30:d=2`],
      ...['-c:v', 'libx264', '-pix_fmt', 'yuv420p', ...tags, original],
    );
    // Plain, and with a box in the bottom right corner, away from the bars, over all of it.
    const exports = [];
    for (const censor of [
      [],
      [
        {
          id: 'c1',
          kind: 'box',
          start: 0,
          end: 2,
          keys: [{ t: 0, x: 0.9, y: 0.9, w: 0.1, h: 0.1 }],
        },
      ],
    ]) {
      const exported = await lab('exportClip', folder, name, {
        segments: [{ id: 's1', start: 0, end: 1.5, speed: 1 }],
        censor,
      });
      assert.equal(exported.code, undefined, `${name}: ${exported.code} ${exported.message}`);
      exports.push(exported.path);
    }
    const source = await lab('shownColours', original, 1, barCentres);
    const shown = [];
    for (const [i, exported] of exports.entries()) {
      const colours = await lab('shownColours', exported, 1, barCentres);
      shown.push([`export ${i}`, colours.player]);
    }
    const apart = (a, b) => a.some((level, i) => Math.abs(level - b[i]) > 2);
    barCentres.forEach((_, bar) => {
      for (const [what, colours] of shown) {
        if (apart(colours[bar], source.player[bar]))
          off.push(`${name} bar ${bar}: source ${source.player[bar]}, ${what} ${colours[bar]}`);
      }
      if (apart(source.preview[bar], source.player[bar]))
        previewOff.push(`${name} bar ${bar}: player ${source.player[bar]}, preview ${source.preview[bar]}`);
    });
    for (const exported of exports) {
      rmSync(exported);
      rmSync(exported + '.meta.json', { force: true });
    }
    rmSync(original);
  }
  t.diagnostic(`the preview apart from the player: ${JSON.stringify(previewOff)}`);
  assert.deepEqual(off, []);
});

test('a clip cut short of its index is listed as damaged and refused for export, leaving nothing behind', async () => {
  // The index first, then the media data, cut in its middle: the index promises 6 s that are no longer there.
  const whole = path.join(folder, 'indexed-first.mp4');
  ffmpeg('-i', path.join(folder, source), '-c', 'copy', '-movflags', '+faststart', whole);
  cutShort(whole, path.join(folder, 'cut.mp4'), 0.5);
  const { value: listed, error } = await call(page, 'clips_open', { folder });
  assert.equal(error, undefined);
  const damaged = Object.fromEntries(listed.map((clip) => [clip.name, clip.damaged]));
  assert.equal(damaged['cut.mp4'], true);
  assert.equal(damaged['indexed-first.mp4'], false);
  assert.equal(damaged[source], false);

  for (const [name, plan] of [
    ['cut.mp4', {}],
    ['cut.mp4', { segments: [{ id: 's1', start: 0, end: 1, speed: 1 }], crop: { x: 0, y: 0, w: 0.5, h: 0.5 } }],
  ]) {
    const result = await lab('exportClip', folder, name, plan);
    assert.deepEqual(result, { code: 'damaged', message: 'the clip ends before its index says' });
  }
  assert.deepEqual(leftovers(), []);
  rmSync(whole);
  rmSync(path.join(folder, 'cut.mp4'));
});
