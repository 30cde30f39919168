// A saved clip through the whole bodycam road in the program: a record-only
// capture of a moving window feeds the recorder in clips mode with the
// microphone on, and `save_clip` joins the buffered segments into one MP4 that
// plays smoothly across the joins and appears in the clip library.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import {
  call,
  corvaneBinary,
  startApp,
  startDisplay,
  startPaintedWindow,
  startSoundServer,
} from "./harness.mjs";

const userFolder = mkdtempSync(path.join(os.tmpdir(), "corvane-clip-save-"));
const running = {};

before(async () => {
  running.display = await startDisplay();
  running.sound = await startSoundServer();
  running.app = await startApp({
    binary: corvaneBinary,
    display: running.display.display,
    env: { PULSE_SERVER: running.sound.server },
  });
});
after(async () => {
  await running.app?.stop();
  running.sound?.stop();
  await running.display?.stop();
  rmSync(userFolder, { recursive: true, force: true });
});

const packetTimes = (file, stream) =>
  JSON.parse(
    execFileSync("ffprobe", [
      "-v",
      "error",
      "-of",
      "json",
      "-select_streams",
      stream,
      "-show_entries",
      "packet=pts_time,duration_time,dts",
      file,
    ]),
  ).packets.map((packet) => ({
    at: Number(packet.pts_time),
    duration: Number(packet.duration_time),
    // In whole ticks of the track's clock, which the printed times round.
    dts: Number(packet.dts),
  }));

test("a clip saved in clips mode plays across its joins and is listed", async () => {
  const main = await running.app.pageOf("main");
  await main.evaluate(async () => {
    window.recordingFiles = [];
    await window.__NIMBRA_INTERNALS__.listen("recording-file", (event) =>
      window.recordingFiles.push(event.payload),
    );
  });
  // Its stripes scroll sideways, so every picture differs from the one before.
  const window = await startPaintedWindow(running.display.display, [
    "moving",
    0,
    0,
    640,
    360,
  ]);
  try {
    const started = await call(main, "start_bodycam", {
      sourceId: `window:${window.id}`,
      url: null,
      token: null,
      width: 640,
      height: 360,
      fps: 30,
      maxBitrate: 2_500_000,
    });
    assert.deepEqual(started, { value: null });
    const recording = await call(main, "start_recording", {
      config: {
        mode: "clips",
        folder: userFolder,
        targetHeight: 0,
        clipSeconds: 10,
        splitMinutes: 5,
        diskCapMb: 0,
        bitrateKbps: 0,
        includeMic: true,
        includeDesktopAudio: false,
        overlay: false,
        overlayName: "",
        overlaySubtitle: "",
        bufferSeconds: 30,
      },
    });
    assert.deepEqual(recording, { value: null });
    // The buffer needs 12 s of footage; only the program's clock can give it.
    await new Promise((resolve) => setTimeout(resolve, 12_000));
    assert.deepEqual(await call(main, "save_clip", { seconds: 10 }), {
      value: null,
    });
    await main.waitForFunction(() => window.recordingFiles.length === 1, null, {
      timeout: 60_000,
    });
    assert.deepEqual(await call(main, "stop_recording"), { value: null });
    assert.deepEqual(await call(main, "stop_bodycam"), { value: null });
  } finally {
    window.stop();
  }

  const [saved] = await main.evaluate(() => window.recordingFiles);
  assert.equal(saved.kind, "clip");
  assert.equal(saved.ok, true, JSON.stringify(saved));
  const clip = saved.path;
  const streams = JSON.parse(
    execFileSync("ffprobe", [
      "-v",
      "error",
      "-of",
      "json",
      "-show_entries",
      "stream=codec_name:format=duration",
      clip,
    ]),
  );
  assert.deepEqual(
    streams.streams.map((stream) => stream.codec_name),
    ["h264", "aac"],
  );
  const duration = Number(streams.format.duration);
  assert.ok(Math.abs(duration - 10) <= 2.5, `duration ${duration}`);

  // A join that overlaps shows as a picture decoded no later than the one before. One that loses a segment
  // shows in the sound below, which is taken on its own thread in blocks: the pictures are stamped with the
  // time they were taken, so a starved machine's capture may leave a step of seconds between two of them.
  const video = packetTimes(clip, "v:0");
  for (let i = 1; i < video.length; i++) {
    assert.ok(
      video[i].dts > video[i - 1].dts,
      `picture ${i} decoded at ${video[i].dts} after ${video[i - 1].dts}`,
    );
  }
  // A segment's last picture that the join ended at its own start lasts
  // under a microsecond; a captured picture lasts at least the time the
  // recorder takes to convert the next one, far longer.
  for (const [i, picture] of video.entries()) {
    assert.ok(
      picture.duration >= 0.00001,
      `picture ${i} at ${picture.at} lasts ${picture.duration} s`,
    );
  }
  const audio = packetTimes(clip, "a:0");
  for (let i = 1; i < audio.length; i++) {
    const gap = audio[i].at - (audio[i - 1].at + audio[i - 1].duration);
    assert.ok(gap <= 0.025, `a ${gap} s audio gap at ${audio[i].at}`);
  }

  const opened = await call(main, "clips_open", { folder: userFolder });
  assert.equal(opened.error, undefined, JSON.stringify(opened));
  const listed = (await call(main, "clips_list")).value;
  assert.deepEqual(
    listed.map((entry) => [entry.path, entry.kind]),
    [[clip, "clip"]],
  );
  // No unfinished file and no segment is left, where the clip was written or in the buffer.
  assert.deepEqual(readdirSync(userFolder), [path.basename(clip)]);
  const buffer = path.join(
    running.app.configHome,
    "cache/com.velqur5a.nimbra-app/tolvo-bodycam-clips",
  );
  assert.deepEqual(
    readdirSync(buffer).filter(
      (name) => name.endsWith(".mp4") || name.endsWith(".part"),
    ),
    [],
  );
});
