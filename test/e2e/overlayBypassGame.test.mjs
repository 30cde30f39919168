// The HUD over a game that bypasses the window manager (override-redirect), fills the screen, takes the input
// focus and raises itself, under openbox with no compositor, read back from the X server: the HUD is stacked
// above it again each time, its card shows on the screen, the game keeps the focus and gets the clicks beside
// the cards; against a game that raises itself again the moment anything comes above it, the HUD's raises stay
// bounded in rate.
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { eventually } from './harness.mjs';
import { hudPixel, showAlertCard, startLineProgram, startOverlayDesk } from './overlayDesk.mjs';

const bypassGame = path.resolve(
  path.dirname(fileURLToPath(import.meta.url)),
  '../../build/release/host/overlay/overlay_bypass_game',
);
const alertSlot = { x: 120, y: 60, w: 620, h: 200, visible: true };
const cardPoint = [alertSlot.x + 40, alertSlot.y + 40];
// In the HUD window, far from its card.
const bareSpot = [800, 450];

let desk;
let game;
before(async () => {
  desk = await startOverlayDesk();
  await showAlertCard(desk, alertSlot);
});
after(async () => {
  game?.child.kill('SIGTERM');
  await desk?.stop();
});

async function startGame(...how) {
  game?.child.kill('SIGTERM');
  game = startLineProgram(bypassGame, how, { ...process.env, DISPLAY: desk.display.display });
  const [word, id] = (await game.nextLine()).split(' ');
  assert.equal(word, 'ready');
  return id;
}

const near = (seen, wanted) => seen.every((c, i) => Math.abs(c - wanted[i]) <= 12);
const focusedWindow = () => Number(desk.x('xdotool', 'getwindowfocus').trim());

test('the HUD is raised above a full-screen override-redirect game that raises itself, and never takes the focus', async () => {
  const gameWindow = await startGame('every', '300');
  const [left, top] = desk.origin(desk.hudWindow);
  const onScreen = ([x, y]) => [left + x, top + y];
  // The game's own colour, read where nothing of the HUD is.
  const gameColour = await desk.pixel(5, 5);

  const [r, g, b, alpha] = await hudPixel(desk, cardPoint);
  assert.ok(alpha > 200, 'the card is drawn where it is read');
  const card = [r, g, b].map((c) => Math.round((c * alpha) / 255));
  assert.ok(!near(card, gameColour), `the card ${card} differs from the game ${gameColour}`);

  // Several of the game's raises in a row: the HUD comes back above it after each.
  for (let round = 0; round < 5; round++) {
    await eventually(
      async () => (await desk.ask(`above ${desk.hudWindow} ${gameWindow}`)) === 'yes',
      'the HUD above the game',
    );
    let seen;
    await eventually(
      async () => near((seen = await desk.pixel(...onScreen(cardPoint))), card),
      `the card on the screen over the game (round ${round})`,
    ).catch((error) => {
      throw new Error(`${error.message}: the screen shows ${seen}, the card is ${card}`);
    });
    assert.equal(focusedWindow(), Number(gameWindow), 'the game keeps the input focus');
  }
  // Beside the card the game shows and takes the clicks.
  assert.ok(near(await desk.pixel(...onScreen(bareSpot)), gameColour), 'the game beside the card');
  await desk.moveAndWait(...onScreen(bareSpot), 'through');
  game.lines.splice(0);
  await desk.click(...onScreen(bareSpot));
  await eventually(
    () => game.lines.some((line) => line === `press 1 ${onScreen(bareSpot).join(' ')}`),
    'the game to get the click beside the card',
  );
});

test('against a game that raises itself whenever it is covered, the HUD raises itself at most 20 times a second', async () => {
  await startGame('covered');
  const answer = await desk.ask(`restacks ${desk.hudWindow} 3000`);
  const restacks = Number(/^restacks (\d+)$/.exec(answer)?.[1]);
  // 50 ms apart at the least: 60 in 3 s, and a few more for the timer's edges.
  assert.ok(restacks >= 1 && restacks <= 65, `the HUD was raised ${restacks} times in 3 s`);
});
