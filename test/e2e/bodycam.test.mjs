// The bodycam commands in the program: a record-only capture of the screen
// starts and stops, a start with a LiveKit room that cannot be reached fails
// with the room client's connect error, and a "memory:" room takes a
// window's picture through the VP8 stage into a file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { call, refusingPort, startPaintedWindow, useCorvane } from './harness.mjs';

const recordings = mkdtempSync(path.join(os.tmpdir(), 'corvane-room-recording-'));
const running = useCorvane({ env: { CORVANE_ROOM_RECORDING_DIR: recordings } });
after(() => rmSync(recordings, { recursive: true, force: true }));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const start = (main, url, token) =>
  call(main, 'start_bodycam', {
    sourceId: 'screen:0',
    url,
    token,
    width: 1280,
    height: 720,
    fps: 15,
    maxBitrate: 2_500_000,
  });

// The shape of a LiveKit room token; no service ever checks this one.
const roomToken = 'eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJib2R5Y2FtIn0.c2lnbmF0dXJl';

test('a record-only start shares, a start with an unreachable room fails without an event', async () => {
  const main = await running.app.pageOf('main');
  await main.evaluate(async () => {
    window.bodycamStates = [];
    await window.__NIMBRA_INTERNALS__.listen('bodycam-native-state', (event) =>
      window.bodycamStates.push(event.payload),
    );
  });
  const states = () => main.evaluate(() => window.bodycamStates);

  assert.deepEqual(await start(main, null, null), { value: null });
  await main.waitForFunction(() => window.bodycamStates.length === 1, null, {
    timeout: 60_000,
  });
  assert.deepEqual(await states(), [{ sharing: true, error: null }]);
  assert.deepEqual(await call(main, 'stop_bodycam'), { value: null });
  await main.waitForFunction(() => window.bodycamStates.length === 2, null, {
    timeout: 60_000,
  });

  // Nothing answers on the port: the LiveKit SDK's connect fails.
  const refused = await start(main, `ws://127.0.0.1:${await refusingPort()}`, roomToken);
  assert.match(refused.error, /^LiveKit: connect failed: /);
  // Nothing was running, so the refusal sends nothing: the next state is the stop's.
  assert.deepEqual(await call(main, 'stop_bodycam'), { value: null });
  await main.waitForFunction(() => window.bodycamStates.length === 3, null, {
    timeout: 60_000,
  });
  assert.deepEqual(await states(), [
    { sharing: true, error: null },
    { sharing: false, error: null },
    { sharing: false, error: null },
  ]);
});

// A window of one colour on the program's display; resolves to its X id and a stop.
const solidWindow = (display, colour, x, y, width, height) =>
  startPaintedWindow(display, ['solid', colour, x, y, width, height]);

// Every pixel of the decoded stream, as RGB bytes, and its frame count.
function decodedPixels(file, width, height) {
  const rgb = execFileSync(
    'ffmpeg',
    ['-v', 'error', '-i', file, '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-'],
    {
      maxBuffer: 256 * 1024 * 1024,
    },
  );
  return { rgb, frames: rgb.length / (width * height * 3) };
}

test('a memory room encodes the captured window as VP8 at the fitted size', async () => {
  const main = await running.app.pageOf('main');
  // Away from the pointer, which Xvfb keeps at the middle of its screen and the capture draws.
  const window = await solidWindow(running.display.display, '3366cc', 0, 0, 600, 300);
  try {
    // 600 × 300 within 480 × 360: the width binds, so 480 × 240.
    const started = await call(main, 'start_bodycam', {
      sourceId: `window:${window.id}`,
      url: 'memory:bodycam',
      token: 'room-token',
      width: 480,
      height: 360,
      fps: 15,
      maxBitrate: 1_000_000,
    });
    assert.deepEqual(started, { value: null });
    // Bounded: the stream grows past its header and a second of frames.
    const part = () => readdirSync(recordings).find((name) => name.endsWith('.ivf.part'));
    const deadline = Date.now() + 20_000;
    while (
      !(part() && statSync(path.join(recordings, part())).size > 32 + 15 * 12) &&
      Date.now() < deadline
    ) {
      await sleep(100);
    }
    assert.ok(part(), 'no stream was written: ' + readdirSync(recordings));
    assert.deepEqual(await call(main, 'stop_bodycam'), { value: null });
  } finally {
    window.stop();
  }

  // The stop waits for the room to close, which finishes the file.
  const files = readdirSync(recordings);
  assert.equal(files.length, 1, String(files));
  assert.match(files[0], /^bodycam-\d+-\d+\.ivf$/);
  const file = path.join(recordings, files[0]);
  assert.ok(existsSync(file));
  const stream = JSON.parse(
    execFileSync('ffprobe', [
      '-v',
      'error',
      '-of',
      'json',
      '-show_entries',
      'stream=codec_name,width,height',
      file,
    ]),
  ).streams[0];
  assert.deepEqual(stream, { codec_name: 'vp8', width: 480, height: 240 });
  const { rgb, frames } = decodedPixels(file, 480, 240);
  assert.ok(frames >= 15, `${frames} frames`);
  const expected = [0x33, 0x66, 0xcc];
  let worst = 0;
  let total = 0;
  for (let i = 0; i < rgb.length; i++) {
    const away = Math.abs(rgb[i] - expected[i % 3]);
    worst = Math.max(worst, away);
    total += away;
  }
  // The colour goes through studio-range 4:2:0, the encoder's quantiser and back: close on
  // average, and no pixel far off (another colour, or the pointer, would be).
  assert.ok(total / rgb.length <= 3, `pixels are ${total / rgb.length} away from #3366cc on average`);
  assert.ok(worst <= 16, `a pixel is ${worst} away from #3366cc`);
});

test('the page lists the capture sources and shows a thumbnail of a window', async () => {
  const main = await running.app.pageOf('main');
  const window = await solidWindow(running.display.display, '22aa44', 40, 40, 400, 250);
  try {
    const listed = await call(main, 'list_capture_sources');
    const sources = listed.value;
    assert.ok(Array.isArray(sources), JSON.stringify(listed));
    assert.deepEqual(sources[0], {
      id: 'screen:0',
      kind: 'screen',
      title: 'Screen 1 (1600×1000)',
      thumbnail: '',
    });
    assert.deepEqual(
      sources.find((source) => source.id === `window:${window.id}`),
      { id: `window:${window.id}`, kind: 'window', title: 'painted window', thumbnail: '' },
    );

    const thumbnail = await call(main, 'capture_thumbnail', { sourceId: `window:${window.id}` });
    assert.match(thumbnail.value, /^data:image\/png;base64,/);
    // 400 × 250 within 200 × 125: both sides halve.
    const shown = await main.evaluate(async (url) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return {
        width: image.naturalWidth,
        height: image.naturalHeight,
        pixel: [...context.getImageData(9, 9, 1, 1).data],
      };
    }, thumbnail.value);
    assert.deepEqual(shown, { width: 200, height: 124, pixel: [0x22, 0xaa, 0x44, 255] });

    assert.deepEqual(await call(main, 'capture_thumbnail', { sourceId: 'tab:1' }), {
      error: 'bad source id',
    });
    assert.deepEqual(await call(main, 'capture_thumbnail', { sourceId: 'screen:9' }), {
      error: 'capture source unavailable',
    });
  } finally {
    window.stop();
  }
});
