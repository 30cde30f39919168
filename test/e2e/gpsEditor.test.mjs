// The road editor in the desktop window against the fake service: a road drawn with real pointer clicks on a
// canvas shown at a CSS scale other than 1 lands where it was clicked, and its save reaches the service; a save
// after another one moved the version on shows the conflict bar, whose reload brings the newer network without
// the drawn road; and a helper's unsent road comes back after the program restarts.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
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
});
after(async () => {
  await running.app?.stop();
  await running.display?.stop();
  await running.service?.stop();
});

const DRAFT = 'gps-helper-draft.json';

// Starts the program (with `prepare` filling its config home first), signs `member` in and opens the settings
// page that holds `setting` at its top; answers the main page once the editor knows the network's version.
async function openEditor(member, setting, prepare) {
  running.app = await startCorvaneAgainst(running.service, running.display.display, {}, prepare);
  const { page: main } = await openSignedIn(running, desktopPlace(running), member);
  await openSettings(main, { setting });
  await main.waitForSelector('[data-view="gps-editor"] canvas');
  // The jump to the setting scrolls to its section below the editor; the page's own tab shows it from the top.
  await main.locator('[role="tab"][aria-controls="settings-page-body"][aria-selected="true"]').click();
  await eventually(async () => (await nodeCount(main)) > 0, 'the network in the editor');
  return main;
}

const nodeCount = async (page) =>
  Number((await page.locator('[data-view="gps-status"]').innerText()).match(/(\d+) points/)?.[1] ?? 0);

// Shows the editor's frame at 80 %, as a page zoomed out would.
const scaleFrame = (page) =>
  page.locator('[data-view="gps-editor-frame"]').evaluate((frame) => {
    frame.style.transform = 'scale(0.8)';
    frame.style.transformOrigin = '0 0';
  });

// Client points inside the editor's canvas as it lies now, at fractions of its box, once it is in view.
async function canvasPoints(page, fractions) {
  const canvas = page.locator('[data-view="gps-editor"] canvas');
  await canvas.scrollIntoViewIfNeeded();
  const box = await canvas.boundingBox();
  return fractions.map(([fx, fy]) => ({
    x: Math.round(box.x + box.width * fx),
    y: Math.round(box.y + box.height * fy),
  }));
}

const firstRoad = [
  [0.3, 0.35],
  [0.55, 0.35],
  [0.55, 0.65],
];

// Draws a road through `points`, or through the points `fractions` of the canvas give once the road tool is
// chosen (choosing it can scroll the page).
async function drawRoad(page, points, fractions) {
  await page.locator('[data-tool="road"]').click();
  for (const point of points ?? (await canvasPoints(page, fractions)))
    await page.mouse.click(point.x, point.y);
  await page.keyboard.press('Escape');
}

const pixel = ({ width, rgba }, { x, y }) => [...rgba.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)];
const midpoint = (a, b) => ({ x: Math.round((a.x + b.x) / 2), y: Math.round((a.y + b.y) / 2) });

test('a road drawn on a scaled canvas lands where clicked, saves, and a stale save is reloaded', async () => {
  const { control } = running.service;
  // Two points at the map's far corners and no road: every click in the middle lands on empty ground.
  control.setRoadNetwork({
    v: 1,
    nodes: [
      { id: 0, x: 100, y: 100 },
      { id: 1, x: 3900, y: 3900 },
    ],
    edges: [],
  });
  const main = await openEditor({ id: 'u1', name: 'Ana', bypass: true }, 'gps.helpers');
  const before = await nodeCount(main);
  await scaleFrame(main);
  const points = await canvasPoints(main, firstRoad);
  const [first, second, third] = points;
  const apart = { x: first.x, y: third.y };
  const blank = decodePng(await main.screenshot());
  await drawRoad(main, points);
  await eventually(async () => (await nodeCount(main)) === before + 3, 'three new points');
  const drawn = decodePng(await main.screenshot());
  // The road is drawn between the clicked points, and nowhere near the corner they leave out.
  for (const along of [midpoint(first, second), midpoint(second, third)])
    assert.notDeepEqual(pixel(drawn, along), pixel(blank, along), `the road at ${JSON.stringify(along)}`);
  assert.deepEqual(pixel(drawn, apart), pixel(blank, apart));

  await main.getByRole('button', { name: 'Save', exact: true }).click();
  await eventually(() => control.roadNetwork().version === 3, 'the save at the service');
  assert.equal(control.roadNetwork().network.nodes.length, before + 3);

  // A road drawn and not yet saved; the save's messages change the page's layout: the canvas is measured again.
  await drawRoad(main, null, [
    [0.15, 0.5],
    [0.3, 0.55],
  ]);
  // Meanwhile another owner saves a network of two points. The editor keeps its unsaved road on the network it
  // was drawn on (an editor with nothing unsaved would take the newer one at its notice), so its save is stale.
  const newer = {
    v: 1,
    nodes: [
      { id: 0, x: 10, y: 10 },
      { id: 1, x: 90, y: 10 },
    ],
    edges: [{ id: 0, a: 0, b: 1 }],
  };
  control.setRoadNetwork(newer);
  await main.getByRole('button', { name: 'Save', exact: true }).click();
  await main.locator('[data-bar="conflict"]').waitFor();
  await main.locator('[data-bar="conflict"]').getByRole('button', { name: 'Reload' }).click();
  await eventually(
    async () => (await nodeCount(main)) <= newer.nodes.length,
    'the newer network in the editor, without the drawn roads',
  );
  assert.match(await main.locator('[data-status]').innerText(), /Version 4/);
  assert.equal(await main.locator('[data-bar="conflict"]').count(), 0);
  assert.equal(control.roadNetwork().version, 4);
  await running.app.stop();
  running.app = null;
});

test("a helper's unsent road comes back after the program restarts", async () => {
  const helper = { id: 'u2', name: 'Bo', gpsHelper: true };
  let main = await openEditor(helper, 'gpsHelper.proposals');
  const before = await nodeCount(main);
  await scaleFrame(main);
  await drawRoad(main, await canvasPoints(main, firstRoad));
  const { configHome } = running.app;
  // The draft is written again with each change: the one to keep holds the whole drawn road.
  const addedPoints = (file) =>
    (JSON.parse(readFileSync(file, 'utf8')).changes?.nodes ?? []).filter((change) => change.before === null)
      .length;
  const draftPath = await eventually(() => {
    const file = findFile(configHome, DRAFT);
    return file && addedPoints(file) === 3 ? file : null;
  }, 'the draft of the drawn road written');
  const draft = readFileSync(draftPath);
  await running.app.stop();

  const relative = path.relative(configHome, draftPath);
  main = await openEditor(helper, 'gpsHelper.proposals', (home) => {
    mkdirSync(path.dirname(path.join(home, relative)), { recursive: true });
    writeFileSync(path.join(home, relative), draft);
  });
  await eventually(async () => (await nodeCount(main)) === before + 3, 'the restored road', {
    within: 60_000,
  });
  await running.app.stop();
  running.app = null;
});

function findFile(folder, name) {
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const full = path.join(folder, entry.name);
    if (entry.isFile() && entry.name === name) return full;
    if (entry.isDirectory()) {
      const found = findFile(full, name);
      if (found) return found;
    }
  }
  return null;
}
