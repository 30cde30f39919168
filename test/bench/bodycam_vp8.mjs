// What the bodycam costs: a 1280 × 720 window of moving content captured at
// 30 frames per second through the frame handler into the VP8 stage of the
// recording room (bound 1280 × 720, 1,500,000 bit/s), as the CPU time over
// the wall time of the whole process, held against ffmpeg's x11grab into
// libvpx with the same settings (real-time, no look-ahead, one thread, the
// same speed, constant bitrate, buffer and quantiser range) on the same
// window. The two take turns, twice, in one run; the goal is at most 1.2
// times ffmpeg's figure.
// Run after a release build: node test/bench/bodycam_vp8.mjs [seconds]
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { startDisplay } from '../e2e/harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.join(root, 'build/release/host/bodycam');
const seconds = Number(process.argv[2]) || 20;
const warmUp = 2;
const rounds = 2;
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// User and system time of the whole process, every thread included.
function cpuSeconds(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
}

// The frames of an IVF file and the bytes of their payloads.
function ivfFrames(file) {
  const bytes = readFileSync(file);
  let frames = 0;
  let payload = 0;
  for (let at = bytes.readUInt16LE(6); at + 12 <= bytes.length; at += 12 + bytes.readUInt32LE(at)) {
    frames += 1;
    payload += bytes.readUInt32LE(at);
  }
  return { frames, bytes: payload };
}

function firstLine(child) {
  return new Promise((resolve, reject) => {
    child.on('exit', (code) => reject(new Error(`${child.spawnfile} exited with ${code}`)));
    createInterface({ input: child.stdout }).once('line', resolve);
  });
}

// Starts the process, lets it settle, and samples its CPU time over
// `seconds` of wall time; then waits for it to end by itself.
async function measure(command, args, env, waitForReady) {
  const child = spawn(command, args, {
    env,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let log = '';
  child.stderr.on('data', (data) => (log += data));
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const ready = waitForReady ? await firstLine(child) : '';
  await sleep(warmUp * 1000);
  const cpuBefore = cpuSeconds(child.pid);
  const wallBefore = performance.now();
  await sleep(seconds * 1000);
  const share = (cpuSeconds(child.pid) - cpuBefore) / ((performance.now() - wallBefore) / 1000);
  const code = await exited;
  if (code !== 0) throw new Error(`${command} ended with ${code}\n${log}`);
  return { share, ready, log };
}

// The encoded frame rate and bitrate over the whole run, and the CPU time
// each frame cost, since the two may not encode the same number of frames.
function rates(stream, share) {
  const frameRate = stream.frames / (warmUp + seconds + 1);
  return {
    fps: +frameRate.toFixed(1),
    kbps: Math.round((stream.bytes * 8) / (warmUp + seconds + 1) / 1000),
    cpu_ms_per_frame: +((share * 1000) / frameRate).toFixed(2),
  };
}

const display = await startDisplay();
const env = { ...process.env, DISPLAY: display.display };
const painter = spawn(path.join(build, 'painted_window'), ['moving', '0', '0', '1280', '720'], {
  env,
  stdio: ['ignore', 'pipe', 'inherit'],
});
const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-bodycam-bench-'));
const results = [];
try {
  const window = Number(await firstLine(painter));
  const length = String(warmUp + seconds + 1);
  for (let round = 0; round < rounds; round++) {
    const ours = path.join(folder, `ours-${round}`);
    mkdirSync(ours);
    const corvane = await measure(
      path.join(build, 'bodycam_session_bench'),
      [`window:${window}`, length],
      { ...env, CORVANE_ROOM_RECORDING_DIR: ours },
      true,
    );
    const speed = Number(corvane.ready.match(/^vp8 speed (-?\d+)$/)[1]);
    const summaries = [...corvane.log.matchAll(/bodycam: received (\d+) \/ published (\d+)/g)];
    const [, received, published] = summaries.at(-1) ?? [];
    const theirs = path.join(folder, `ffmpeg-${round}.ivf`);
    // x11grab follows no window: it takes the part of the screen the window covers.
    const reference = await measure(
      'ffmpeg',
      [
        ...['-nostdin', '-v', 'error', '-f', 'x11grab', '-framerate', '30', '-video_size', '1280x720'],
        ...['-i', `${display.display}+0,0`, '-t', length, '-c:v', 'libvpx', '-deadline', 'realtime'],
        ...['-cpu-used', String(speed), '-lag-in-frames', '0', '-threads', '1'],
        ...['-b:v', '1500k', '-minrate', '1500k', '-maxrate', '1500k', '-bufsize', '1500k'],
        ...['-qmin', '2', '-qmax', '56', '-g', '2147483647', '-f', 'ivf', theirs],
      ],
      env,
      false,
    );
    const oursFile = path.join(
      ours,
      readdirSync(ours).find((name) => name.endsWith('.ivf')),
    );
    results.push({
      speed,
      corvane: {
        share: +corvane.share.toFixed(3),
        received,
        published,
        ...rates(ivfFrames(oursFile), corvane.share),
      },
      ffmpeg: {
        share: +reference.share.toFixed(3),
        ...rates(ivfFrames(theirs), reference.share),
      },
      ratio: +(corvane.share / reference.share).toFixed(2),
    });
    console.log(JSON.stringify(results.at(-1)));
  }
} finally {
  painter.kill('SIGTERM');
  display.stop();
  rmSync(folder, { recursive: true, force: true });
}
const mean = (pick) => results.reduce((sum, result) => sum + pick(result), 0) / results.length;
const corvaneShare = mean((result) => result.corvane.share);
const ffmpegShare = mean((result) => result.ffmpeg.share);
const perFrame = mean((result) => result.corvane.cpu_ms_per_frame / result.ffmpeg.cpu_ms_per_frame);
console.log(
  JSON.stringify({
    seconds,
    speed: results[0].speed,
    corvane_cpu_over_wall: +corvaneShare.toFixed(3),
    ffmpeg_cpu_over_wall: +ffmpegShare.toFixed(3),
    ratio: +(corvaneShare / ffmpegShare).toFixed(2),
    goal: 1.2,
    per_frame_ratio: +perFrame.toFixed(2),
  }),
);
