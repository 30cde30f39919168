// Measures the channel tree in Debian's Chromium, headless: the flattening of 500 channels in 60 categories
// after one change, and one keystroke in the channel picker's search beside a plain list of 500 rows filtered
// by the same text, as p50 and p95 in one run. Uses the styles of the web build (run after scripts/build, or
// `cd web && npm run build`).
// Run: node test/bench/channel_tree.mjs [rounds]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildTestBundle } from '../e2e/testBundle.mjs';
import { openBenchPage } from './benchPage.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const rounds = Number(process.argv[2] ?? 20);

const bundle = await buildTestBundle(path.join(here, 'channelTree/bench.tsx'), 'channelBench');

const { page, version, close } = await openBenchPage(bundle);
try {
  const flattening = await page.evaluate((count) => window.channelBench.flattening(count), rounds * 100);
  const search = await page.evaluate((count) => window.channelBench.search(count), rounds);

  const ms = (value) => value.toFixed(2).padStart(7) + ' ms';
  const line = (name, { p50, p95, count }) =>
    console.log(`${name.padEnd(34)} p50 ${ms(p50)}  p95 ${ms(p95)}  (${count})`);
  console.log(`Chromium ${version}, 500 channels in 60 categories`);
  line('flattening after one change', flattening);
  line('picker keystroke, script', search.picker.script);
  line('plain list keystroke, script', search.plainList.script);
  line('picker keystroke, work', search.picker.work);
  line('plain list keystroke, work', search.plainList.work);
  line('picker keystroke, to next paint', search.picker.painted);
  line('plain list keystroke, to next paint', search.plainList.painted);
  console.log(
    `picker / plain list at p95: work ${(search.picker.work.p95 / search.plainList.work.p95).toFixed(2)}×, ` +
      `to next paint ${(search.picker.painted.p95 / search.plainList.painted.p95).toFixed(2)}× ` +
      `(picker rows: ${search.pickerRows})`,
  );
} finally {
  await close();
}
