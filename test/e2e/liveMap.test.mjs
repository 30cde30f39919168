// The live map drawn for real, in the desktop window over a tile set downloaded to disk and in Debian's Chromium
// over the service's map picture: a screenshot is decoded and sampled where the camera puts the map's tiles, the
// players in their team colours, a group, the calls and the line of a responding unit along the roads.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { eventually, startBrowser, startCorvaneAgainst, startDisplay, startSuiteService } from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const MAP_SIZE = 5355;
// The summer map's tiling, levels 0 to 3 complete.
const SUMMER = { tileSize: 990, maxLevel: 5, s: 5.5, ox: 125.862, oy: 126.9345 };
const GRID = { 0: 1, 1: 2, 2: 4, 3: 8 };
const META = {
  grid: GRID,
  present: Object.fromEntries(Object.entries(GRID).map(([z, g]) => [z, '1'.repeat(g * g)])),
};
const TEAM = { police: [59, 130, 246], sheriff: [34, 197, 94], fire: [239, 68, 68] };
const BRIDGE_COLLAPSE = [249, 115, 22];
const PICTURE = [40, 90, 60];
const VIEW = { width: 1000, height: 700 };
const WHEEL_STEPS = 9;

// The colour the fake tiles host gives the n-th tile it makes, counted level by level, row by row.
const tileColour = (n) => [(n * 53) % 256, (n * 97) % 256, (n * 151) % 256];

// The tile under map point (mx, my) at `level`: its colour and how far the point lies from the tile's edges,
// in map units.
function tileAt(level, mx, my) {
  const g = GRID[level];
  const side = SUMMER.tileSize * 2 ** (SUMMER.maxLevel - level);
  const tx = (SUMMER.s * mx + SUMMER.ox) / side;
  const ty = (SUMMER.s * my + SUMMER.oy) / side;
  const before = Object.values(GRID)
    .slice(0, level)
    .reduce((sum, side) => sum + side * side, 0);
  const n = before + Math.floor(ty) * g + Math.floor(tx);
  const edge = Math.min(tx % 1, 1 - (tx % 1), ty % 1, 1 - (ty % 1)) * (side / SUMMER.s);
  return { colour: tileColour(n), edge };
}

// The level the tile layer draws over the coarse base at zoom z (one device pixel per CSS pixel).
const tileLevel = (z) =>
  Math.min(3, Math.max(2, Math.ceil(SUMMER.maxLevel - Math.log2(SUMMER.s / Math.max(1e-6, z)))));

async function photograph(page) {
  const png = await page.screenshot();
  const width = png.readUInt32BE(16);
  const rgb = execFileSync(
    'ffmpeg',
    [
      ...['-hide_banner', '-loglevel', 'error', '-i', 'pipe:0'],
      ...['-f', 'rawvideo', '-pix_fmt', 'rgb24', 'pipe:1'],
    ],
    { input: png, maxBuffer: 64 << 20 },
  );
  return (x, y) => {
    const at = (Math.round(y) * width + Math.round(x)) * 3;
    return [rgb[at], rgb[at + 1], rgb[at + 2]];
  };
}

const close = (colour, expected, tolerance = 14) =>
  colour.every((value, i) => Math.abs(value - expected[i]) <= tolerance);

// The camera, as the base layer's plane is placed (to the six digits the style keeps).
async function cameraOf(page) {
  const transform = await page.$eval('[data-map-plane]', (plane) => plane.style.transform);
  const [x, y, z] = transform.match(/-?\d+(?:\.\d+)?(?:e[+-]?\d+)?/g).map(Number);
  return { x, y, z };
}

// Waits until every (screen x, screen y, colour) holds in one screenshot; the failure names what was seen.
async function expectPixels(page, samples, what) {
  let seen = [];
  await eventually(
    async () => {
      const pixel = await photograph(page);
      seen = samples.map(([x, y]) => pixel(x, y));
      return samples.every(([, , colour], i) => close(seen[i], colour));
    },
    what,
    { detail: () => `wanted ${JSON.stringify(samples)}, saw ${JSON.stringify(seen)}` },
  );
}

const screenOf = (camera, mx, my) => [mx * camera.z + camera.x, my * camera.z + camera.y];

// Points of the background well inside their tile and away from the marks, at the current camera.
function backgroundSamples(camera, background, points) {
  return points.map(([sx, sy]) => {
    const mx = (sx - camera.x) / camera.z;
    const my = (sy - camera.y) / camera.z;
    return [sx, sy, background(mx, my, camera.z)];
  });
}

async function drive(page, background) {
  const desk = await page.evaluate(() => ({
    players: window.liveMapDesk.players,
    calls: window.liveMapDesk.calls,
  }));
  const position = (id) => {
    const found = desk.players.find((player) => player.Player.endsWith(':' + id));
    return [found.Location.LocationX, found.Location.LocationY];
  };

  // The fitted camera: the map square in the view's height, centred.
  const fitted = await eventually(async () => {
    const camera = await cameraOf(page);
    return Math.abs(camera.z - VIEW.height / MAP_SIZE) < 1e-6 && camera;
  }, 'the camera fits the map');
  assert.ok(Math.abs(fitted.x - (VIEW.width - VIEW.height) / 2) < 1e-6);
  const corners = [
    [241, 91],
    [806, 91],
    [241, 656],
    [806, 656],
  ];
  await expectPixels(page, backgroundSamples(fitted, background, corners), 'the map under the fitted camera');

  // Players in their team colours: a single one at its position, the group of two a little left of its count,
  // and the call in its incident's colour, above its glyph.
  const [ax, ay] = screenOf(fitted, ...position('a'));
  const [cx, cy] = position('c');
  const [dx, dy] = position('d');
  const [gx, gy] = screenOf(fitted, (cx + dx) / 2, (cy + dy) / 2);
  const [kx, ky] = screenOf(fitted, ...desk.calls[1].Position);
  await expectPixels(
    page,
    [
      [ax, ay, TEAM.police],
      [gx - 6, gy, TEAM.sheriff],
      [kx, ky - 9, BRIDGE_COLLAPSE],
    ],
    'the markers',
  );

  // A drag pans by the pointer's movement; the wheel then zooms in about the pointer onto the road network.
  await page.mouse.move(200, 200);
  await page.mouse.down();
  await page.mouse.move(500, 500, { steps: 10 });
  await page.mouse.up();
  const panned = await eventually(async () => {
    const camera = await cameraOf(page);
    return Math.abs(camera.x - fitted.x - 300) < 1e-6 && Math.abs(camera.y - fitted.y - 300) < 1e-6 && camera;
  }, 'the drag pans the map');
  await page.mouse.move(460, 310);
  for (let step = 0; step < WHEEL_STEPS; step++) await page.mouse.wheel(0, -120);
  const wantedZoom = panned.z * Math.exp(120 * 0.0016) ** WHEEL_STEPS;
  let last;
  const zoomed = await eventually(
    async () => {
      last = await cameraOf(page);
      return Math.abs(last.z / wantedZoom - 1) < 1e-5 && last;
    },
    'the wheel zooms in',
    { detail: () => `wanted zoom ${wantedZoom}, camera ${JSON.stringify(last)}` },
  );
  // The point under the pointer stayed where it was (the style keeps six digits of the camera).
  assert.ok(Math.abs((460 - panned.x) / panned.z - (460 - zoomed.x) / zoomed.z) < 0.05);
  assert.ok(Math.abs((310 - panned.y) / panned.z - (310 - zoomed.y) / zoomed.z) < 0.05);
  await expectPixels(page, backgroundSamples(zoomed, background, [[850, 600]]), 'the map after the zoom');

  // Pinning call 7 draws the responding unit's line along the roads, in the unit's colour.
  const [callX, callY] = screenOf(zoomed, ...desk.calls[0].Position);
  await page.mouse.click(callX, callY);
  const points = await eventually(async () => {
    const text = await page
      .$eval('[data-responder-line="r"]', (line) => line.getAttribute('points'))
      .catch(() => '');
    const list = text.split(' ').filter(Boolean);
    return list.length > 2 && list.map((point) => point.split(',').map(Number));
  }, 'the responder line follows the roads');
  const [rx, ry] = screenOf(zoomed, ...position('r'));
  const onScreen = points.map(([x, y]) => [x + zoomed.x, y + zoomed.y]);
  const middles = onScreen
    .slice(1)
    .map(([x, y], i) => [
      (x + onScreen[i][0]) / 2,
      (y + onScreen[i][1]) / 2,
      Math.hypot(x - onScreen[i][0], y - onScreen[i][1]),
    ])
    .filter(
      ([x, y, length]) =>
        length > 12 && Math.hypot(x - rx, y - ry) > 20 && Math.hypot(x - callX, y - callY) > 24,
    );
  assert.ok(middles.length > 0, JSON.stringify(onScreen));
  await expectPixels(
    page,
    [[rx, ry, TEAM.sheriff], ...middles.slice(0, 2).map(([x, y]) => [x, y, TEAM.sheriff])],
    'the responding unit and its line',
  );
}

// A picture background is one colour everywhere; tiles answer the colour of the level the layer picks.
function tilesBackground(mx, my, z) {
  const level = tileLevel(z);
  const { colour, edge } = tileAt(level, mx, my);
  assert.ok(edge * z > 4, `sample ${mx},${my} lies ${edge * z} px from its tile's edge`);
  return colour;
}

let desk;
let service;
before(async () => {
  desk = await buildTestBundle(path.join(here, 'liveMapDesk/desk.tsx'), 'liveMapDesk');
  service = await startSuiteService();
});
after(() => service?.stop());

async function mountSignedIn(page) {
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  await page.evaluate((token) => localStorage.setItem('tolvo.session-token', token), token);
  await page.evaluate(desk);
}

describe('in the desktop window', () => {
  let display;
  let app;
  before(async () => (display = await startDisplay()));
  after(async () => {
    await app?.stop();
    await display?.stop();
  });

  test('draws the tiles of the level it needs, the markers and the responder line', async () => {
    service.control.makeTileSet('summer', META);
    app = await startCorvaneAgainst(service, display.display);
    const page = await app.pageOf('main');
    await mountSignedIn(page);
    await page.evaluate(() => window.liveMapDesk.downloadTiles('summer', 3));
    await page.evaluate(() => window.liveMapDesk.mount());
    await drive(page, tilesBackground);
  });
});

describe("in Debian's Chromium", () => {
  let browser;
  before(async () => (browser = await startBrowser({ service })));
  after(() => browser?.stop());

  test('draws the map picture, the markers and the responder line', async () => {
    const page = await browser.context.newPage();
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.goto(browser.origin + '/index.html');
    await mountSignedIn(page);
    await page.evaluate(() => window.liveMapDesk.mount());
    await drive(page, () => PICTURE);
    assert.deepEqual(browser.errorsOf(page), []);
    await page.close();
  });
});
