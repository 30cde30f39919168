// Measures the live map in the desktop window under Xvfb: frame intervals (requestAnimationFrame in the page)
// over a scripted 3 s drag and a wheel zoom with 500 players, against the same gestures over the bare map
// without players, in the same run and over the same 2,000 tiles on disk. Then, on the realtime store's own
// map feed at a frame a second: the frame intervals of a 10 s drag while 500 players have just vanished (their
// lost-signal marks counting down) against the bare map; and what a good and a broken feed frame cost the page.
// Needs the release build.
// Run: node test/bench/live_map.mjs [rounds]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startService } from '../service/service.mjs';
import { eventually, startCorvaneAgainst, startDisplay } from '../e2e/harness.mjs';
import { buildTestBundle } from '../e2e/testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const rounds = Number(process.argv[2] ?? 2);
const PLAYERS = 500;
// The fall map to level 6: levels 0 to 5 complete (1,210 tiles) and the first 790 tiles of level 6.
const GRID = { 0: 1, 1: 2, 2: 4, 3: 8, 4: 15, 5: 30, 6: 60 };
const present = Object.fromEntries(Object.entries(GRID).map(([z, g]) => [z, '1'.repeat(g * g)]));
present[6] = '1'.repeat(790) + '0'.repeat(3600 - 790);

const bundle = await buildTestBundle(path.join(here, 'liveMap/bench.tsx'), 'liveMapBench');
const service = await startService();
const display = await startDisplay();
const timer = setTimeout(() => {
  console.error('the benchmark did not finish within 10 minutes');
  process.exit(1);
}, 600_000);
let app;
try {
  const tiles = service.control.makeTileSet('fall2026', {
    grid: GRID,
    present,
  });
  app = await startCorvaneAgainst(service, display.display);
  const page = await app.pageOf('main');
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  await page.evaluate((token) => localStorage.setItem('tolvo.session-token', token), token);
  await page.evaluate(bundle);
  await page.evaluate(() => window.liveMapBench.downloadTiles('fall2026', 6));
  await eventually(() => page.evaluate(() => window.liveMapBench.tilesReady()), 'the tiled map');

  // A drag that circles for `seconds` through the window's real input; answers the frame intervals meanwhile.
  const drag = async (seconds) => {
    await page.mouse.move(500, 350);
    await page.evaluate(() => window.liveMapBench.record());
    await page.mouse.down();
    const started = Date.now();
    for (let t = 0; t < seconds; t = (Date.now() - started) / 1000) {
      await page.mouse.move(500 + Math.cos(t * 2) * 200, 350 + Math.sin(t * 2) * 150);
    }
    await page.mouse.up();
    return page.evaluate(() => window.liveMapBench.stop());
  };

  const measure = async (count) => {
    await page.evaluate((count) => window.liveMapBench.mount(count), count);
    await eventually(() => page.evaluate(() => window.liveMapBench.tilesShown() > 0), 'tiles shown');
    const pan = await drag(3);
    await page.evaluate(() => window.liveMapBench.record());
    for (let step = 0; step < 60; step++) await page.mouse.wheel(0, step < 30 ? -60 : 60);
    const zoom = await page.evaluate(() => window.liveMapBench.stop());
    return { pan, zoom };
  };
  // Then 30 wheel steps in and 30 out.
  const results = { bare: [], players: [] };
  for (let round = 0; round < rounds; round++) {
    results.bare.push(await measure(0));
    results.players.push(await measure(PLAYERS));
  }

  // On the feed: the bare map, and 500 players gone 1.5 s before the drag starts.
  const feedDrag = async (players, vanishing) => {
    await page.evaluate(
      ([players, vanishing]) => window.liveMapBench.feedEverySecond(players, vanishing),
      [players, vanishing],
    );
    await eventually(() => page.evaluate(() => window.liveMapBench.tilesShown() > 0), 'tiles shown');
    await new Promise((resolve) => setTimeout(resolve, 1500));
    return drag(10);
  };
  const vanish = { bare: [], vanished: [] };
  const costs = [];
  for (let round = 0; round < rounds; round++) {
    vanish.bare.push(await feedDrag(0, false));
    vanish.vanished.push(await feedDrag(PLAYERS, true));
    costs.push(await page.evaluate(() => window.liveMapBench.frameCosts(600, true)));
  }
  await page.evaluate(() => window.liveMapBench.unmount());
  const worst = (list, phase) => Math.max(...list.map((result) => result[phase].p95));
  const ms = (value) => value.toFixed(1).padStart(6) + ' ms';
  console.log(`desktop window under Xvfb, 1000 × 700 map view, ${tiles} tiles on disk, ${rounds} rounds`);
  for (const [name, list] of Object.entries(results)) {
    for (const result of list) {
      for (const phase of ['pan', 'zoom']) {
        const { p50, p95, count } = result[phase];
        console.log(`${name.padEnd(8)} ${phase.padEnd(5)} p50 ${ms(p50)}  p95 ${ms(p95)}  (${count} frames)`);
      }
    }
  }
  for (const phase of ['pan', 'zoom']) {
    const players = worst(results.players, phase);
    const bare = worst(results.bare, phase);
    console.log(
      `${phase} worst p95: ${PLAYERS} players ${ms(players)}, bare ${ms(bare)}, ratio ${(players / bare).toFixed(2)}×`,
    );
  }
  for (const [name, list] of Object.entries(vanish)) {
    for (const { p50, p95, count } of list) {
      console.log(`feed ${name.padEnd(8)} drag p50 ${ms(p50)}  p95 ${ms(p95)}  (${count} frames)`);
    }
  }
  const vanished = worst(
    vanish.vanished.map((pan) => ({ pan })),
    'pan',
  );
  const feedBare = worst(
    vanish.bare.map((pan) => ({ pan })),
    'pan',
  );
  console.log(
    `feed drag worst p95: ${PLAYERS} vanished ${ms(vanished)}, bare ${ms(feedBare)}, ratio ${(vanished / feedBare).toFixed(2)}×`,
  );
  for (const { good, broken } of costs) {
    console.log(
      `feed frame cost, 500 players: good p50 ${ms(good.p50)} p95 ${ms(good.p95)}; ` +
        `broken p50 ${ms(broken.p50)} p95 ${ms(broken.p95)}; p50 ratio ${(broken.p50 / good.p50).toFixed(2)}×`,
    );
  }
} finally {
  clearTimeout(timer);
  await app?.stop();
  display.stop();
  await service.stop();
}
