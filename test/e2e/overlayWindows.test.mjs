// The overlay's windows as the main window's window manager opens them, in the real program under Xvfb and
// openbox over a game: the HUD at its bounds, transparent, frameless, above the game, out of the task bar and
// unfocused, with its layout and its hit rectangles; the layout editor focused and taking clicks everywhere.
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { eventually } from './harness.mjs';
import { hudPlace, startOverlayDesk } from './overlayDesk.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const bounds = {
  x: hudPlace.x,
  y: hudPlace.y,
  w: hudPlace.width,
  h: hudPlace.height,
};
// The mini map inside the HUD, with its corner button at its top-right corner.
const map = { x: 700, y: 300, w: 300, h: 200 };
const corner = 44;

let desk;
before(async () => {
  const bundle = await buildTestBundle(path.join(here, 'overlayWindows/desk.ts'), 'overlayWindowsDesk');
  desk = await startOverlayDesk({
    openHud: async (main) => {
      await main.evaluate(bundle);
      await main.evaluate(
        async ({ bounds, map, corner }) => {
          const manager = window.overlayWindowManager;
          await manager.registerSlot('map');
          await manager.resizeSlot('map', map.w, map.h);
          await manager.placeSlot('map', map.x, map.y);
          await manager.setSlotCorner('map', corner);
          await manager.setHudBounds(bounds);
        },
        { bounds, map, corner },
      );
    },
  });
});
after(() => desk?.stop());

const manage = (fn, arg) => desk.main.evaluate(fn, arg);
const windowIds = (title) => {
  try {
    return desk.x('xdotool', 'search', '--onlyvisible', '--name', title).trim().split('\n').filter(Boolean);
  } catch {
    // xdotool fails when no window matches.
    return [];
  }
};
// The window the window manager has given the focus, from the root window's _NET_ACTIVE_WINDOW.
const activeWindow = () =>
  Number(/window id # (0x[0-9a-f]+)/.exec(desk.x('xprop', '-root', '_NET_ACTIVE_WINDOW'))?.[1]);
const geometry = (id) => {
  const info = desk.x('xwininfo', '-id', id);
  return ['Width', 'Height', 'Depth'].map((name) => Number(new RegExp(`${name}:\\s+(\\d+)`).exec(info)[1]));
};

test('the HUD opens at its bounds, translucent, frameless, above the game, out of the task bar, unfocused', async () => {
  assert.deepEqual(desk.origin(desk.hudWindow), [bounds.x, bounds.y]);
  assert.deepEqual(geometry(desk.hudWindow), [bounds.w, bounds.h, 32]);
  // Override-redirect: no frame, no place in the task bar or the window manager's stacking, no focus.
  const hexId = new RegExp('0x' + Number(desk.hudWindow).toString(16) + '\\b');
  assert.match(desk.x('xwininfo', '-id', desk.hudWindow), /Override Redirect State: yes/);
  assert.doesNotMatch(desk.x('xprop', '-root', '_NET_CLIENT_LIST'), hexId);
  assert.equal(await desk.ask(`above ${desk.hudWindow} ${desk.gameWindow}`), 'yes');
  assert.notEqual(activeWindow(), Number(desk.hudWindow));
});

test('a HUD page that announces itself gets its layout', async () => {
  await desk.hud.evaluate(() => {
    window.layouts = [];
    window.__NIMBRA_INTERNALS__.listen('overlay:hud-layout', (event) => window.layouts.push(event.payload));
    return window.__NIMBRA_INTERNALS__.emit('overlay:ready', { kind: 'hud' });
  });
  const layouts = await eventually(
    () => desk.hud.evaluate(() => (window.layouts.length ? window.layouts : null)),
    'the layout in the HUD page',
  );
  assert.deepEqual(layouts, [
    {
      slots: {
        map: {
          x: map.x - bounds.x,
          y: map.y - bounds.y,
          w: map.w,
          h: map.h,
          visible: true,
        },
      },
    },
  ]);
});

test('with the pointer on the corner button the HUD takes clicks in that square only', async () => {
  const square = [map.x + map.w - corner, map.y, corner, corner];
  await desk.moveAndWait(square[0] + 10, square[1] + 10, 'taking');
  assert.deepEqual(await desk.region(), [square]);
  // That point lies outside the square, so it lets clicks through at once; the square goes at the host's next pass.
  await desk.moveAndWait(map.x + 10, map.y + 10, 'through');
  await eventually(async () => (await desk.region()).length === 0, 'the HUD letting every click through');
});

test("the merged map's search button is drawn in the corner square and takes the click through the HUD", async () => {
  await desk.main.evaluate(() => {
    window.mapCommands = [];
    window.__NIMBRA_INTERNALS__.listen('overlay:map-command', (event) =>
      window.mapCommands.push(event.payload),
    );
  });
  const mapPayload = {
    players: [],
    alarms: [],
    lostSignals: [],
    qrrs: [],
    me: null,
    interactive: false,
    follow: false,
    followZoom: 3,
    expanded: false,
    compass: false,
    callMaxAgeS: 180,
    respondingTo: null,
    selfId: 'me',
    selfMarker: 'dot',
    roadAlerts: [],
    merged: true,
  };
  const buttonBox = () =>
    desk.hud.evaluate(() => {
      const box = document.querySelector('[data-gps-search]')?.getBoundingClientRect();
      return box && [box.left, box.top, box.width, box.height];
    });
  const box = await eventually(async () => {
    await desk.main.evaluate(
      (payload) => window.__NIMBRA_INTERNALS__.emit('overlay:map', payload),
      mapPayload,
    );
    return buttonBox();
  }, 'the search button in the HUD');
  const [left, top] = desk.origin(desk.hudWindow);
  assert.deepEqual(
    [left + box[0], top + box[1], box[2], box[3]],
    [map.x + map.w - corner, map.y, corner, corner],
    'the button fills the square the HUD takes clicks in',
  );
  const [x, y] = [left + box[0] + corner / 2, top + box[1] + corner / 2];
  await desk.moveAndWait(x, y, 'taking');
  await desk.click(x, y);
  await eventually(
    () => desk.main.evaluate(() => window.mapCommands.some((c) => c.type === 'search' && c.open === true)),
    'the search to open',
  );
  assert.deepEqual(desk.presses(), []);
  await desk.moveAndWait(map.x + 10, map.y + 10, 'through');
});

test('the layout editor opens focused over the area, takes clicks everywhere, and closes', async () => {
  const area = { x: 100.4, y: 80, w: 1000, h: 700.4 };
  await manage((area) => window.overlayWindowManager.openOverlayEditor(area), area);
  const [editor] = await eventually(() => {
    const ids = windowIds('^Overlay Layout$');
    return ids.length ? ids : null;
  }, 'the editor window');
  await eventually(() => activeWindow() === Number(editor), 'the editor to have the focus');
  assert.deepEqual(desk.origin(editor), [100, 80]);
  assert.deepEqual(geometry(editor), [1000, 700, 32]);
  assert.equal(await desk.ask('region ' + editor), 'region 0,0,1000,700');
  const states = desk.x('xprop', '-id', editor, '_NET_WM_STATE');
  for (const state of ['_NET_WM_STATE_ABOVE', '_NET_WM_STATE_SKIP_TASKBAR'])
    assert.match(states, new RegExp(state));

  await manage(() => window.overlayWindowManager.closeOverlayEditor());
  await eventually(() => windowIds('^Overlay Layout$').length === 0, 'the editor to close');
  assert.deepEqual(await manage(() => window.__NIMBRA_INTERNALS__.invoke('plugin:window|get_all_windows')), [
    'main',
    'overlay-hud',
  ]);
});

test('the HUD closes with its last slot', async () => {
  await manage(() => window.overlayWindowManager.removeSlot('map'));
  await eventually(() => windowIds('^Corvane Overlay').length === 0, 'the HUD to close');
  assert.deepEqual(await manage(() => window.__NIMBRA_INTERNALS__.invoke('plugin:window|get_all_windows')), [
    'main',
  ]);
});
