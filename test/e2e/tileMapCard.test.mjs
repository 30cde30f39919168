// The high-resolution map card of the appearance page in the desktop window, against the fake tiles host:
// Download shows its progress, Stop leaves Resume with the bar, Resume fetches only the tiles not yet on disk,
// the package ends Downloaded with its map shown, and Delete frees the map's folder.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  appConfigFolder,
  call,
  desktopPlace,
  eventually,
  openSettings,
  openSignedIn,
  startCorvaneAgainst,
  startDisplay,
  startSuiteService,
} from './harness.mjs';

// Fall 2026 to level 6, two by two tiles from level 1 on, one of them missing at level 6: 24 tiles.
const LEVELS = [0, 1, 2, 3, 4, 5, 6];
const META = {
  grid: Object.fromEntries(LEVELS.map((z) => [z, z === 0 ? 1 : 2])),
  present: Object.fromEntries(LEVELS.map((z) => [z, z === 0 ? '1' : z === 6 ? '1101' : '1111'])),
};
const TILE_COUNT = 24;
// Six tiles are fetched at a time, so a download of the set takes four slowed answers.
const SLOW_MS = 500;

const running = {};
before(async () => {
  running.service = await startSuiteService();
  running.display = await startDisplay();
  running.app = await startCorvaneAgainst(running.service, running.display.display);
});
after(async () => {
  await running.app?.stop();
  await running.display?.stop();
  await running.service?.stop();
});

const tileRequests = () =>
  Object.entries(running.service.control.tileRequests()).filter(([requested]) => requested.endsWith('.webp'));
async function tilesOnDisk(page) {
  const names = [];
  for (const z of LEVELS) {
    const { value } = await call(page, 'map_tiles_level', { map: 'fall2026', z });
    names.push(...value.map((name) => `/map-tiles/fall2026/z${z}/${name}.webp`));
  }
  return names;
}

test('downloads, stops, resumes, shows and deletes Fall 2026 from the card', async () => {
  running.service.control.makeTileSet('fall2026', META);
  const { page } = await openSignedIn(running, desktopPlace(running), { id: 'u1', name: 'Ana' });
  await openSettings(page, { setting: 'appearance.tileMap' });
  const card = page.locator('[data-setting-id="appearance.tileMap"]');
  const normal = card.locator('[data-tile-package="fallNormal"]');
  const button = (key) => card.locator(`[data-tile-package="${key}"] button`);
  const chip = (name) => card.getByRole('radio', { name });
  await normal.waitFor();
  assert.equal(await chip('Fall 2026').isDisabled(), true);

  running.service.control.slowTiles(SLOW_MS);
  await button('fallNormal').click();
  await normal.getByText(/^\d+ of 24 sections · \d+\.\d MB$/).waitFor();
  assert.equal(await button('fallNormal').textContent(), 'Stop');
  assert.deepEqual([await button('summer').isDisabled(), await button('fallMax').isDisabled()], [true, true]);
  await eventually(async () => (await tilesOnDisk(page)).length >= 6, 'the first tiles on disk');
  await button('fallNormal').click();
  await eventually(async () => (await button('fallNormal').textContent()) === 'Resume', 'Resume after Stop');
  assert.ok(Number(await normal.getByRole('progressbar').getAttribute('aria-valuenow')) < 100);
  assert.equal(await button('fallMax').isDisabled(), false);

  const kept = new Set(await tilesOnDisk(page));
  running.service.control.clearTileRequests();
  running.service.control.slowTiles(0);
  await button('fallNormal').click();
  await normal.getByText('Downloaded').waitFor();
  assert.equal(await normal.getByRole('progressbar').count(), 0);
  const fetched = tileRequests();
  assert.equal(fetched.length, TILE_COUNT - kept.size);
  assert.ok(
    fetched.every(([tile, count]) => !kept.has(tile) && count === 1),
    JSON.stringify(fetched),
  );

  await eventually(
    async () => (await chip('Fall 2026').getAttribute('aria-checked')) === 'true',
    'Fall 2026 shown',
  );
  await chip('Standard image').click();
  await chip('Fall 2026').click();
  assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('tolvo-map-tiles'))), {
    map: 'fall2026',
    maxLevel: 6,
  });

  const folder = path.join(appConfigFolder(running.app.configHome), 'map-tiles', 'fall2026');
  assert.equal(existsSync(folder), true);
  await card.getByRole('button', { name: /^Delete Fall 2026 \(\d+\.\d MB\)$/ }).click();
  await page
    .getByRole('dialog', { name: 'Delete the Fall 2026 map?' })
    .getByRole('button', { name: 'Delete' })
    .click();
  await eventually(
    async () => (await chip('Standard image').getAttribute('aria-checked')) === 'true',
    'the image shown',
  );
  assert.equal(existsSync(folder), false);
  assert.equal(await card.getByRole('button', { name: /^Delete Fall 2026/ }).count(), 0);
  assert.equal(await chip('Fall 2026').isDisabled(), true);
});
