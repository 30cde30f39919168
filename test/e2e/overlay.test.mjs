// The overlay's HUD over a game under Xvfb and openbox: it takes clicks only inside its hit rectangles,
// lets every other click through to the game, stays above the game, and the main page gets its tick.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { call, eventually } from './harness.mjs';
import { hudPlace, startOverlayDesk } from './overlayDesk.mjs';

let desk;
before(async () => {
  desk = await startOverlayDesk();
});
after(() => desk?.stop());

const button = { x: 300, y: 250, w: 120, h: 80 };
const map = [700, 400, 200, 150];
const downs = () => desk.hud.evaluate(() => window.downs.splice(0));

// A click the game's window gets at exactly that place, and the HUD page not at all.
async function clickReachesTheGame(x, y) {
  await desk.click(x, y);
  assert.deepEqual(await eventually(() => desk.presses()[0], `the game's press at ${x}, ${y}`), [1, x, y]);
  assert.deepEqual(await downs(), []);
}

async function clickLandsInTheHud(x, y) {
  await desk.click(x, y);
  assert.deepEqual(await eventually(async () => (await downs())[0], `the HUD's mousedown at ${x}, ${y}`), [
    x,
    y,
  ]);
  assert.deepEqual(desk.presses(), []);
}

test('inside a hit rectangle a click lands in the HUD page; beside the rectangles it reaches the game', async () => {
  assert.deepEqual(await desk.setRegions([button, map]), { value: null });
  await desk.moveAndWait(320, 270, 'taking');
  assert.deepEqual(await desk.region(), [[300, 250, 120, 80], map]);
  await clickLandsInTheHud(320, 270);
  // Moving there and clicking at once: the region is still the rectangles, and the click goes through.
  await clickReachesTheGame(250, 200);
  await desk.waitFor(320, 270, 'through');
  assert.deepEqual(await desk.region(), []);
  await clickReachesTheGame(1300, 900);
  await desk.moveAndWait(899, 549, 'taking');
  await clickLandsInTheHud(899, 549);
});

test('the region stays on the rectangles on the screen when the HUD window moves', async () => {
  assert.deepEqual(await desk.setRegions([button]), { value: null });
  await desk.moveAndWait(400, 300, 'taking');
  assert.deepEqual(await call(desk.hud, 'plugin:window|set_position', { x: 260, y: 180 }), { value: null });
  await eventually(() => desk.origin(desk.hudWindow).join() === '260,180', 'the HUD window to move');
  // Only the window moved: the hit test's answer is unchanged and it writes nothing.
  await eventually(
    async () => (await desk.region()).join() === [300, 250, 120, 80].join(),
    'the region to follow',
  );
  await clickLandsInTheHud(301, 251);
  await call(desk.hud, 'plugin:window|set_position', { x: hudPlace.x, y: hudPlace.y });
  await eventually(
    () => desk.origin(desk.hudWindow).join() === `${hudPlace.x},${hudPlace.y}`,
    'the HUD back',
  );
});

test('an empty list lets every click through, even with the pointer where a rectangle was', async () => {
  assert.deepEqual(await desk.setRegions([button]), { value: null });
  await desk.moveAndWait(320, 270, 'taking');
  assert.deepEqual(await desk.setRegions([]), { value: null });
  await eventually(async () => (await desk.region()).length === 0, 'the region to empty');
  await clickReachesTheGame(320, 270);
  await clickReachesTheGame(700, 500);
});

test("the HUD stays above the game when the game is activated, out of the window manager's hands", async () => {
  // Override-redirect: never framed, focused, listed or stacked by the window manager.
  const hexId = new RegExp('0x' + Number(desk.hudWindow).toString(16) + '\\b');
  assert.match(desk.x('xwininfo', '-id', desk.hudWindow), /Override Redirect State: yes/);
  assert.doesNotMatch(desk.x('xprop', '-root', '_NET_CLIENT_LIST_STACKING'), hexId);
  desk.x('xdotool', 'windowactivate', '--sync', desk.gameWindow);
  await eventually(
    async () => (await desk.ask(`above ${desk.hudWindow} ${desk.gameWindow}`)) === 'yes',
    'the HUD above the activated game',
  );
  assert.notEqual(Number(desk.x('xdotool', 'getwindowfocus').trim()), Number(desk.hudWindow));
  assert.deepEqual(await desk.setRegions([button]), { value: null });
  await desk.moveAndWait(320, 270, 'taking');
  await clickLandsInTheHud(320, 270);
});

// The period itself is the tick task's unit test, on a fake clock.
test('"overlay:tick" reaches the main page and no other page', async () => {
  const listen = (page) =>
    page.evaluate(() => {
      window.ticks = [];
      window.__NIMBRA_INTERNALS__.listen('overlay:tick', (event) => window.ticks.push({ payload: event.payload }));
    });
  await listen(desk.main);
  await listen(desk.hud);
  const ticks = await eventually(
    () => desk.main.evaluate(() => (window.ticks.length > 20 ? window.ticks : null)),
    'twenty ticks',
  );
  assert.ok(ticks.every((tick) => tick.payload === null));
  assert.deepEqual(await desk.hud.evaluate(() => window.ticks), []);
});
