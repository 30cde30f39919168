// The settings mixer's vertical slider in Debian's Chromium: a drag keeps following the pointer past the ends
// of the track, so dragging above it gives the maximum and below it the minimum. The slider sits in the
// gallery of shared pieces, evaluated in the built main page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { buildGallery } from './kitGallery/build.mjs';
import { startBrowser } from './harness.mjs';

let browser;
let page;

before(async () => {
  const gallery = await buildGallery();
  browser = await startBrowser();
  page = await browser.context.newPage();
  await page.goto(browser.origin + '/');
  await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
  await page.evaluate(gallery);
});
after(() => browser?.stop());

async function dragTo(slider, offset) {
  await slider.evaluate((element) => element.scrollIntoView({ block: 'center' }));
  const box = await slider.boundingBox();
  const x = box.x + box.width / 2;
  await page.mouse.move(x, box.y + box.height / 2);
  await page.mouse.down();
  const y = offset < 0 ? box.y + offset : box.y + box.height + offset;
  await page.mouse.move(x, y, { steps: 4 });
  await page.mouse.up();
}

test('a drag past the ends of the vertical slider gives its maximum and minimum', async () => {
  const slider = page.getByRole('slider', { name: 'Mixer volume' });
  assert.equal(await slider.getAttribute('aria-valuenow'), '50');
  await dragTo(slider, -40);
  assert.equal(await slider.getAttribute('aria-valuenow'), '100');
  assert.ok(await slider.evaluate((element) => element === document.activeElement));
  await dragTo(slider, 40);
  assert.equal(await slider.getAttribute('aria-valuenow'), '0');
  await page.keyboard.press('PageUp');
  assert.equal(await slider.getAttribute('aria-valuenow'), '10');
});
