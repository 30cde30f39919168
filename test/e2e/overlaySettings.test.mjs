// The overlay settings page in real browsers: its preview lays the boxes out over the 16:9 picture and
// answers clicks, in headless Chromium and in the desktop program's window (Chromium 102).
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { buildOverlaySettingsDesk } from './overlaySettingsDesk/build.mjs';
import { placesOf, useBothPlaces } from './harness.mjs';

let desk;
before(async () => {
  desk = await buildOverlaySettingsDesk();
});

const box = (page, kind) => page.locator(`[data-overlay-box="${kind}"]`);

async function openDesk(page) {
  await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
  await page.evaluate(() => {
    localStorage.clear();
    localStorage.setItem('tolvo-locale', 'en');
  });
  await page.evaluate(desk);
  await box(page, 'voice').waitFor();
}

async function checkLayout(page, inHost) {
  const kinds = await page
    .locator('[data-overlay-box]')
    .evaluateAll((boxes) => boxes.map((element) => element.dataset.overlayBox));
  const expected = ['voice', 'alert', 'map', 'gps', 'street', 'responding', 'bolo'];
  assert.deepEqual(kinds, inHost ? expected : expected.filter((kind) => kind !== 'gps'));
  assert.equal(await page.locator('[data-overlay-section="gps"]').count(), inHost ? 1 : 0);

  const picture = await page.locator('img[src$="overlay-preview-game.webp"]').locator('..').boundingBox();
  assert.ok(
    Math.abs(picture.width / picture.height - 16 / 9) < 0.02,
    `preview ${picture.width}×${picture.height}`,
  );
  for (const kind of kinds) {
    const rect = await box(page, kind).boundingBox();
    assert.ok(rect.width > 0 && rect.height > 0, kind + ' has a size');
    assert.ok(rect.x >= picture.x && rect.x + rect.width <= picture.x + picture.width + 1, kind + ' inside');
    assert.ok(
      rect.y >= picture.y && rect.y + rect.height <= picture.y + picture.height + 1,
      kind + ' inside',
    );
  }
  // The voice overlay sits left of the alerts and above the mini map, as in the game.
  const [voice, alert, map] = await Promise.all(
    ['voice', 'alert', 'map'].map((kind) => box(page, kind).boundingBox()),
  );
  assert.ok(voice.x < alert.x && voice.y + voice.height <= map.y);
  const containerClasses = await page
    .locator('#overlay-settings-desk *')
    .evaluateAll((elements) =>
      elements.flatMap((element) => [...element.classList]).filter((name) => name.startsWith('@')),
    );
  assert.deepEqual(containerClasses, []);
}

async function checkClicks(page) {
  await box(page, 'alert').dblclick();
  await box(page, 'voice').click();
  await page.waitForFunction(
    () => document.querySelector('[data-overlay-box="voice"]').getAttribute('aria-pressed') === 'true',
  );
  // The voice overlay's delayed toggle came after the double click's would have.
  assert.equal(await box(page, 'alert').getAttribute('aria-pressed'), 'false');
  assert.equal(await page.evaluate(() => localStorage.getItem('overlay-enabled')), 'true');

  await box(page, 'bolo').focus();
  await page.keyboard.press('Space');
  assert.equal(await box(page, 'bolo').getAttribute('aria-pressed'), 'true');
  await page.getByRole('button', { name: 'Edit layout' }).click();
  assert.equal(await page.locator('#overlay-settings-desk').getAttribute('data-closed'), 'true');
}

const running = useBothPlaces();

for (const place of placesOf(running)) {
  test('the overlay settings page works in ' + place.name, async () => {
    const { page, errors, base } = await place.open();
    await page.goto(base);
    await openDesk(page);
    await checkLayout(page, place.name === 'the desktop window');
    await checkClicks(page);
    assert.deepEqual(errors, []);
  });
}
