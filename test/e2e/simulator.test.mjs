// The structure simulator's channel tree in Debian's Chromium, driven with real pointer and key events: a press
// moved under 5 px selects, a longer drag drops inside a category from 35 % of its row and before a row on its
// upper half, the zone under the last row ends the top level, a refused target shows nothing, the list scrolls
// while the pointer stays near its edge, and Escape cancels.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { eventually, startBrowser } from './harness.mjs';
import { buildSimulatorDesk } from './simulatorDesk/build.mjs';

let browser;
let desk;
let page;
before(async () => {
  desk = await buildSimulatorDesk();
  browser = await startBrowser();
  page = await browser.context.newPage();
});
after(() => browser?.stop());
beforeEach(async () => {
  // A pop-out page has the program's styles but no application of its own beside the desk.
  await page.goto(browser.origin + '/index.html?popout=map');
  await page.evaluate(desk);
  await row('Patrol 1').waitFor();
});

const tree = () => page.getByRole('listbox', { name: 'Channels and categories' });
const row = (name) =>
  tree()
    .locator('[data-row-key]', { hasText: new RegExp(`^${name}`) })
    .first();
const order = () => page.evaluate(() => window.simulatorDesk.order());
const dragging = () => page.evaluate(() => document.body.classList.contains('dnd-dragging'));
const dropShown = () => page.locator('[data-drop]').count();

/** A point on a row: `share` of the way down it, a little in from its left edge. */
async function pointOn(locator, share) {
  const box = await locator.boundingBox();
  return { x: box.x + 40, y: box.y + box.height * share };
}

/** Presses on `from`, moves 6 px to start a drag, then goes to `to`. */
async function dragTo(from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x, from.y + 6);
  await page.mouse.move(to.x, to.y, { steps: 4 });
}

test('a press moved 4 px and released selects the row and moves nothing', async () => {
  const before = await order();
  const start = await pointOn(row('Patrol 2'), 0.5);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(start.x + 4, start.y);
  assert.equal(await dragging(), false);
  await page.mouse.up();
  assert.equal(await page.evaluate(() => window.simulatorDesk.selected()), 'ch:p2');
  assert.deepEqual(await order(), before);
});

test('a drag drops inside a category from 35 % of its row, and before a row on its upper half', async () => {
  await dragTo(await pointOn(row('Lobby'), 0.5), await pointOn(row('Fire'), 0.4));
  assert.equal(await dragging(), true);
  const label = page.locator('body > div.pointer-events-none', { hasText: 'Lobby' });
  assert.equal(await label.count(), 1);
  assert.equal(await row('Lobby').evaluate((element) => getComputedStyle(element).opacity), '0.4');
  assert.equal(await row('Fire').getAttribute('data-drop'), 'inside');
  await page.mouse.up();
  assert.equal(await dragging(), false);
  assert.equal(await label.count(), 0);
  let now = await order();
  assert.deepEqual(now.slice(now.indexOf('0:fire'), now.indexOf('0:fire') + 3), [
    '0:fire',
    '1:lobby',
    '1:engine',
  ]);

  await dragTo(await pointOn(row('Engine'), 0.5), await pointOn(row('Patrol 1'), 0.3));
  assert.equal(await row('Patrol 1').getAttribute('data-drop'), 'before');
  await page.mouse.up();
  now = await order();
  assert.deepEqual(now.slice(0, 3), ['0:police', '1:engine', '1:p1']);
  assert.deepEqual(await page.evaluate(() => window.simulatorDesk.moved()), ['engine', 'lobby']);
});

test('a category dragged over its own sub-category shows nothing and changes nothing', async () => {
  const before = await order();
  await dragTo(await pointOn(row('Police'), 0.5), await pointOn(row('Units'), 0.8));
  assert.equal(await dragging(), true);
  assert.equal(await dropShown(), 0);
  await page.mouse.up();
  assert.deepEqual(await order(), before);
});

test('the zone under the last row ends the top level', async () => {
  await tree().evaluate((list) => (list.scrollTop = list.scrollHeight));
  const zone = page.locator('[data-end-zone]');
  await dragTo(await pointOn(row('Old 30'), 0.5), await pointOn(zone, 0.5));
  assert.equal(await zone.getAttribute('data-drop'), 'end');
  await page.mouse.up();
  assert.equal((await order()).at(-1), '0:old30');
});

test('the tree scrolls while a drag stays near its bottom edge, and Escape cancels the drag', async () => {
  const before = await order();
  const box = await tree().boundingBox();
  await dragTo(await pointOn(row('Patrol 1'), 0.5), { x: box.x + 40, y: box.y + box.height - 10 });
  const scrolled = () => tree().evaluate((list) => list.scrollTop);
  await eventually(async () => (await scrolled()) >= 80, 'the tree to scroll by itself');
  // Away from the edge it stops.
  await page.mouse.move(box.x + 40, box.y + box.height / 2);
  const stopped = await scrolled();
  await page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
  );
  assert.equal(await scrolled(), stopped);
  await page.keyboard.press('Escape');
  assert.equal(await dragging(), false);
  assert.equal(await dropShown(), 0);
  await page.mouse.up();
  assert.deepEqual(await order(), before);
  assert.equal(await page.evaluate(() => window.simulatorDesk.selected()), null);
});
