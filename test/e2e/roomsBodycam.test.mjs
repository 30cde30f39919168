// A bodycam over the room server, as between two machines: Ana, in the desktop window under Xvfb and openbox,
// shares a window of one colour from her user panel; the host's LiveKit client publishes it as VP8 into the
// bodycam room, and Ben, in Debian's Chromium, opens the grid from the chat header and sees that colour play
// in Ana's tile. Stopping the share takes her out of the room. The other way round, Cleo in Debian's Chromium
// shares a canvas of one colour through her browser's screen share, and Ana watches it in the bodycams pop-out,
// a window of its own with a viewer connection of its own; closing the window takes that viewer out of the room.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { decodePng, eventually, startPaintedWindow } from './harness.mjs';
import { giveOneColourScreen } from './oneColourScreen.mjs';
import { startRoomsDesk } from './roomsDesk.mjs';
import { videoPicture } from './videoPicture.mjs';

const PICTURE = [0x33, 0x66, 0xcc];
const CLEO_PICTURE = [0xcc, 0x99, 0x33];
let desk;
let window;
before(async () => {
  desk = await startRoomsDesk([]);
  const hex = PICTURE.map((value) => value.toString(16)).join('');
  window = await startPaintedWindow(desk.running.display.display, ['solid', hex, 0, 0, 640, 360]);
});
after(async () => {
  window?.stop();
  await desk?.stop();
});

// The colour at the middle of `locator` on the page's screen.
async function colourAt(page, locator) {
  const box = await locator.boundingBox();
  const scale = await page.evaluate(() => window.devicePixelRatio);
  const { width, rgba } = decodePng(await page.screenshot());
  const at = (Math.round((box.y + box.height / 2) * scale) * width + Math.round((box.x + box.width / 2) * scale)) * 4;
  return [rgba[at], rgba[at + 1], rgba[at + 2]];
}

// The colour at the middle of the frame `tile`'s video shows, once it plays; null before.
const frameColourIn = async (tile) => (await tile.locator('video').evaluate(videoPicture))?.middle ?? null;

// What the browser's own screen share of `page` captures from now on: a screen of one colour.
async function shareableScreen(page, colour) {
  await page.evaluate(giveOneColourScreen, colour);
  await page.evaluate(() => (navigator.mediaDevices.getDisplayMedia = async () => window.oneColourScreen()));
}

test('Ben watches the window Ana shares from the desktop, in its own colour, until she stops', async () => {
  desk.running.service.control.setMe({ isAdmin: true });
  const { page: ana } = await desk.openDesktop({ id: 'u1', name: 'Ana' });
  const { page: ben } = await desk.openChromium({ id: 'u2', name: 'Ben' });

  await ana.locator('[data-view="user-panel"] [data-panel-member]').click();
  await ana.locator('[data-user-panel-menu]').getByRole('switch', { name: 'Share bodycam' }).click();
  const picker = ana.getByRole('dialog', { name: 'Choose what to share' });
  await picker.getByRole('button', { name: 'painted window' }).click();
  const inRoom = () => desk.running.rooms.rooms.get('bodycam')?.participants.get('u1');
  await eventually(() => inRoom()?.published.size === 1, "Ana's bodycam published in the room");

  const button = ben.locator('button:has([data-sharer-count])');
  await eventually(async () => (await button.innerText()).includes('1'), 'the header counting Ana');
  await button.click();
  const tile = ben.locator('[data-bodycam-tile="u1"]');
  await tile.waitFor();
  let seen = [];
  await eventually(
    async () => {
      seen = await colourAt(ben, tile);
      return seen.every((value, i) => Math.abs(value - PICTURE[i]) <= 16);
    },
    "Ana's window playing in her tile",
    { detail: () => `saw ${JSON.stringify(seen)}` },
  );

  await ana.locator('[data-view="user-panel"] [data-panel-member]').click();
  await ana.locator('[data-user-panel-menu]').getByRole('switch', { name: 'Share bodycam' }).click();
  await eventually(() => inRoom() === undefined, 'Ana out of the bodycam room');
});

test("Ana watches Cleo's browser share in the bodycams pop-out, whose viewer leaves as the window closes", async () => {
  desk.running.service.control.setMe({ isAdmin: true });
  const { page: ana } = await desk.openDesktop({ id: 'u1', name: 'Ana' });
  const { page: cleo } = await desk.openChromium({ id: 'u3', name: 'Cleo' });
  await shareableScreen(cleo, CLEO_PICTURE);

  await cleo.locator('[data-view="user-panel"] [data-panel-member]').click();
  await cleo.locator('[data-user-panel-menu]').getByRole('switch', { name: 'Share bodycam' }).click();
  const room = () => desk.running.rooms.rooms.get('bodycam');
  await eventually(() => room()?.participants.get('u3')?.published.size === 1, "Cleo's screen published in the room");

  const count = ana.locator('button:has([data-sharer-count])');
  await eventually(async () => (await count.innerText()).includes('1'), 'the header counting Cleo');
  await ana.getByRole('button', { name: 'Open the bodycams in their own window' }).click();
  const popout = await desk.running.app.pageOf('popout-bodycams');
  const tile = popout.locator('[data-view="popout-bodycams"] [data-bodycam-tile="u3"]');
  await tile.waitFor();
  await eventually(() => room()?.participants.has('u1:view:popcams'), "the pop-out's viewer in the room");
  let seen = null;
  await eventually(
    async () => {
      seen = await frameColourIn(tile);
      return seen?.every((value, i) => Math.abs(value - CLEO_PICTURE[i]) <= 16);
    },
    "Cleo's screen playing in the pop-out's tile",
    { detail: () => `saw ${JSON.stringify(seen)}` },
  );

  // Closed through the window manager, as its title bar's button closes it. Its leave request does not always get
  // out before the window's page goes, so only the leaving is checked here.
  const id = await desk.windowNamed('^Corvane — Bodycams$');
  desk.x('xdotool', 'windowactivate', '--sync', id, 'key', '--clearmodifiers', 'alt+F4');
  await eventually(() => !room()?.participants.has('u1:view:popcams'), "the pop-out's viewer out of the room");
  assert.equal(room()?.participants.get('u3')?.published.size, 1, "Cleo's share goes on");
});
