// A bodycam over the room server, as between two machines: Ana, in the desktop window under Xvfb and openbox,
// shares a window of one colour from her user panel; the host's LiveKit client publishes it as VP8 into the
// bodycam room, and Ben, in Debian's Chromium, opens the grid from the chat header and sees that colour play
// in Ana's tile. Stopping the share takes her out of the room.
import { after, before, test } from 'node:test';
import { decodePng, eventually, startPaintedWindow } from './harness.mjs';
import { startRoomsDesk } from './roomsDesk.mjs';

const PICTURE = [0x33, 0x66, 0xcc];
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
