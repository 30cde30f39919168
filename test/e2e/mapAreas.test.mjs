// The owner's map areas page in the desktop window against the fake service: a zone's exit message blanked is
// sent as null and gone from the list once the page has refreshed, and a zone's preview draws its numbered
// corners in the zone's colour over the service's map picture.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  decodePng,
  desktopPlace,
  eventually,
  openSettings,
  openSignedIn,
  startCorvaneAgainst,
  startDisplay,
  startSuiteService,
} from './harness.mjs';

const running = {};
before(async () => {
  running.service = await startSuiteService();
  running.display = await startDisplay();
  running.app = await startCorvaneAgainst(running.service, running.display.display);
  const { page: main } = await openSignedIn(running, desktopPlace(running), {
    id: 'u1',
    name: 'Ana',
    bypass: true,
  });
  await openSettings(main, { tab: 'Areas' });
  await main.waitForSelector('[data-view="map-areas"] [data-area-row]');
  await main.getByRole('tab', { name: /Zones/ }).click();
  running.main = main;
});
after(async () => {
  await running.app?.stop();
  await running.display?.stop();
  await running.service?.stop();
});

const row = (page, id) => page.locator(`[data-area-row="${id}"]`);

test("blanking a zone's exit message sends exitText null and the list shows it after the refresh", async () => {
  const { main } = running;
  const { control } = running.service;
  assert.equal(await row(main, 11).locator('[data-area-exit-text]').innerText(), 'Sales del hospital');
  await row(main, 11).click();
  await main.getByLabel('Exit message').fill('');
  await main.getByRole('button', { name: 'Save', exact: true }).click();
  await eventually(() => control.mapAreaRequests().length === 1, 'the edit at the service');
  assert.deepEqual(control.mapAreaRequests(), [{ method: 'PATCH', id: '11', body: { exitText: null } }]);
  await eventually(
    async () => (await row(main, 11).locator('[data-area-exit-text]').count()) === 0,
    'the blank exit message in the list',
  );
  assert.equal(await main.locator('[data-area-form]').count(), 0);
});

const pixel = ({ width, rgba }, x, y) => [...rgba.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)];
const near = (have, want, tolerance = 8) =>
  have.every((value, index) => Math.abs(value - want[index]) <= tolerance);

test("a zone's preview draws its numbered corners in its colour over the map picture", async () => {
  const { main } = running;
  // The workshop zone: a square of side 100 whose colour is #243b15; the service's plain map is (40, 90, 60).
  const corners = [
    [1200, 2000],
    [1300, 2000],
    [1300, 2100],
    [1200, 2100],
  ];
  const zoneColour = [0x24, 0x3b, 0x15];
  const mapColour = [40, 90, 60];
  await row(main, 13).click();
  const preview = main.locator('[data-area-preview]');
  await preview.scrollIntoViewIfNeeded();
  await eventually(
    () =>
      preview.locator('img[data-map-picture]').evaluate((image) => image.complete && image.naturalWidth > 0),
    'the map picture in the preview',
  );
  const box = await preview.boundingBox();
  // At the first zoom step the square shows the side plus 100 on each side: 300 map units in the preview's width.
  const scale = box.width / 300;
  const onScreen = ([x, y]) => [box.x + (x - 1100) * scale, box.y + (y - 1900) * scale];
  const shot = decodePng(await main.screenshot());
  for (const corner of corners) {
    const [x, y] = onScreen(corner).map(Math.round);
    assert.ok(near(pixel(shot, x, y), zoneColour), `the corner ${corner} is ${pixel(shot, x, y)}`);
  }
  const [openX, openY] = onScreen([1120, 1920]).map(Math.round);
  assert.ok(
    near(pixel(shot, openX, openY), mapColour),
    `the map beside the zone is ${pixel(shot, openX, openY)}`,
  );
  // Each corner's number is drawn in white above and right of its circle, clear of the circle's white ring.
  for (const corner of corners) {
    const [x, y] = onScreen(corner);
    let white = false;
    for (let dx = 5; dx <= 16 && !white; dx++)
      for (let dy = 4; dy <= 18 && !white; dy++)
        white = near(pixel(shot, Math.round(x + dx), Math.round(y - dy)), [255, 255, 255], 30);
    assert.ok(white, `the number beside the corner ${corner}`);
  }
  assert.deepEqual(await preview.locator('[data-corner]').allTextContents(), ['1', '2', '3', '4']);
});
