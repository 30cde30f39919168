// What a newcomer finds with `scripts/run`: the fake service started as that script starts it, with the demo
// community, and the desktop window on a machine whose system browser opens nothing. The login screen and
// the service's terminal both give the sign-in address; the provider page there lists the demo members, and
// the owner picked signs in to a community with channels and members, joins a channel and opens a live map
// whose picture shows the roads the members drive along. In the channel where a demo member talks on the
// radio the owner hears the calls and sees the talker ringed, and the demo bodycam plays in the grid and on its
// sharer's card on the live map. The demo's whisper file imports on the whispers page through the shell's dialog.
// The program's updater asks the demo service, which has no update.
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
  call,
  decodePng,
  desktopTools,
  eventually,
  followHandOff,
  openSettings,
  QUIET_MAP,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
  systemBrowserStandIn,
  watchErrors,
} from './harness.mjs';
import { listenForTone } from './roomListener.mjs';
import { videoPicture } from './videoPicture.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
// The map pictures are drawn once into the build folder, as `scripts/run` keeps them.
const MAP_FOLDER = path.join(root, 'build/fake-map');

let service;
let display;
let sound;
let app;
const browser = systemBrowserStandIn();
const told = [];
const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-demo-'));
const WHISPERS_FILE = path.join(folder, 'whispers.json');

// The service as `scripts/run` starts it: a program of its own with the demo community and the room server; its
// first line is its origin, and what it says of sign-ins goes to the terminal.
async function startDemoService() {
  const child = spawn(
    process.execPath,
    [
      ...[path.join(root, 'test/service/main.mjs'), '--port', '0', '--rooms', '--demo', '--map-folder', MAP_FOLDER],
      ...['--whispers-file', WHISPERS_FILE],
    ],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  createInterface({ input: child.stderr }).on('line', (line) => told.push(line));
  const [origin] = await Promise.race([
    once(createInterface({ input: child.stdout }), 'line'),
    once(child, 'exit').then(([code]) =>
      Promise.reject(new Error('the service ended with ' + code + ': ' + told.join('\n'))),
    ),
  ]);
  const control = (name, ...args) =>
    fetch(`${origin}/__control/${name}`, { method: 'POST', body: JSON.stringify(args) })
      .then((answer) => answer.json())
      .then((answer) => answer.result);
  return {
    origin,
    control,
    stop: async () => {
      child.kill('SIGTERM');
      if (child.exitCode === null) await once(child, 'exit');
    },
  };
}

before(async () => {
  service = await startDemoService();
  display = await startDisplay();
  // A sound server with a microphone, as a member's machine has.
  sound = await startSoundServer();
  app = await startCorvaneAgainst(service, display.display, {
    PATH: `${browser.folder}:${process.env.PATH}`,
    PULSE_SERVER: sound.server,
    CORVANE_WEBRTC_LOOPBACK: '1',
  });
});
after(async () => {
  await app?.stop();
  await display?.stop();
  await sound?.stop();
  await service?.stop();
  rmSync(folder, { recursive: true, force: true });
});

// Follows the provider page's link of `member` and the hand-off page as the browser would; answers the "tolvo:"
// link they end with.
async function signInInBrowser(address, member) {
  const page = await fetch(address);
  assert.equal(page.status, 200);
  const links = new Map(
    [...(await page.text()).matchAll(/data-member="([^"]+)" href="([^"]+)"/g)].map(([, who, link]) => [
      who,
      link.replaceAll('&#38;', '&'),
    ]),
  );
  assert.ok(links.size >= 11, 'the page lists the demo members');
  return followHandOff(await fetch(links.get(member), { redirect: 'manual' }));
}

// The room server serves no single-connection path: the browser logs the refused handshake of "/rtc/v1", after
// which livekit-client connects on "/rtc". Any other error the page logged is one too many.
const roomFallback = /^WebSocket connection to 'ws:\/\/localhost:\d+\/rtc\/v1\?.* Unexpected response code: 404$/;
const unexpected = (errors) =>
  errors.filter((error) => !error.startsWith('Failed to load resource') && !roomFallback.test(error));

// The distinct colours of a PNG's pixels, as "r,g,b" texts.
function coloursOf(png) {
  const { width, height, rgba } = decodePng(png);
  const colours = new Set();
  for (let at = 0; at < width * height * 4; at += 4) colours.add(`${rgba[at]},${rgba[at + 1]},${rgba[at + 2]}`);
  return colours;
}

test('a newcomer signs in as the demo owner by the address shown, joins a channel and sees streets on the map', async () => {
  const page = await app.pageOf('main');
  const errors = watchErrors(page);
  await page.evaluate(
    (storage) => {
      localStorage.clear();
      for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
    },
    { 'tolvo-locale': 'en', 'tolvo-mic-consent': '1', ...QUIET_MAP },
  );
  await page.reload();
  await page.getByRole('button', { name: 'Continue with Discord' }).click();
  const shown = page.locator('[data-sign-in-address] code');
  await shown.waitFor();
  const address = await shown.innerText();
  assert.ok(address.startsWith(service.origin + '/fake-provider/discord/authorize?'), address);
  await page.getByRole('button', { name: 'Copy address' }).waitFor();
  await eventually(() => told.some((line) => line.trim() === address), 'the terminal tells the address too');
  await eventually(() => browser.opened().includes(address), 'the system was asked to open it');

  assert.equal(await app.again([await signInInBrowser(address, 'discord-demo-lucia')]), 0);
  const sidebar = page.locator('[data-view="channel-sidebar"]');
  const within = { timeout: 60_000 };
  await sidebar.locator('[id^="channel-item-"]').nth(3).waitFor(within);
  assert.ok((await sidebar.locator('[id^="channel-item-"]').count()) >= 4);
  await eventually(
    async () => (await sidebar.locator('[data-member-row]').count()) >= 10,
    'ten members in the channels',
  );

  await sidebar.locator('[id^="channel-item-"]', { hasText: 'Patrulla 2' }).click();
  await page.waitForSelector('[data-view="voice-status"] [data-channel-label]', within);

  await page.getByRole('button', { name: 'Map', exact: true }).click();
  const map = page.getByRole('dialog', { name: 'Live map' });
  await map.locator('[data-view="live-map"]').waitFor();
  await map.getByText('6 players online').waitFor(within);
  // The picture the map shows is the service's, drawn from its roads: land, water and roads of several classes.
  const picture = await map.locator('[data-map-picture]').getAttribute('src');
  const png = Buffer.from(
    await page.evaluate(async (url) => [...new Uint8Array(await (await fetch(url)).arrayBuffer())], picture),
  );
  assert.ok(coloursOf(png).size >= 6, 'the map picture is not one colour');
  // So are the tiles a member downloads: one over the town.
  const tile = await fetch(service.origin + '/map-tiles/summer/z3/3_3.webp');
  assert.equal(tile.status, 200);
  const tilePng = execFileSync(
    'ffmpeg',
    ['-hide_banner', '-loglevel', 'error', '-i', 'pipe:0', '-f', 'image2pipe', '-c:v', 'png', 'pipe:1'],
    { input: Buffer.from(await tile.arrayBuffer()) },
  );
  assert.ok(coloursOf(tilePng).size >= 3, 'a tile over the town is not one colour');
  assert.deepEqual(unexpected(errors), []);
});

// The radio member and the bodycam member of the demo's life.json; the owner is still signed in from above.
test("the owner hears the radio calls in Marcos's channel, sees him ringed, and watches Tomás's bodycam", async () => {
  const page = await app.pageOf('main');
  const errors = watchErrors(page);
  await page.keyboard.press('Escape');
  const sidebar = page.locator('[data-view="channel-sidebar"]');
  await sidebar.locator('[id^="channel-item-"]', { hasText: 'Patrulla 1' }).click();
  await page.waitForSelector('[data-view="voice-status"] [data-channel-label]:has-text("Patrulla 1")', {
    timeout: 60_000,
  });
  // The room suites' listener, for the loudest the page's voices have been; the tone it also looks for is none here.
  await page.evaluate(listenForTone, 440);
  // A call comes every 20 seconds and lasts a few: its speech is far above the silence between calls.
  let loudest = -Infinity;
  await eventually(
    async () => (loudest = await page.evaluate(() => window.roomListener.loudest)) > -45,
    'the page to play a radio call',
    { detail: () => `the loudest it played: ${loudest} dB` },
  );
  await sidebar.locator('[data-member-row="demo-marcos"][data-speaking]').waitFor({ timeout: 60_000 });

  const sharers = page.locator('button:has([data-sharer-count])');
  await eventually(async () => (await sharers.innerText()).includes('1'), 'the header counting the bodycam');
  await sharers.click();
  const video = page.locator('[data-bodycam-tile="demo-tomas"] video');
  await video.waitFor({ timeout: 60_000 });
  // The test pattern moves: the viewer has shown many pictures of its size, and they are of many colours.
  let seen = null;
  await eventually(
    async () => {
      seen = await video.evaluate(videoPicture);
      return seen && seen.shown >= 30 && seen.colours >= 8;
    },
    "Tomás's bodycam playing in his tile",
    { detail: () => 'saw ' + JSON.stringify(seen) },
  );
  assert.deepEqual([seen.width, seen.height], [640, 360]);
  console.log(`a radio call at the page: ${loudest.toFixed(1)} dB RMS; the bodycam: ${seen.shown} pictures shown`);

  // Tomás drives too: on the live map his card plays his bodycam.
  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: 'Map', exact: true }).click();
  const map = page.getByRole('dialog', { name: 'Live map' });
  const search = map.getByRole('searchbox', { name: 'Search players…' });
  await search.fill('Tomás');
  await map.getByRole('option', { name: 'S-21 · Tomás Rey' }).click();
  const onTheCard = map.locator('[data-bodycam-tile="demo-tomas"] video');
  await onTheCard.waitFor({ timeout: 60_000 });
  await eventually(async () => (await onTheCard.evaluate(videoPicture))?.shown > 0, "Tomás's bodycam on his card");
  assert.deepEqual(unexpected(errors), []);
});

test("the demo's whisper file imports on the whispers page through the shell's open dialog", async () => {
  const page = await app.pageOf('main');
  const errors = watchErrors(page);
  const tools = desktopTools({ display, app });
  await tools.startWindowManager();
  try {
    // The live map of the test above, whose search field keeps the keyboard, closes by its button.
    const map = page.getByRole('dialog', { name: 'Live map' });
    await map.getByRole('button', { name: 'Close', exact: true }).click();
    await map.waitFor({ state: 'hidden' });
    await openSettings(page, { tab: 'Whispers' });
    const whispers = page.locator('[data-page="whispers"]');
    await whispers.waitFor();
    await whispers.getByRole('button', { name: 'Import', exact: true }).click();
    await tools.answerFileDialog('^Open$', WHISPERS_FILE);
    await page.getByText('Found 4 whisper(s) in the file.', { exact: false }).waitFor();
    await page.getByRole('button', { name: 'Replace', exact: true }).click();
    const names = () => whispers.getByLabel('Whisper name').evaluateAll((fields) => fields.map((field) => field.value));
    await eventually(async () => (await names()).includes('Patrullas'), 'the imported whispers listed');
    for (const name of ['Central', 'Emergencias', 'Elena (Central)']) assert.ok((await names()).includes(name), name);
    // Their channels are this run's: the page names them.
    for (const channel of ['Patrulla 1', 'Patrulla 2', 'Bomberos', 'Sanitarios'])
      await whispers.getByText(channel, { exact: true }).first().waitFor();
  } finally {
    tools.stopHelpers();
  }
  assert.deepEqual(unexpected(errors), []);
});

test('the updater asks the demo service, which offers nothing newer than the program', async () => {
  const page = await app.pageOf('main');
  // The check the signed-in window ran at its start asked the first endpoint; a check now finds no update.
  const first = '/updater/linux/x86_64/latest.json';
  await eventually(
    async () => (await service.control('updateRequests')).some(({ path }) => path === first),
    'the start-up check asked the service',
  );
  assert.deepEqual(await call(page, 'plugin:updater|check', { headers: [], allowDowngrades: false }), { value: null });
});
