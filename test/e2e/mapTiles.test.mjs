// Map tiles downloaded in the desktop window from the fake tiles host: the files on disk are the served
// ones, a tile loads by its converted address, a stopped or killed download resumes with only the missing
// tiles, and a delete during a download leaves no map folder behind.
import assert from 'node:assert/strict';
import { cpSync, existsSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { after, before, beforeEach, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { call, eventually, startCorvaneAgainst, startDisplay, startSuiteService } from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const IDENTIFIER = 'com.velqur5a.nimbra-app';
// Summer to level 2, every tile present: 1 + 4 + 16 tiles.
const META = { grid: { 0: 1, 1: 2, 2: 4 }, present: { 0: '1', 1: '1111', 2: '1'.repeat(16) } };
const TILES = Object.entries(META.present).flatMap(([z, present]) =>
  [...present].map((_, i) => ({ z: Number(z), x: i % META.grid[z], y: Math.floor(i / META.grid[z]) })),
);
const tilePath = ({ z, x, y }) => `/map-tiles/summer/z${z}/${x}_${y}.webp`;
// Slowed tile answers: six at a time, a download of the set takes four of these, and a test that stops it
// after the first wave has a whole answer's time to spare.
const SLOW_MS = 500;

let service;
let display;
let desk;
let app;
let page;

async function openApp(prepare) {
  app = await startCorvaneAgainst(service, display.display, {}, prepare);
  page = await app.pageOf('main');
  await page.evaluate(desk);
}

before(async () => {
  desk = await buildTestBundle(path.join(here, 'tilesDesk/desk.ts'), 'tilesDesk');
  service = await startSuiteService();
  display = await startDisplay();
  await openApp();
});
after(async () => {
  await app?.stop();
  await display?.stop();
  await service?.stop();
});
beforeEach(async () => {
  await page.evaluate(() => window.tileDesk.remove('summer'));
  service.control.reset();
  service.control.makeTileSet('summer', META);
});

const mapFolder = () => path.join(app.configHome, IDENTIFIER, 'map-tiles', 'summer');
const fileOf = ({ z, x, y }) => path.join(mapFolder(), `z${z}`, `${x}_${y}.webp`);
const served = ({ z, x, y }) => service.control.tileBytes('summer', z, x, y);
const progress = () => page.evaluate(() => window.tileDesk.progress());
const tileRequests = () =>
  Object.entries(service.control.tileRequests()).filter(([requested]) => requested.endsWith('.webp'));
// The tiles the host lists, as the resume reads them.
async function listed() {
  const names = [];
  for (const z of [0, 1, 2]) {
    const { value } = await call(page, 'map_tiles_level', { map: 'summer', z });
    names.push(...value.map((name) => ({ z, x: Number(name.split('_')[0]), y: Number(name.split('_')[1]) })));
  }
  return names;
}

test('a download writes the served tiles, done.json and the selection, and a tile loads from disk', async () => {
  await page.evaluate(() => window.tileDesk.download('summer', 2));
  for (const tile of TILES) assert.deepEqual(readFileSync(fileOf(tile)), served(tile), tilePath(tile));
  const done = JSON.parse(readFileSync(path.join(mapFolder(), 'done.json'), 'utf8'));
  assert.equal(done.maxLevel, 2);
  assert.equal(typeof done.at, 'number');
  assert.deepEqual(JSON.parse(readFileSync(path.join(mapFolder(), 'meta.json'), 'utf8')), META);
  assert.deepEqual(await page.evaluate(() => window.tileDesk.selection()), { map: 'summer', maxLevel: 2 });
  assert.deepEqual(await progress(), {
    map: 'summer',
    maxLevel: 2,
    total: 21,
    done: 21,
    failed: 0,
    bytes: TILES.reduce((sum, tile) => sum + served(tile).length, 0),
    running: false,
  });
  assert.equal(await page.evaluate(() => window.tileDesk.maxLevel()), 2);
  const size = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const image = new Image();
        image.onload = () => resolve(`${image.naturalWidth}x${image.naturalHeight}`);
        image.onerror = () => resolve('not loaded');
        image.src = window.tileDesk.tileUrl(2, 3, 1);
      }),
  );
  assert.equal(size, '32x32');
});

test('a stopped download, started again, requests only the tiles it is missing', async () => {
  service.control.slowTiles(SLOW_MS);
  await page.evaluate(() => window.tileDesk.start('summer', 2));
  await eventually(async () => (await progress())?.done >= 8, 'some tiles downloaded');
  await page.evaluate(() => window.tileDesk.cancel());
  await eventually(async () => (await progress())?.running === false, 'the download to stop');
  const stopped = await progress();
  assert.equal(stopped.error, undefined);
  assert.ok(stopped.done < stopped.total, `stopped at ${stopped.done} of ${stopped.total}`);
  const kept = new Set((await listed()).map(tilePath));

  service.control.clearTileRequests();
  service.control.slowTiles(0);
  await page.evaluate(() => window.tileDesk.download('summer', 2));
  const missing = TILES.map(tilePath).filter((tile) => !kept.has(tile));
  assert.deepEqual(
    tileRequests().sort(),
    missing.map((tile) => [tile, 1]).sort(),
  );
  for (const tile of TILES) assert.deepEqual(readFileSync(fileOf(tile)), served(tile), tilePath(tile));
});

test('a download killed with the program resumes at the next start, and every listed tile is whole', async () => {
  service.control.slowTiles(SLOW_MS);
  await page.evaluate(() => window.tileDesk.start('summer', 2));
  await eventually(async () => (await progress())?.done >= 6, 'some tiles downloaded');
  await app.crash();
  const before = app.configHome;
  // The next start finds the folder as the killed program left it.
  await openApp((home) => cpSync(path.join(before, IDENTIFIER), path.join(home, IDENTIFIER), { recursive: true }));
  rmSync(before, { recursive: true, force: true });
  assert.equal(JSON.parse(readFileSync(path.join(mapFolder(), 'done.json'), 'utf8')).maxLevel, -1);
  const kept = await listed();
  for (const tile of kept) assert.deepEqual(readFileSync(fileOf(tile)), served(tile), tilePath(tile));

  service.control.clearTileRequests();
  service.control.slowTiles(0);
  await page.evaluate(() => window.tileDesk.download('summer', 2));
  assert.equal(tileRequests().length, TILES.length - kept.length);
  assert.equal((await listed()).length, TILES.length);
  for (const tile of TILES) assert.deepEqual(readFileSync(fileOf(tile)), served(tile), tilePath(tile));
});

test('a delete during a download leaves no map folder, then or a second later', async () => {
  service.control.slowTiles(SLOW_MS);
  await page.evaluate(() => window.tileDesk.start('summer', 2));
  await eventually(async () => (await progress())?.done >= 3, 'some tiles downloaded');
  await page.evaluate(() => window.tileDesk.remove('summer'));
  assert.equal(existsSync(mapFolder()), false);
  assert.equal(await progress(), null);
  // Any write still on its way would land within this second.
  await sleep(1000);
  assert.equal(existsSync(mapFolder()), false);
});
