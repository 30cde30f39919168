// A bodycam over the room server, as between two machines: Ana, in the desktop window under Xvfb and openbox,
// shares a window of one colour from her user panel; the host's LiveKit client publishes it as VP8 into the
// bodycam room, and Ben, in Debian's Chromium, opens the grid from the chat header and sees that colour play
// in Ana's tile. Stopping the share takes her out of the room. The other way round, Cleo in Debian's Chromium
// shares a canvas of one colour through her browser's screen share, and Ana watches it in the bodycams pop-out,
// a window of its own with a viewer connection of its own. Every way a window with rooms goes takes its viewers
// out with a leave request of their own (a LiveKit server keeps a viewer whose connection just drops until its
// transport fails): the window manager closing the pop-out, a sign-out, which closes the pop-outs, and quitting.
// The map pop-out has a viewer of its own too, for the bodycam in a sharer's player card.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { call, decodePng, eventually, openSettings, startPaintedWindow } from './harness.mjs';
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

// Waits until the video of `tile` plays Cleo's screen, its colour at the middle of the frame.
async function playsCleoScreen(tile, where) {
  let seen = null;
  await eventually(
    async () => {
      seen = await frameColourIn(tile);
      return seen?.every((value, i) => Math.abs(value - CLEO_PICTURE[i]) <= 16);
    },
    "Cleo's screen playing in " + where,
    { detail: () => `saw ${JSON.stringify(seen)}` },
  );
}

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

const bodycamRoom = () => desk.running.rooms.rooms.get('bodycam');

// Ana in the desktop window, and Cleo in Debian's Chromium sharing a screen of one colour through her browser's
// own screen share, which Ana's header counts; `t` ends Cleo's share with the test.
async function anaSeesCleoShare(t) {
  desk.running.service.control.setMe({ isAdmin: true });
  const { page: ana } = await desk.openDesktop({ id: 'u1', name: 'Ana' });
  const { page: cleo } = await desk.openChromium({ id: 'u3', name: 'Cleo' });
  t.after(() => cleo.context().close());
  await shareableScreen(cleo, CLEO_PICTURE);
  await cleo.locator('[data-view="user-panel"] [data-panel-member]').click();
  await cleo.locator('[data-user-panel-menu]').getByRole('switch', { name: 'Share bodycam' }).click();
  await eventually(
    () => bodycamRoom()?.participants.get('u3')?.published.size === 1,
    "Cleo's screen published in the room",
  );
  const count = ana.locator('button:has([data-sharer-count])');
  await eventually(async () => (await count.innerText()).includes('1'), 'the header counting Cleo');
  return ana;
}

// Opens the bodycams pop-out from `ana`'s header; answers its tile of Cleo, once its viewer is in the room.
async function popOutCleo(ana) {
  await ana.getByRole('button', { name: 'Open the bodycams in their own window' }).click();
  const popout = await desk.running.app.pageOf('popout-bodycams');
  const tile = popout.locator('[data-view="popout-bodycams"] [data-bodycam-tile="u3"]');
  await tile.waitFor();
  await eventually(() => bodycamRoom()?.participants.has('u1:view:popcams'), "the pop-out's viewer in the room");
  return tile;
}

// Does `leave`, then waits until the viewer `identity` is out of the bodycam room and says how it went.
async function departureOf(identity, leave) {
  const viewer = bodycamRoom().participants.get(identity);
  await leave();
  await eventually(() => viewer.closed, identity + ' out of the room');
  return viewer.departure;
}

test("Ana watches Cleo's browser share in the bodycams pop-out, whose viewer leaves as the window closes", async (t) => {
  const ana = await anaSeesCleoShare(t);
  const tile = await popOutCleo(ana);
  await playsCleoScreen(tile, "the pop-out's tile");

  // Closed through the window manager, as its title bar's button closes it.
  const id = await desk.windowNamed('^Corvane — Bodycams$');
  const closeWindow = () => desk.x('xdotool', 'windowactivate', '--sync', id, 'key', '--clearmodifiers', 'alt+F4');
  assert.equal(await departureOf('u1:view:popcams', closeWindow), 'leave', "how the pop-out's viewer left");
  assert.equal(bodycamRoom()?.participants.get('u3')?.published.size, 1, "Cleo's share goes on");
});

test("Ana watches Cleo's share in her player's card in the map pop-out, whose viewer leaves as the window closes", async (t) => {
  const ana = await anaSeesCleoShare(t);
  const { control } = desk.running.service;
  await ana.locator('[data-popout-open="map"]').click();
  const map = await desk.running.app.pageOf('popout-map');
  // The pop-out takes the member's language from storage and from the main window's snapshots; its texts below
  // are the English ones.
  await map.locator('[data-view="popout-map"]').waitFor();
  await eventually(
    async () => (await map.evaluate(() => document.documentElement.lang)) === 'en',
    "the map pop-out in the member's language",
  );
  // Cleo's player, by the game account her share carries; the map feed reaches the pop-out through the main window
  // once the pop-out has asked for it, so it is sent until her card can be found.
  const cleoOnTheMap = {
    players: [{ Player: 'Cleo:roblox-u3', Team: 'police', Location: { LocationX: 2000, LocationY: 2000 } }],
  };
  const search = map.getByPlaceholder('Search players…');
  const tile = map.locator('[data-view="popout-map"] [data-bodycam-tile="u3"]');
  await eventually(async () => {
    control.pushMap(cleoOnTheMap);
    await search.fill('Cleo');
    await search.press('Enter');
    return (await tile.count()) > 0;
  }, "Cleo's card with her bodycam in the map pop-out");
  await eventually(() => bodycamRoom()?.participants.has('u1:view:popmap'), "the map pop-out's viewer in the room");
  await playsCleoScreen(tile, 'her card');

  const id = await desk.windowNamed('^Corvane — Map$');
  const closeWindow = () => desk.x('xdotool', 'windowactivate', '--sync', id, 'key', '--clearmodifiers', 'alt+F4');
  assert.equal(await departureOf('u1:view:popmap', closeWindow), 'leave', "how the map pop-out's viewer left");
});

test('signing out closes the bodycams pop-out, whose viewer leaves with a leave request', async (t) => {
  const ana = await anaSeesCleoShare(t);
  await popOutCleo(ana);
  await openSettings(ana, {});
  const signOut = () => ana.getByRole('button', { name: 'Log Out' }).click();
  assert.equal(await departureOf('u1:view:popcams', signOut), 'leave', "how the pop-out's viewer left");
  await eventually(
    async () => !(await call(ana, 'plugin:window|get_all_windows')).value?.includes('popout-bodycams'),
    'the pop-out closed',
  );
});

// Last: the program ends here.
test('quitting while sharing takes the main window\'s viewer, the pop-out\'s and the desktop\'s share out of the room, each with a leave request, and ends the program cleanly', async (t) => {
  const ana = await anaSeesCleoShare(t);
  await ana.locator('[data-view="user-panel"] [data-panel-member]').click();
  await ana.locator('[data-user-panel-menu]').getByRole('switch', { name: 'Share bodycam' }).click();
  await ana.getByRole('dialog', { name: 'Choose what to share' }).getByRole('button', { name: 'painted window' }).click();
  await eventually(() => bodycamRoom()?.participants.get('u1')?.published.size === 1, "Ana's bodycam published");
  await popOutCleo(ana);
  await ana.locator('button:has([data-sharer-count])').click();
  await ana.locator('[data-bodycam-tile="u3"]').waitFor();
  await eventually(() => bodycamRoom()?.participants.has('u1:view:main'), "the main window's viewer in the room");
  const identities = ['u1:view:main', 'u1:view:popcams', 'u1'];
  const members = identities.map((identity) => bodycamRoom().participants.get(identity));
  // The program ends with exit code 0, or the stop fails.
  await desk.running.app.stop();
  await eventually(() => members.every((member) => member.closed), 'all of Ana out of the room');
  assert.deepEqual(
    members.map((member) => member.departure),
    ['leave', 'leave', 'leave'],
    `how ${identities.join(', ')} left as the program ended`,
  );
});
