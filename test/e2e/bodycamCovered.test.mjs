// The bodycam records only the window it captures, whatever covers it, in the real program under Xvfb and
// openbox: first without a compositor, then with xcompmgr. While a "memory:" room receives the game window and
// the recorder writes it to an MP4, the program's own window is placed over the game; the screen shows it
// there, and no frame of the live stream or of the recording holds a pixel of it. Minimising the game is told
// to the pages, and so is its coming back.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  call,
  corvaneBinary,
  desktopTools,
  recordingConfig,
  startApp,
  startDisplay,
  startPaintedWindow,
} from './harness.mjs';

const recordings = mkdtempSync(path.join(os.tmpdir(), 'corvane-covered-recording-'));
const recorded = mkdtempSync(path.join(os.tmpdir(), 'corvane-covered-mp4-'));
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
  rmSync(recorded, { recursive: true, force: true });
});

const gameColour = [0x33, 0x66, 0xcc];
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

// Streams and records the game while the program's window is placed over it; answers the finished files: the
// room's stream and the recorder's MP4.
async function recordTheGameUnderOurWindow() {
  const main = await running.app.pageOf('main');
  const earlier = new Set(readdirSync(recordings));
  const earlierMp4 = new Set(readdirSync(recorded));
  const game = await startPaintedWindow(running.display.display, ['solid', hex(gameColour), 0, 0, 600, 300]);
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
    assert.deepEqual(await call(main, 'start_recording', { config: recordingConfig(recorded) }), { value: null });
    const part = () => {
      const name = readdirSync(recordings).find((name) => name.endsWith('.ivf.part') && !earlier.has(name));
      return name && path.join(recordings, name);
    };
    await tools.eventually(() => part() && ivfFrames(part()) >= 5, 'the first frames of the game');

    // The program's window goes over the game's lower right part, as a member clicking in it would bring it.
    const ours = await tools.windowNamed('^Corvane$');
    const [left, top, width, height] = placeOf(game.id);
    tools.x('xdotool', 'windowmove', ours, left + width / 2, top + height / 2);
    tools.x('xdotool', 'windowraise', ours);
    await tools.eventually(() => {
      const [x, y] = placeOf(ours);
      const over = x > left && y > top && x < left + width - 50 && y < top + height - 50;
      return over && !near(screenPixel(x + 25, y + 25), gameColour, 48);
    }, "the screen to show the program's window over the game");
    const framesCovered = ivfFrames(part());
    // A second of frames, all captured with our window over the game.
    await tools.eventually(() => ivfFrames(part()) >= framesCovered + 15, 'frames of the covered game');
    assert.deepEqual(await call(main, 'stop_recording'), { value: null });
    assert.deepEqual(await call(main, 'stop_bodycam'), { value: null });
  } finally {
    game.stop();
  }
  // The stop waits for the room to close, which finishes the file.
  const made = readdirSync(recordings).filter((name) => !earlier.has(name));
  assert.equal(made.length, 1, String(made));
  const file = path.join(recordings, made[0]);
  assert.ok(existsSync(file) && file.endsWith('.ivf'), file);
  // The recorder finishes its file on its own thread.
  const madeMp4 = () => readdirSync(recorded).filter((name) => !earlierMp4.has(name) && /\.mp4(\.part)?$/.test(name));
  await tools.eventually(() => madeMp4().length === 1 && madeMp4()[0].endsWith('.mp4'), 'the finished recording');
  return [file, path.join(recorded, madeMp4()[0])];
}

// Every pixel of every frame is the game's, none of the window over it: the game's colour comes through
// studio-range 4:2:0 and the encoder's quantiser a little changed, never as another colour.
function expectOnlyTheGame(file) {
  const rgb = decodedPixels(file);
  assert.ok(rgb.length >= 20 * 600 * 300 * 3, `${file}: ${rgb.length / (600 * 300 * 3)} frames`);
  let other = 0;
  let worst = 0;
  for (let i = 0; i < rgb.length; i += 3) {
    const away = Math.max(...[rgb[i], rgb[i + 1], rgb[i + 2]].map((c, channel) => Math.abs(c - gameColour[channel])));
    if (away > 16) other++;
    worst = Math.max(worst, away);
  }
  assert.equal(other, 0, `${file}: ${other} pixels other than the game's #${hex(gameColour)}, up to ${worst} away`);
}

const expectOnlyTheGameIn = (files) => files.forEach(expectOnlyTheGame);

test('without a compositor the stream and the recording hold the game, not our window over it', async () => {
  expectOnlyTheGameIn(await recordTheGameUnderOurWindow());
});

test('with xcompmgr the stream and the recording hold the game, not our window over it', async () => {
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
  expectOnlyTheGameIn(await recordTheGameUnderOurWindow());
});

test('the pages hear when the captured game is minimised and when it is back', async () => {
  const main = await running.app.pageOf('main');
  await main.evaluate(async () => {
    window.hiddenNotices = [];
    await window.__NIMBRA_INTERNALS__.listen('bodycam-source-hidden', (event) =>
      window.hiddenNotices.push(event.payload.hidden),
    );
  });
  const notices = () => main.evaluate(() => window.hiddenNotices);
  const game = await startPaintedWindow(running.display.display, ['solid', hex(gameColour), 0, 0, 600, 300]);
  try {
    await tools.eventually(() => tools.windowShown(game.id), 'the game window to show');
    const started = await call(main, 'start_bodycam', {
      sourceId: `window:${game.id}`,
      url: null,
      token: null,
      width: 600,
      height: 300,
      fps: 15,
      maxBitrate: 1_000_000,
    });
    assert.deepEqual(started, { value: null });
    await tools.eventually(async () => (await notices()).length === 1, 'word that the game shows');
    tools.x('xdotool', 'windowminimize', game.id);
    await tools.eventually(async () => (await notices()).length === 2, 'word that the game is minimised');
    tools.x('xdotool', 'windowactivate', game.id);
    await tools.eventually(async () => (await notices()).length === 3, 'word that the game is back');
    assert.deepEqual(await call(main, 'stop_bodycam'), { value: null });
    assert.deepEqual(await notices(), [false, true, false]);
  } finally {
    game.stop();
  }
});
