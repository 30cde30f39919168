// The overlay's mini map and GPS view drawn in Debian's Chromium from recorded "overlay:map" and "overlay:gps"
// payloads over the shared road fixture: a screenshot is sampled where the cameras put the map picture, the
// players in their team colours, the own marker, the QRR, the call outlined in amber as the one responded to,
// and, in the tilted heading-up GPS view, the route running up ahead of the own arrow under the guidance panel.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { decodePng, eventually, startBrowser, startSuiteService } from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const shots = path.resolve(here, '../../build/e2e-shots');

const PICTURE = [40, 90, 60];
const AMBER = [245, 158, 11];
const TEAM = { police: [59, 130, 246], fire: [239, 68, 68], sheriff: [34, 197, 94] };
const OWN_ARROW = [59, 130, 246];
// The QRR's fill: amber at 15 % over the map picture.
const QRR_FILL = PICTURE.map((value, i) => value * 0.85 + AMBER[i] * 0.15);

let service;
let browser;
let desk;
before(async () => {
  desk = await buildTestBundle(path.join(here, 'overlayMapViewsDesk/desk.tsx'), 'overlayMapViewsDesk');
  service = await startSuiteService();
  browser = await startBrowser({ service });
});
after(async () => {
  await browser?.stop();
  await service?.stop();
});

const close = (colour, expected, tolerance = 14) =>
  colour.every((value, i) => Math.abs(value - expected[i]) <= tolerance);
const blue = ([r, g, b]) => b > 150 && b > r + 60 && b > g + 20;

async function photograph(page, name) {
  const png = await page.screenshot();
  mkdirSync(shots, { recursive: true });
  writeFileSync(path.join(shots, name), png);
  const { width, rgba } = decodePng(png);
  return (x, y) => {
    const at = (Math.round(y) * width + Math.round(x)) * 4;
    return [rgba[at], rgba[at + 1], rgba[at + 2]];
  };
}

// Waits until every [x, y, wanted] holds in one screenshot, `wanted` a colour or a test of one.
async function expectPixels(page, name, samples, what) {
  let seen = [];
  await eventually(
    async () => {
      const pixel = await photograph(page, name);
      seen = samples.map(([x, y]) => pixel(x, y));
      return samples.every(([, , wanted], i) =>
        typeof wanted === 'function' ? wanted(seen[i]) : close(seen[i], wanted),
      );
    },
    what,
    {
      detail: () =>
        `wanted ${JSON.stringify(samples.map(([x, y, w]) => [x, y, String(w)]))}, saw ${JSON.stringify(seen)}`,
    },
  );
}

test('the mini map with players and a call, and the tilted GPS view with its route and panel', async () => {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 800, height: 600 });
  await page.goto(browser.origin + '/overlay.html');
  await page.evaluate(desk);
  await page.evaluate(() => window.overlayMapViewsDesk.mount());

  // The mini map follows the own position (100, 100) at one screen pixel per map unit, centred at (160, 140).
  const onMini = (x, y) => [x + 60, y + 40];
  await expectPixels(
    page,
    'overlay-mini-map.png',
    [
      [...onMini(150, 40), TEAM.police],
      [...onMini(230, 180), TEAM.fire],
      [...onMini(100, 100), TEAM.sheriff],
      [...onMini(200, 60), QRR_FILL],
      // The responded call's amber outline, 9 px from its centre.
      [onMini(40, 180)[0] + 9, onMini(40, 180)[1], AMBER],
      [120, 40, PICTURE],
    ],
    'the mini map',
  );
  assert.deepEqual(
    await page.$$eval('[data-compass]', (letters) => letters.map((letter) => letter.textContent)),
    ['N', 'S', 'E', 'W'],
  );
  assert.equal(await page.$('[data-map-waiting]'), null);

  // The GPS view (440 × 220 at y 300): heading east with the heading up, the camera point at 74 % of the
  // height; the route runs straight up the screen from the own arrow, along the map's north edge, with the
  // map picture on its right.
  const anchor = [220, 300 + 220 * 0.74];
  await expectPixels(
    page,
    'overlay-gps.png',
    [
      [anchor[0], anchor[1], OWN_ARROW],
      [anchor[0], anchor[1] - 40, blue],
      // After the right turn 160 map px ahead, 61.8 px up the screen under the tilt, the route runs right.
      [255, anchor[1] - 61.8, blue],
      [300, anchor[1] - 10, PICTURE],
    ],
    'the GPS view',
  );
  const panel = await page.evaluate(() => ({
    next: document.querySelector('[data-next]')?.textContent,
    lanes: [...document.querySelectorAll('[data-lane]')].map((lane) => lane.getAttribute('data-lane')),
    limit: document.querySelector('[data-limit-sign]')?.textContent,
    road: document.querySelector('[data-road-name]')?.textContent,
  }));
  assert.deepEqual(panel, {
    next: panel.next,
    lanes: ['other', 'use'],
    limit: '50',
    road: 'Calle Norte',
  });
  assert.match(panel.next, /Turn right onto Calle Única/);
  assert.deepEqual(browser.errorsOf(page), []);
  await page.close();
});
