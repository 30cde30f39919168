// The bodycam store against the fake service: in the desktop window a window picked in the real picker is
// shared into the host's recording room, an administrator's stop falls back to recording only, and a stop ends
// both; in Debian's Chromium the browser's own screen share reaches the page's memory room.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
  eventually,
  startBrowser,
  startCorvaneAgainst,
  startDisplay,
  startPaintedWindow,
  startSuiteService,
} from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
let bundle;
let service;
before(async () => {
  bundle = await buildTestBundle(path.join(here, 'bodycamDesk/desk.tsx'), 'bodycamDesk');
  service = await startSuiteService({ rooms: 'memory' });
});
after(() => service?.stop());

const desk = (page, name, ...args) =>
  page.evaluate(([name, args]) => window.bodycamDesk[name](...args), [name, args]);
const stateOf = (page) => desk(page, 'state');
const bodycamFrames = () =>
  service.control.received({ userId: 'u1' }).filter((frame) => frame.t === 'bodycam');

// Signs Ana in as an administrator in `page` and mounts the stores there.
async function mountDesk(page) {
  service.control.reset();
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  service.control.setMe({ isAdmin: true });
  await page.evaluate((token) => {
    localStorage.setItem('tolvo.session-token', token);
    localStorage.setItem('tolvo-locale', 'en');
  }, token);
  // The sign-in client inside the bundle reads the build's environment, which a test bundle does not carry.
  await page.evaluate(() => (globalThis.process ??= { env: { NODE_ENV: 'production' } }));
  await page.evaluate(bundle);
  await page.waitForFunction(() => window.bodycamDesk.isReady(), null, {
    timeout: 60_000,
  });
}

describe('in the desktop window', () => {
  const rooms = mkdtempSync(path.join(os.tmpdir(), 'corvane-bodycam-rooms-'));
  const clips = mkdtempSync(path.join(os.tmpdir(), 'corvane-bodycam-clips-'));
  let display;
  let app;
  let page;
  let window;
  before(async () => {
    display = await startDisplay();
    app = await startCorvaneAgainst(service, display.display, {
      CORVANE_ROOM_RECORDING_DIR: rooms,
    });
    page = await app.pageOf('main');
    await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
    window = await startPaintedWindow(display.display, ['solid', '3366cc', 0, 0, 640, 360]);
  });
  after(async () => {
    window?.stop();
    await app?.stop();
    await display?.stop();
    rmSync(rooms, { recursive: true, force: true });
    rmSync(clips, { recursive: true, force: true });
  });

  const streamPart = () => readdirSync(rooms).find((name) => name.endsWith('.ivf.part'));
  const videos = () => readdirSync(clips).filter((name) => name.endsWith('.mp4'));

  test("a picked window is shared and recorded; an administrator's stop keeps recording; a stop ends both", async () => {
    await mountDesk(page);
    await desk(page, 'recordInto', clips, 'continuous');
    await page.evaluate(async () => {
      window.hostStates = [];
      await window.__NIMBRA_INTERNALS__.listen('bodycam-native-state', (event) =>
        window.hostStates.push(event.payload),
      );
    });
    const hostStates = () => page.evaluate(() => window.hostStates);

    await desk(page, 'startSharing');
    const picker = page.getByRole('dialog', { name: 'Choose what to share' });
    await picker.getByRole('heading', { name: 'Windows' }).waitFor({ timeout: 60_000 });
    await picker.getByRole('button', { name: 'painted window' }).click();
    await page.waitForFunction(() => window.bodycamDesk.state().sharing, null, {
      timeout: 60_000,
    });
    assert.deepEqual(await stateOf(page), {
      sharing: true,
      starting: false,
      recording: true,
      recordingOnly: false,
    });
    await eventually(
      () => bodycamFrames().some((frame) => frame.on === true),
      'the service hearing "bodycam" on',
    );
    // The recording room writes the VP8 stream of the captured window: a header and some frames.
    await eventually(
      () => streamPart() && statSync(path.join(rooms, streamPart())).size > 32 + 10 * 12,
      'frames in the recording room',
      { within: 60_000 },
    );

    service.control.pushTo({ t: 'bodycam_stop', by: 'Boss' }, { userId: 'u1' });
    await page.waitForFunction(() => window.bodycamDesk.state().recordingOnly, null, { timeout: 60_000 });
    assert.deepEqual(await stateOf(page), {
      sharing: false,
      starting: false,
      recording: true,
      recordingOnly: true,
    });
    assert.ok((await desk(page, 'toasts')).includes('bodycam.stoppedByAdminRecording'));
    assert.deepEqual(
      bodycamFrames().map((frame) => frame.on),
      [true, false],
    );
    // The room closed when the host replaced the session: its stream is complete.
    await eventually(() => readdirSync(rooms).some((name) => name.endsWith('.ivf')), 'the finished stream');
    // The host replaced its session without ending the capture in between.
    assert.ok(
      (await hostStates()).every((state) => state.sharing),
      JSON.stringify(await hostStates()),
    );
    await desk(page, 'toggleRecordingOnly');
    await eventually(
      async () => (await hostStates()).at(-1).sharing === false,
      'the host ending the capture',
    );
    assert.deepEqual((await hostStates()).at(-1), {
      sharing: false,
      error: null,
    });
    await eventually(() => videos().length > 0, 'the finished recording', {
      within: 60_000,
    });
    assert.deepEqual(await stateOf(page), {
      sharing: false,
      starting: false,
      recording: false,
      recordingOnly: false,
    });
  });
});

describe("in Debian's Chromium", () => {
  let browser;
  before(async () => {
    browser = await startBrowser({
      service,
      args: [
        '--use-fake-ui-for-media-stream',
        '--use-fake-device-for-media-stream',
        '--auto-select-desktop-capture-source=Entire screen',
      ],
    });
  });
  after(() => browser?.stop());

  test("the browser share reaches the room's screen-share call with the configured size, rate and encoding", async () => {
    const page = await browser.context.newPage();
    await page.goto(browser.origin + '/index.html');
    await mountDesk(page);
    service.control.setBodycamConfig({
      width: 960,
      height: 540,
      fps: 12,
      maxBitrate: 800_000,
    });
    await desk(page, 'startSharing');
    await page.waitForFunction(() => window.bodycamDesk.state().sharing, null, {
      timeout: 60_000,
    });
    const calls = (await desk(page, 'journal')).filter((entry) => entry.call === 'shareScreen');
    assert.deepEqual(
      calls.map((entry) => JSON.parse(entry.value)),
      [
        {
          width: 960,
          height: 540,
          fps: 12,
          maxBitrate: 800_000,
          simulcast: false,
        },
      ],
    );
    await eventually(
      () => bodycamFrames().some((frame) => frame.on === true),
      'the service hearing "bodycam" on',
    );
    await desk(page, 'stopSharing');
    assert.equal((await stateOf(page)).sharing, false);
    assert.deepEqual(await desk(page, 'toasts'), []);
    assert.deepEqual(browser.errorsOf(page), []);
  });
});
