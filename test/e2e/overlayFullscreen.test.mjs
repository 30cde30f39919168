// The HUD over a game in every state an EWMH game takes under openbox, without a compositor and then with
// xcompmgr: windowed, maximised, fullscreen, raised and re-focused, back from fullscreen and into it again. In
// each, the screen read back at a point of a HUD card shows the card, the HUD still takes clicks only in its hit
// rectangles, and the input focus stays off the HUD.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { after, before, test } from 'node:test';
import { eventually } from './harness.mjs';
import { hudPixel, showAlertCard, startOverlayDesk } from './overlayDesk.mjs';

const alertSlot = { x: 120, y: 60, w: 620, h: 200, visible: true };
// A point inside the alert card, in the HUD window, and a hit rectangle elsewhere in it, on the screen.
const cardPoint = [alertSlot.x + 40, alertSlot.y + 40];
const button = { x: 300, y: 600, w: 120, h: 80 };

let desk;
let compositor;
before(async () => {
  desk = await startOverlayDesk({ gamePlace: [100, 100, 1000, 700] });
  await showAlertCard(desk, alertSlot);
  assert.deepEqual(await desk.setRegions([button]), { value: null });
});
after(async () => {
  compositor?.kill('SIGTERM');
  await desk?.stop();
});

// What the screen shows at the card's point when the HUD is on top: the card over the white game with a
// compositor, the window's own premultiplied pixel without one (the X server draws it as it is).
function expectedOnScreen([r, g, b, alpha], composited) {
  const a = alpha / 255;
  return [r, g, b].map((c) => Math.round(composited ? c * a + 255 * (1 - a) : c * a));
}

const near = (seen, wanted) => seen.every((c, i) => Math.abs(c - wanted[i]) <= 12);
const gameStates = () => desk.x('xprop', '-id', desk.gameWindow, '_NET_WM_STATE');
const mainWindow = () =>
  desk.x('xdotool', 'search', '--onlyvisible', '--name', '^Corvane$').trim().split('\n')[0];
const focusedWindow = () => Number(desk.x('xdotool', 'getwindowfocus').trim());

async function hudShowsOverTheGame(state, composited) {
  const [left, top] = desk.origin(desk.hudWindow);
  const point = [left + cardPoint[0], top + cardPoint[1]];
  const card = await hudPixel(desk, cardPoint);
  assert.ok(card[3] > 200, `the card is drawn where it is read: ${card}`);
  const wanted = expectedOnScreen(card, composited);
  assert.ok(!near([255, 255, 255], wanted), `the card differs from the white game: ${wanted}`);
  let seen;
  await eventually(
    async () => {
      seen = await desk.pixel(...point);
      return near(seen, wanted);
    },
    `the HUD card on the screen at ${point} over the game ${state} (${composited ? 'with' : 'without'} a compositor)`,
  ).catch((error) => {
    throw new Error(`${error.message}: the screen shows ${seen}, the card is ${wanted}`);
  });
  assert.notEqual(focusedWindow(), Number(desk.hudWindow), `the focus on the HUD with the game ${state}`);
  // Still click-through beside its rectangles and taking clicks in them.
  await desk.moveAndWait(button.x + 10, button.y + 10, 'taking');
  await desk.moveAndWait(button.x - 10, button.y - 10, 'through');
}

async function everyGameState(composited) {
  desk.x('xdotool', 'windowactivate', '--sync', desk.gameWindow);
  await hudShowsOverTheGame('windowed and focused', composited);

  desk.askGame('add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ');
  await eventually(() => /MAXIMIZED_HORZ/.test(gameStates()), 'the game to maximise');
  await hudShowsOverTheGame('maximised', composited);

  desk.askGame('add _NET_WM_STATE_FULLSCREEN');
  await eventually(() => /FULLSCREEN/.test(gameStates()), 'the game to go fullscreen');
  await hudShowsOverTheGame('fullscreen', composited);

  desk.x('xdotool', 'windowraise', desk.gameWindow);
  await hudShowsOverTheGame('fullscreen and raised', composited);
  desk.x('xdotool', 'windowactivate', '--sync', mainWindow());
  desk.x('xdotool', 'windowactivate', '--sync', desk.gameWindow);
  await hudShowsOverTheGame('fullscreen and focused again', composited);

  desk.askGame('remove _NET_WM_STATE_FULLSCREEN _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ');
  await eventually(() => !/FULLSCREEN|MAXIMIZED/.test(gameStates()), 'the game back in its window');
  await hudShowsOverTheGame('back in its window', composited);

  desk.askGame('add _NET_WM_STATE_FULLSCREEN');
  await eventually(() => /FULLSCREEN/.test(gameStates()), 'the game to go fullscreen again');
  await hudShowsOverTheGame('fullscreen again', composited);
  desk.askGame('remove _NET_WM_STATE_FULLSCREEN');
  await eventually(() => !/FULLSCREEN/.test(gameStates()), 'the game back in its window again');
}

test('without a compositor the HUD stays over the game in every state and never takes the focus', async () => {
  await everyGameState(false);
});

test('with xcompmgr the HUD card is blended over the game in every state', async () => {
  // The first checks wait until xcompmgr paints: until then the screen holds the window's own pixels.
  compositor = spawn('xcompmgr', [], {
    env: { ...process.env, DISPLAY: desk.display.display },
    stdio: 'ignore',
  });
  await everyGameState(true);
});
