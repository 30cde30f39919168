// The bodycam records only the window it captures, whatever covers it, in the real program under Xvfb and
// openbox: first without a compositor, then with xcompmgr. While a "memory:" room records the game window, a
// window of ours is placed over it; the screen shows it there, and no frame of the recording holds a pixel of it.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { call, corvaneBinary, desktopTools, startApp, startDisplay, startPaintedWindow } from './harness.mjs';

const recordings = mkdtempSync(path.join(os.tmpdir(), 'corvane-covered-recording-'));
const running = {};
const tools = desktopTools(running);
let compositor;
before(async () => {
  running.display = await startDisplay();
  await tools.startWindowManager();
  running.app = await startApp({
    binary: corvaneBinary,
    display: running.display.display,
    env: { CORVANE_ROOM_RECORDING_DIR: recordings },
  });
  // Away from both windows: the capture draws the pointer.
  tools.x('xdotool', 'mousemove', 1590, 990);
});
after(async () => {
  compositor?.kill('SIGTERM');
  await running.app?.stop();
  tools.stopHelpers();
  await running.display?.stop();
  rmSync(recordings, { recursive: true, force: true });
});

const gameColour = [0x33, 0x66, 0xcc];
const coverColour = [0xee, 0x22, 0x22];
const hex = (rgb) => rgb.map((c) => c.toString(16).padStart(2, '0')).join('');
const near = (seen, wanted, within) => seen.every((c, i) => Math.abs(c - wanted[i]) <= within);

// The screen's pixel at (x, y), as X draws it.
const screenPixel = (x, y) => [
  ...execFileSync('ffmpeg', [
    ...['-v', 'error', '-f', 'x11grab', '-video_size', '1x1', '-i', `${running.display.display}+${x},${y}`],
    ...['-frames:v', '1', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-'],
  ]),
];

// The window's inside on the screen: [left, top, width, height].
function placeOf(id) {
  const info = tools.x('xwininfo', '-id', id);
  const read = (name) => Number(new RegExp(name + ':\\s+(-?\\d+)').exec(info)[1]);
  return [read('Absolute upper-left X'), read('Absolute upper-left Y'), read('Width'), read('Height')];
}

// The complete frames of an IVF stream that may still be written: a 32-byte header, then each frame's 12-byte
// header (its size and time) and its data.
function ivfFrames(file) {
  const bytes = readFileSync(file);
  let frames = 0;
  for (let at = 32; at + 12 <= bytes.length; frames++) {
    at += 12 + bytes.readUInt32LE(at);
    if (at > bytes.length) break;
  }
  return frames;
}

// Every pixel of the decoded stream as RGB bytes.
const decodedPixels = (file) =>
  execFileSync('ffmpeg', ['-v', 'error', '-i', file, '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-'], {
    maxBuffer: 512 * 1024 * 1024,
  });

// Records the game while the cover is placed over it; answers the finished recording's file.
async function recordTheGameUnderACover() {
  const main = await running.app.pageOf('main');
  const earlier = new Set(readdirSync(recordings));
  const game = await startPaintedWindow(running.display.display, ['solid', hex(gameColour), 0, 0, 600, 300]);
  let cover;
  try {
    await tools.eventually(() => tools.windowShown(game.id), 'the game window to show');
    const started = await call(main, 'start_bodycam', {
      sourceId: `window:${game.id}`,
      url: 'memory:bodycam',
      token: 'room-token',
      width: 600,
      height: 300,
      fps: 15,
      maxBitrate: 1_000_000,
    });
    assert.deepEqual(started, { value: null });
    const part = () => {
      const name = readdirSync(recordings).find((name) => name.endsWith('.ivf.part') && !earlier.has(name));
      return name && path.join(recordings, name);
    };
    await tools.eventually(() => part() && ivfFrames(part()) >= 5, 'the first frames of the game');

    // The cover is the newest window, so openbox puts it on top; it is then moved into the game's middle.
    cover = await startPaintedWindow(running.display.display, ['solid', hex(coverColour), 0, 0, 200, 100]);
    await tools.eventually(() => tools.windowShown(cover.id), 'the cover window to show');
    const [left, top, width, height] = placeOf(game.id);
    tools.x('xdotool', 'windowmove', cover.id, left + 200, top + 100);
    tools.x('xdotool', 'windowraise', cover.id);
    await tools.eventually(() => {
      const [x, y, w, h] = placeOf(cover.id);
      const inside = x >= left && y >= top && x + w <= left + width && y + h <= top + height;
      return inside && near(screenPixel(x + w / 2, y + h / 2), coverColour, 8);
    }, 'the screen to show the cover inside the game');
    const framesCovered = ivfFrames(part());
    // A second of frames, all captured with the cover over the game.
    await tools.eventually(() => ivfFrames(part()) >= framesCovered + 15, 'frames of the covered game');
    assert.deepEqual(await call(main, 'stop_bodycam'), { value: null });
  } finally {
    cover?.stop();
    game.stop();
  }
  // The stop waits for the room to close, which finishes the file.
  const made = readdirSync(recordings).filter((name) => !earlier.has(name));
  assert.equal(made.length, 1, String(made));
  const file = path.join(recordings, made[0]);
  assert.ok(existsSync(file) && file.endsWith('.ivf'), file);
  return file;
}

// No pixel of any frame is the cover's, and every one is the game's: its colour comes through studio-range
// 4:2:0 and the encoder's quantiser a little changed, never as another colour.
function expectOnlyTheGame(file) {
  const rgb = decodedPixels(file);
  assert.ok(rgb.length >= 20 * 600 * 300 * 3, `${rgb.length / (600 * 300 * 3)} frames`);
  let covered = 0;
  let worst = 0;
  for (let i = 0; i < rgb.length; i += 3) {
    const pixel = [rgb[i], rgb[i + 1], rgb[i + 2]];
    if (near(pixel, coverColour, 48)) covered++;
    worst = Math.max(worst, ...pixel.map((c, channel) => Math.abs(c - gameColour[channel])));
  }
  assert.equal(covered, 0, `${covered} pixels of the cover in the recording`);
  assert.ok(worst <= 16, `a pixel is ${worst} away from the game's #${hex(gameColour)}`);
}

test('without a compositor the recording holds the game, not the window over it', async () => {
  expectOnlyTheGame(await recordTheGameUnderACover());
});

test('with xcompmgr the recording holds the game, not the window over it', async () => {
  compositor = spawn('xcompmgr', [], {
    env: { ...process.env, DISPLAY: running.display.display },
    stdio: 'ignore',
  });
  // xcompmgr names the window that owns the compositor selection for it.
  await tools.eventually(() => {
    try {
      return tools.x('xdotool', 'search', '--name', '^xcompmgr$') !== '';
    } catch {
      return false;
    }
  }, 'xcompmgr to take the compositor selection');
  expectOnlyTheGame(await recordTheGameUnderACover());
});
