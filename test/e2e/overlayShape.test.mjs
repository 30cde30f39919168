// The HUD over a game under openbox with no compositing manager, then with xcompmgr started, then with it gone
// again, read back from the X server: outside the HUD's cards the screen shows the game (without a compositor the
// HUD's window is cut to what its page paints; with one it is whole and blended), inside them the HUD's own
// pixels; the HUD takes clicks only inside its hit rectangle, and a click beside the cards reaches the game.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { after, before, test } from 'node:test';
import { eventually } from './harness.mjs';
import { hudPixel, hudPlace, showAlertCard, startOverlayDesk } from './overlayDesk.mjs';

const alertSlot = { x: 120, y: 60, w: 620, h: 200, visible: true };
// A point inside the alert card and one of the HUD window far from every card, both in the HUD window.
const cardPoint = [alertSlot.x + 40, alertSlot.y + 40];
const bareSpots = [
  [800, 450],
  [30, 560],
  [alertSlot.x + alertSlot.w + 60, alertSlot.y + 20],
];
const white = [255, 255, 255];

let desk;
let compositor;
let hudOrigin;
before(async () => {
  desk = await startOverlayDesk({ gamePlace: [100, 100, 1000, 700] });
  await showAlertCard(desk, alertSlot);
  hudOrigin = desk.origin(desk.hudWindow);
});
after(async () => {
  compositor?.kill('SIGTERM');
  await desk?.stop();
});

const onScreen = ([x, y]) => [hudOrigin[0] + x, hudOrigin[1] + y];
const near = (seen, wanted) => seen.every((c, i) => Math.abs(c - wanted[i]) <= 12);

// The HUD window's bounding region as [x, y, w, h] rectangles in its own pixels.
async function outline() {
  const answer = await desk.ask('outline ' + desk.hudWindow);
  assert.match(answer, /^outline( -?\d+,-?\d+,\d+,\d+)*$/);
  return answer
    .split(' ')
    .slice(1)
    .map((rect) => rect.split(',').map(Number));
}
const whole = (rects) =>
  rects.length === 1 && rects[0].join() === [0, 0, hudPlace.width, hudPlace.height].join();
const covers = (rects, [x, y]) =>
  rects.some(([rx, ry, w, h]) => x >= rx && x < rx + w && y >= ry && y < ry + h);

async function screenShows(point, wanted, what) {
  let seen;
  await eventually(async () => near((seen = await desk.pixel(...onScreen(point))), wanted), what).catch(
    (error) => {
      throw new Error(`${error.message}: the screen shows ${seen}, wanted ${wanted}`);
    },
  );
}

async function gameShowsBesideTheCardAndTheCardShows(composited) {
  for (const spot of bareSpots) await screenShows(spot, white, `the game at ${spot} of the HUD`);
  const [r, g, b, alpha] = await hudPixel(desk, cardPoint);
  assert.ok(alpha > 200, `the card is drawn where it is read: ${[r, g, b, alpha]}`);
  const a = alpha / 255;
  // With a compositor the card is blended over the white game; without one the X server shows its pixel as it is.
  const wanted = [r, g, b].map((c) => Math.round(composited ? c * a + 255 * (1 - a) : c * a));
  assert.ok(!near(white, wanted), `the card differs from the game: ${wanted}`);
  await screenShows(cardPoint, wanted, 'the card on the screen');

  // Clicks: taken in the hit rectangle on the card, let through beside it, where the game gets them.
  const [cardX, cardY] = onScreen(cardPoint);
  assert.deepEqual(await desk.setRegions([{ x: cardX - 10, y: cardY - 10, w: 40, h: 40 }]), { value: null });
  await desk.moveAndWait(cardX, cardY, 'taking');
  const [bareX, bareY] = onScreen(bareSpots[0]);
  await desk.moveAndWait(bareX, bareY, 'through');
  desk.presses();
  await desk.click(bareX, bareY);
  await eventually(
    () => desk.presses().some(([button, x, y]) => button === 1 && x === bareX && y === bareY),
    'the game to get the click beside the cards',
  );
}

test('without a compositing manager the HUD window is cut to its cards, and the game shows around them', async () => {
  const rects = await eventually(async () => {
    const now = await outline();
    return !whole(now) && covers(now, cardPoint) && now;
  }, 'the HUD cut to what it paints');
  for (const spot of bareSpots)
    assert.ok(!covers(rects, spot), `the outline ${JSON.stringify(rects)} leaves ${spot} out`);
  await gameShowsBesideTheCardAndTheCardShows(false);
});

test('a compositing manager that starts makes the HUD whole and blended; when it stops the HUD is cut again', async () => {
  compositor = spawn('xcompmgr', [], {
    env: { ...process.env, DISPLAY: desk.display.display },
    stdio: 'ignore',
  });
  await eventually(async () => whole(await outline()), 'the HUD whole once xcompmgr runs');
  await gameShowsBesideTheCardAndTheCardShows(true);

  compositor.kill('SIGTERM');
  await new Promise((resolve) => compositor.once('exit', resolve));
  compositor = null;
  await eventually(async () => {
    const now = await outline();
    return !whole(now) && covers(now, cardPoint);
  }, 'the HUD cut again once xcompmgr has gone');
  await gameShowsBesideTheCardAndTheCardShows(false);
});
