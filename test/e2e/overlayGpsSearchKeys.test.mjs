// Typing a destination into the GPS merged into the HUD's mini map, over a game filling the screen under openbox:
// a click on the map's search button opens the search, the HUD takes the keyboard, the keys typed through the
// X server reach the search field and filter the places, and Escape closes the search and gives the keyboard
// back to the game.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { eventually } from './harness.mjs';
import { startOverlayDesk } from './overlayDesk.mjs';

const shots = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/e2e-shots');
// The mini map as the HUD sizes it with the GPS merged over a 1080-line game at scale 1: its least size.
const mapSlot = { x: 25, y: 400, w: 267, h: 260, visible: true };

let desk;
before(async () => {
  desk = await startOverlayDesk();
  desk.askGame('add _NET_WM_STATE_FULLSCREEN');
  await eventually(
    () => /FULLSCREEN/.test(desk.x('xprop', '-id', desk.gameWindow, '_NET_WM_STATE')),
    'the game to go fullscreen',
  );
  desk.x('xdotool', 'windowactivate', '--sync', desk.gameWindow);
});
after(async () => {
  await desk?.stop();
});

const emit = (event, payload) =>
  desk.main.evaluate(
    ([event, payload]) => window.__NIMBRA_INTERNALS__.emit(event, payload),
    [event, payload],
  );
const focused = () => Number(desk.x('xdotool', 'getwindowfocus').trim());

test('the merged GPS search takes keys while open and gives the keyboard back to the game', async () => {
  await emit('overlay:hud-layout', { slots: { map: mapSlot } });
  await desk.hud.waitForSelector('[data-slot="map"]');
  const player = {
    Player: 'Ana:1',
    Team: 'police',
    Location: { LocationX: 2600, LocationY: 2600 },
  };
  await emit('overlay:map', {
    players: [player],
    alarms: [],
    lostSignals: [],
    qrrs: [],
    me: null,
    merged: true,
  });
  const places = [
    { name: 'Muelle Sur', x: 900, y: 300 },
    { name: 'Muelle Norte', x: 1000, y: 200 },
    { name: 'Faro', x: 30, y: 40 },
  ];
  await emit('overlay:gps', { mode: 'full', status: 'idle', places });
  const button = await desk.hud.waitForSelector('[data-gps-search]');
  const box = await button.boundingBox();
  const [left, top] = desk.origin(desk.hudWindow);
  const at = [Math.round(left + box.x + box.width / 2), Math.round(top + box.y + box.height / 2)];
  await desk.setRegions([{ x: left + mapSlot.x, y: top + mapSlot.y, w: mapSlot.w, h: mapSlot.h }]);
  await desk.moveAndWait(at[0], at[1], 'taking');
  assert.equal(focused(), Number(desk.gameWindow), 'the game has the keyboard before the search opens');

  await desk.click(at[0], at[1]);
  const field = await desk.hud.waitForSelector('[data-search-text]');
  await eventually(() => focused() === Number(desk.hudWindow), 'the HUD to take the keyboard');
  desk.x('xdotool', 'type', '--delay', '60', 'muelle');
  await eventually(async () => (await field.inputValue()) === 'muelle', 'the typed text in the search field');
  const shown = await desk.hud.$$eval('[data-place]', (list) => list.map((place) => place.textContent));
  assert.deepEqual(shown.sort(), ['Muelle Norte', 'Muelle Sur']);
  mkdirSync(shots, { recursive: true });
  await desk.hud.screenshot({ path: path.join(shots, 'overlay-gps-search-keys.png'), omitBackground: true });

  desk.x('xdotool', 'key', 'Escape');
  await eventually(
    () => desk.hud.evaluate(() => !document.querySelector('[data-search-text]')),
    'the search to close',
  );
  await eventually(() => focused() === Number(desk.gameWindow), 'the keyboard back with the game');
});
