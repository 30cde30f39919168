// A saved clip through the whole bodycam road in the program: a record-only
// capture of a moving window feeds the recorder in clips mode with the
// microphone on, and `save_clip` joins the buffered segments into one MP4 that
// plays smoothly across the joins and appears in the clip library. A steady
// tone as the microphone then shows where the sound of recordings and clips
// starts and whether it has holes: from PulseAudio's sine source, which hands
// its sound over in 2 s blocks, and from a sink's monitor, which hands it over
// in 10 ms blocks as the recorder asks.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  call,
  corvaneBinary,
  eventually,
  recordingConfig as hostRecordingConfig,
  startApp,
  startDisplay,
  startPaintedWindow,
  startSoundServer,
} from './harness.mjs';

const userFolder = mkdtempSync(path.join(os.tmpdir(), 'corvane-clip-save-'));
const running = {};

before(async () => {
  running.display = await startDisplay();
  running.sound = await startSoundServer({ sinks: ['silence', 'speaker'], sineSources: ['blocks'] });
  running.app = await startApp({
    binary: corvaneBinary,
    display: running.display.display,
    env: { PULSE_SERVER: running.sound.server },
  });
  await useMicrophone('microphone');
});
after(async () => {
  await running.app?.stop();
  running.sound?.stop();
  await running.display?.stop();
  rmSync(userFolder, { recursive: true, force: true });
});

const runSoundTool = (command, args) =>
  new Promise((resolve, reject) => {
    const tool = running.sound.run(command, args);
    tool.child.on('exit', (code) => (code === 0 ? resolve() : reject(new Error(`${command} exited with ${code}`))));
  });
const useMicrophone = (source) => runSoundTool('pactl', ['set-default-source', source]);

const packetTimes = (file, stream) =>
  JSON.parse(
    execFileSync('ffprobe', [
      '-v',
      'error',
      '-of',
      'json',
      '-select_streams',
      stream,
      '-show_entries',
      'packet=pts_time,duration_time,dts',
      file,
    ]),
  ).packets.map((packet) => ({
    at: Number(packet.pts_time),
    duration: Number(packet.duration_time),
    // In whole ticks of the track's clock, which the printed times round.
    dts: Number(packet.dts),
  }));

test('a clip saved in clips mode plays across its joins and is listed', async () => {
  const capture = await startCapture();
  assert.deepEqual(await call(capture.main, 'start_recording', { config: recordingConfig('clips', userFolder) }), {
    value: null,
  });
  // The buffer needs 12 s of footage; only the program's clock can give it.
  await wait(12_000);
  assert.deepEqual(await call(capture.main, 'save_clip', { seconds: 10 }), { value: null });
  const [saved] = await capture.files(1);
  await capture.stop();

  const main = capture.main;
  assert.equal(saved.kind, 'clip');
  assert.equal(saved.ok, true, JSON.stringify(saved));
  const clip = saved.path;
  const streams = JSON.parse(
    execFileSync('ffprobe', ['-v', 'error', '-of', 'json', '-show_entries', 'stream=codec_name:format=duration', clip]),
  );
  assert.deepEqual(
    streams.streams.map((stream) => stream.codec_name),
    ['h264', 'aac'],
  );
  const duration = Number(streams.format.duration);
  assert.ok(Math.abs(duration - 10) <= 0.1, `duration ${duration}`);

  // A join that overlaps shows as a picture decoded no later than the one before. One that loses a segment
  // shows in the sound below, which is taken on its own thread in blocks: the pictures are stamped with the
  // time they were taken, so a starved machine's capture may leave a step of seconds between two of them.
  const video = packetTimes(clip, 'v:0');
  for (let i = 1; i < video.length; i++) {
    assert.ok(video[i].dts > video[i - 1].dts, `picture ${i} decoded at ${video[i].dts} after ${video[i - 1].dts}`);
  }
  // A segment's last picture that the join ended at its own start lasts
  // under a microsecond; a captured picture lasts at least the time the
  // recorder takes to convert the next one, far longer.
  for (const [i, picture] of video.entries()) {
    assert.ok(picture.duration >= 0.00001, `picture ${i} at ${picture.at} lasts ${picture.duration} s`);
  }
  const audio = packetTimes(clip, 'a:0');
  for (let i = 1; i < audio.length; i++) {
    const gap = audio[i].at - (audio[i - 1].at + audio[i - 1].duration);
    assert.ok(gap <= 0.025, `a ${gap} s audio gap at ${audio[i].at}`);
  }

  const opened = await call(main, 'clips_open', { folder: userFolder });
  assert.equal(opened.error, undefined, JSON.stringify(opened));
  const listed = (await call(main, 'clips_list')).value;
  assert.deepEqual(
    listed.map((entry) => [entry.path, entry.kind]),
    [[clip, 'clip']],
  );
  // No unfinished file and no segment is left, where the clip was written or in the buffer.
  assert.deepEqual(readdirSync(userFolder), [path.basename(clip)]);
  const buffer = path.join(running.app.configHome, 'cache/com.velqur5a.nimbra-app/tolvo-bodycam-clips');
  assert.deepEqual(
    readdirSync(buffer).filter((name) => name.endsWith('.mp4') || name.endsWith('.part')),
    [],
  );
});

// The sound of a recording or clip (its mix, or audio track `track`) as mono 48 kHz values, its edit list applied.
const decodedSound = (file, track = 0) => {
  const bytes = execFileSync(
    'ffmpeg',
    ['-v', 'error', '-i', file, '-map', `0:a:${track}`, '-ac', '1', '-ar', '48000', '-f', 's16le', '-'],
    { maxBuffer: 64 * 1024 * 1024 },
  );
  return new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length / 2);
};

// Where a tone is heard: the silence before it, and the longest stretch of silence after it starts. A 440 Hz
// tone stays under a third of its peak for a fraction of a millisecond at a time.
const toneOf = (file, track = 0) => {
  const values = decodedSound(file, track);
  const peak = values.reduce((most, value) => Math.max(most, Math.abs(value)), 0);
  assert.ok(peak > 1000, `no tone in ${file} track ${track}`);
  const loud = (i) => Math.abs(values[i]) > peak / 3;
  let first = 0;
  while (!loud(first)) first++;
  let longestHole = 0;
  let quietFrom = first;
  for (let i = first; i < values.length; i++) {
    if (loud(i)) quietFrom = i;
    else longestHole = Math.max(longestHole, i - quietFrom);
  }
  // The end may stop mid-wave; only the stretch before it counts.
  return { lead: first / 48000, longestHole: longestHole / 48000 };
};

// How long each track plays: from its first packet's start, or from 0 where an edit list hides what comes before,
// to its last one's end. The reader gives the pictures of a fragmented file no durations; the last lasts as long
// as the step before it, as it was written.
const trackLength = (file, stream) => {
  const packets = packetTimes(file, stream);
  const [before, last] = packets.slice(-2);
  const lasts = Number.isFinite(last.duration) ? last.duration : last.at - before.at;
  return last.at + lasts - Math.max(packets[0].at, 0);
};
const formatDuration = (file) =>
  Number(
    JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-of', 'json', '-show_entries', 'format=duration', file])).format
      .duration,
  );

// The page with the file events collected, and the capture of a moving window started for the recorder: its stripes
// scroll sideways, so every picture differs from the one before.
async function startCapture() {
  const main = await running.app.pageOf('main');
  await main.evaluate(async () => {
    window.filesSinceCapture = [];
    if (window.listeningSinceCapture) return;
    window.listeningSinceCapture = true;
    await window.__NIMBRA_INTERNALS__.listen('recording-file', (event) => window.filesSinceCapture.push(event.payload));
  });
  const window = await startPaintedWindow(running.display.display, ['moving', 0, 0, 640, 360]);
  const started = await call(main, 'start_bodycam', {
    sourceId: `window:${window.id}`,
    url: null,
    token: null,
    width: 640,
    height: 360,
    fps: 30,
    maxBitrate: 2_500_000,
  });
  assert.deepEqual(started, { value: null });
  return {
    main,
    files: (count) =>
      main
        .waitForFunction((count) => window.filesSinceCapture.length >= count, count, { timeout: 90_000 })
        .then(() => main.evaluate(() => window.filesSinceCapture)),
    stop: async () => {
      assert.deepEqual(await call(main, 'stop_recording'), { value: null });
      assert.deepEqual(await call(main, 'stop_bodycam'), { value: null });
      window.stop();
    },
    // For a program that is gone.
    closeWindow: () => window.stop(),
  };
}

// With the microphone: each test chooses what it hears.
const recordingConfig = (mode, folder) => hostRecordingConfig(folder, { mode, includeMic: true });
const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// 30 s of a 440 Hz tone as a WAV file.
function writeTone(file) {
  const frames = 48000 * 30;
  const wav = Buffer.alloc(44 + frames * 2);
  wav.write('RIFF', 0);
  wav.writeUInt32LE(36 + frames * 2, 4);
  wav.write('WAVEfmt ', 8);
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20);
  wav.writeUInt16LE(1, 22);
  wav.writeUInt32LE(48000, 24);
  wav.writeUInt32LE(96000, 28);
  wav.writeUInt16LE(2, 32);
  wav.writeUInt16LE(16, 34);
  wav.write('data', 36);
  wav.writeUInt32LE(frames * 2, 40);
  for (let i = 0; i < frames; i++)
    wav.writeInt16LE(Math.round(8000 * Math.sin((2 * Math.PI * 440 * i) / 48000)), 44 + 2 * i);
  writeFileSync(file, wav);
}

for (const [source, what, play] of [
  ['blocks', 'a source that hands its sound over in 2 s blocks', false],
  // The tone heard through its sink's monitor, which a listener at 20 ms keeps rendering in small blocks
  // throughout. The player keeps its default buffer of seconds: with one of 10 ms it ran dry on a busy machine
  // and the sink itself played holes of up to 80 ms, which any recorder of its monitor hears; alone, it lets
  // the sink render seconds at a time, and a recorder joining then hears nothing until the next block.
  ['speaker.monitor', 'a low-latency source', true],
]) {
  test(`a recording from ${what} starts with its sound and keeps it in step with the picture`, async (t) => {
    await useMicrophone(source);
    const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-tone-recording-'));
    let player;
    let heard;
    try {
      if (play) {
        writeTone(path.join(folder, 'tone.wav'));
        heard = running.sound.record('speaker');
        player = running.sound.run('paplay', ['--device=speaker', path.join(folder, 'tone.wav')]);
        // The recording starts once the tone is heard.
        await heard.sound();
      }
      const capture = await startCapture();
      assert.deepEqual(await call(capture.main, 'start_recording', { config: recordingConfig('continuous', folder) }), {
        value: null,
      });
      await wait(6_000);
      await capture.stop();
      const [file] = await capture.files(1);
      assert.equal(file.ok, true, JSON.stringify(file));
      const tone = toneOf(file.path);
      const picture = trackLength(file.path, 'v:0');
      const sound = trackLength(file.path, 'a:0');
      t.diagnostic(JSON.stringify({ ...tone, picture, sound }));
      assert.ok(tone.lead < 0.2, `${tone.lead} s of silence before the tone`);
      assert.ok(tone.longestHole <= 0.05, `a hole of ${tone.longestHole} s in the tone`);
      assert.ok(Math.abs(picture - sound) <= 0.05, `${picture} s of picture and ${sound} s of sound`);
    } finally {
      player?.stop();
      heard?.stop();
      rmSync(folder, { recursive: true, force: true });
    }
  });
}

// A microphone that hands its sound over in 2 s blocks beside the desktop's sound, each on its own track: the
// microphone's blocks come late, and are waited for rather than padded with silence where they belong.
for (const mode of ['continuous', 'dashcam', 'clips']) {
  test(`in ${mode} mode a microphone of 2 s blocks beside desktop sound keeps its place on its track`, async (t) => {
    await useMicrophone('blocks');
    const folder = mkdtempSync(path.join(os.tmpdir(), `corvane-two-sources-${mode}-`));
    writeTone(path.join(folder, 'tone.wav'));
    // The desktop plays the tone on the default output, whose monitor the recorder hears.
    const heard = running.sound.record('silence');
    const player = running.sound.run('paplay', ['--device=silence', path.join(folder, 'tone.wav')]);
    try {
      await heard.sound();
      const capture = await startCapture();
      const config = hostRecordingConfig(folder, {
        mode,
        includeMic: true,
        includeDesktopAudio: true,
        separateAudioTracks: true,
      });
      assert.deepEqual(await call(capture.main, 'start_recording', { config }), { value: null });
      await wait(mode === 'clips' ? 12_000 : 6_000);
      // A clip comes of a save while the recording runs, a recording's file once it stops.
      if (mode === 'clips') assert.deepEqual(await call(capture.main, 'save_clip', { seconds: 10 }), { value: null });
      else await capture.stop();
      const [file] = await capture.files(1);
      if (mode === 'clips') await capture.stop();
      assert.equal(file.ok, true, JSON.stringify(file));
      const tracks = {
        mic: toneOf(file.path, 1),
        desktop: toneOf(file.path, 2),
      };
      t.diagnostic(JSON.stringify(tracks));
      for (const [name, { lead, longestHole }] of Object.entries(tracks)) {
        assert.ok(lead < 0.2, `${name}: ${lead} s of silence before the tone`);
        assert.ok(longestHole <= 0.05, `${name}: a hole of ${longestHole} s in the tone`);
      }
    } finally {
      player.stop();
      heard.stop();
      rmSync(folder, { recursive: true, force: true });
    }
  });
}

test('a dozen saves in a row from a source of 2 s blocks each cover the span asked, in step and without holes', async (t) => {
  await useMicrophone('blocks');
  const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-tone-clips-'));
  const saves = 12;
  try {
    const capture = await startCapture();
    assert.deepEqual(await call(capture.main, 'start_recording', { config: recordingConfig('clips', folder) }), {
      value: null,
    });
    // Saves come closer together than the span each asks for, so every one cuts the segment the one before began.
    await wait(12_000);
    for (let save = 0; save < saves; save++) {
      if (save > 0) await wait(3_000);
      assert.deepEqual(await call(capture.main, 'save_clip', { seconds: 10 }), { value: null });
    }
    const clips = await capture.files(saves);
    await capture.stop();
    assert.equal(clips.length, saves);
    const measured = clips.map((clip, save) => {
      assert.equal(clip.ok, true, `save ${save}: ${JSON.stringify(clip)}`);
      const pictures = packetTimes(clip.path, 'v:0');
      const longestStep = Math.max(...pictures.slice(1).map((picture, i) => picture.at - pictures[i].at));
      return {
        save,
        duration: formatDuration(clip.path),
        picture: trackLength(clip.path, 'v:0'),
        sound: trackLength(clip.path, 'a:0'),
        ...toneOf(clip.path),
        longestStep,
      };
    });
    // The figures of every clip, for the record, before any is judged.
    for (const figures of measured) t.diagnostic(JSON.stringify(figures));
    for (const { save, duration, picture, sound, lead, longestHole } of measured) {
      assert.ok(Math.abs(duration - 10) <= 0.1, `save ${save}: ${duration} s`);
      assert.ok(Math.abs(picture - sound) <= 0.05, `save ${save}: ${picture} s of picture and ${sound} s of sound`);
      assert.ok(lead < 0.05, `save ${save}: ${lead} s of silence before the tone`);
      assert.ok(longestHole <= 0.05, `save ${save}: a hole of ${longestHole} s in the tone`);
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('a recording killed as it starts leaves nothing behind once the next one starts', async () => {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-killed-recording-'));
  const parts = () => readdirSync(folder).filter((name) => name.endsWith('.part'));
  try {
    const capture = await startCapture();
    assert.deepEqual(await call(capture.main, 'start_recording', { config: recordingConfig('continuous', folder) }), {
      value: null,
    });
    // Killed once its file is open, before its first whole fragment.
    await eventually(() => parts().length > 0, "the recording's file", { within: 30_000 });
    await running.app.crash();
    capture.closeWindow();
    running.app = await startApp({
      binary: corvaneBinary,
      display: running.display.display,
      env: { PULSE_SERVER: running.sound.server },
    });
    const again = await startCapture();
    assert.deepEqual(await call(again.main, 'start_recording', { config: recordingConfig('continuous', folder) }), {
      value: null,
    });
    await wait(2_000);
    await again.stop();
    const [file] = await again.files(1);
    assert.equal(file.ok, true, JSON.stringify(file));
    assert.deepEqual(parts(), []);
    assert.ok(readdirSync(folder).includes(path.basename(file.path)), readdirSync(folder).join(', '));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
