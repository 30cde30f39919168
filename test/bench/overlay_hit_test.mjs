// From the pointer entering a hit rectangle of the overlay's HUD to the HUD taking clicks there, read back
// from the X server as the window's input region: 200 entries, each from outside once the region is empty
// again, at a random point of the hit test's 33 ms period. A wait of up to one period is the design's own
// share. Beside it, in the same run, the reference: a window command that the Qt main loop answers, timed from
// the main page, once after each entry (what a switch that waited for the main loop would add to the wait).
// The pass comes as soon as the pointer moves, with the period as its floor; measured as the machine is, then
// with a busy loop on every core (a game keeps a member's cores busy), each line naming its load average.
// Run after a release build: node test/bench/overlay_hit_test.mjs
import { spawn } from 'node:child_process';
import os from 'node:os';
import { startOverlayDesk } from '../e2e/overlayDesk.mjs';

const entries = 200;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const budgetMs = 50;
const button = { x: 300, y: 250, w: 120, h: 80 };

function percentiles(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
  return { p50_ms: +at(0.5).toFixed(2), p99_ms: +at(0.99).toFixed(2), max_ms: +sorted.at(-1).toFixed(2) };
}

async function measure(desk, machine) {
  const waits = [];
  const hops = [];
  for (let i = 0; i < entries; i++) {
    // Different points of the rectangle, so that no entry repeats the one before.
    const [x, y] = [button.x + 10 + (i % 100), button.y + 10 + (i % 60)];
    await desk.move(250, 200);
    await desk.waitFor(x, y, 'through');
    // The wait above ends just after a pass; a random pause spreads the entries over the period.
    await sleep(Math.random() * 40);
    waits.push(await desk.moveAndWait(x, y, 'taking'));
    hops.push(
      await desk.main.evaluate(async () => {
        const start = performance.now();
        await window.__NIMBRA_INTERNALS__.invoke('plugin:window|is_visible', { label: 'overlay-hud' });
        return performance.now() - start;
      }),
    );
  }
  const figures = percentiles(waits);
  console.log(
    JSON.stringify({
      machine,
      load: +os.loadavg()[0].toFixed(1),
      entries,
      ...figures,
      within_budget: figures.p99_ms < budgetMs,
      budget_ms: budgetMs,
      reference_main_loop_command: percentiles(hops),
    }),
  );
}

const desk = await startOverlayDesk();
const busy = [];
try {
  const set = await desk.setRegions([button]);
  if (set.error) throw new Error(set.error);
  await measure(desk, 'as it is');
  for (let i = 0; i < os.availableParallelism(); i++) {
    busy.push(spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
  }
  await measure(desk, `a busy loop on each of ${os.availableParallelism()} cores`);
} finally {
  for (const loop of busy) loop.kill('SIGKILL');
  await desk.stop();
}
