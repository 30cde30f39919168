// Measures the structure simulator's tree drag in Debian's Chromium, headless: the time spent in the pointer
// move handler while a row is dragged over a tree of 400 rows, one move per animation frame, sweeping up and
// down the visible list (away from its edges, where it would scroll), as p50 and p95. Two drags: a channel,
// and the category that holds almost every row. Uses the styles of the web build (`cd web && npm run build`).
// Run: node test/bench/structure_simulator.mjs [moves]
import { buildSimulatorDesk } from '../e2e/simulatorDesk/build.mjs';
import { openBenchPage } from './benchPage.mjs';

const moves = Number(process.argv[2] ?? 400);
// The desk's fixed rows (9) and an archive category of 391 channels make 400 rows.
const bundle = 'window.simulatorDeskArchive = 391;\n' + (await buildSimulatorDesk());

const { page, version, close } = await openBenchPage(bundle);
try {
  const measure = (rowKey) =>
    page.evaluate(
      async ([rowKey, moves]) => {
        const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
        const list = document.querySelector('[role="listbox"]');
        const row = list.querySelector(`[data-row-key="${rowKey}"]`);
        row.scrollIntoView({ block: 'center' });
        await frame();
        const box = list.getBoundingClientRect();
        const start = row.getBoundingClientRect();
        const x = start.left + 40;
        const pointer = (type, y) =>
          new PointerEvent(type, { bubbles: true, button: 0, clientX: x, clientY: y });
        row.dispatchEvent(pointer('pointerdown', start.top + 5));
        window.dispatchEvent(pointer('pointermove', start.top + 12));
        await frame();
        const top = box.top + 40;
        const span = box.height - 80;
        const times = [];
        for (let n = 0; n < moves; n++) {
          const phase = (n * 7) % (2 * span);
          const y = top + (phase < span ? phase : 2 * span - phase);
          const event = pointer('pointermove', y);
          const began = performance.now();
          window.dispatchEvent(event);
          times.push(performance.now() - began);
          await frame();
        }
        window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
        window.dispatchEvent(pointer('pointerup', top));
        times.sort((a, b) => a - b);
        const at = (share) => times[Math.min(times.length - 1, Math.floor(share * times.length))];
        return {
          p50: at(0.5),
          p95: at(0.95),
          max: times.at(-1),
          rows: list.querySelectorAll('[data-row-key]').length,
        };
      },
      [rowKey, moves],
    );
  console.log(`Chromium ${version}, ${moves} pointer moves per drag`);
  for (const [what, key] of [
    ['a channel', 'ch:lobby'],
    ['the large category', 'cat:archive'],
  ]) {
    const result = await measure(key);
    const ms = (value) => value.toFixed(3) + ' ms';
    console.log(
      `${what.padEnd(18)} over ${result.rows} rows: move handler p50 ${ms(result.p50)} p95 ${ms(result.p95)} max ${ms(result.max)} (goal p95 < 4 ms)`,
    );
  }
} finally {
  await close();
}
