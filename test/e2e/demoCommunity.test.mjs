// What a newcomer finds with `scripts/run`: the fake service started as that script starts it, with the demo
// community, and the desktop window on a machine whose system browser opens nothing. The login screen and
// the service's terminal both give the sign-in address; the provider page there lists the demo members, and
// the owner picked signs in to a community with channels and members, joins a channel and opens a live map
// whose picture shows the roads the members drive along.
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { once } from 'node:events';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
  decodePng,
  eventually,
  followHandOff,
  QUIET_MAP,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
  systemBrowserStandIn,
  watchErrors,
} from './harness.mjs';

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

// The service as `scripts/run` starts it: a program of its own with the demo community and the room server; its
// first line is its origin, and what it says of sign-ins goes to the terminal.
async function startDemoService() {
  const child = spawn(
    process.execPath,
    [path.join(root, 'test/service/main.mjs'), '--port', '0', '--rooms', '--demo', '--map-folder', MAP_FOLDER],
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
  // The room server serves no single-connection path: the browser logs the refused handshake of "/rtc/v1",
  // after which livekit-client connects on "/rtc".
  const roomFallback = /^WebSocket connection to 'ws:\/\/localhost:\d+\/rtc\/v1\?.* Unexpected response code: 404$/;
  assert.deepEqual(
    errors.filter((error) => !error.startsWith('Failed to load resource') && !roomFallback.test(error)),
    [],
  );
});
