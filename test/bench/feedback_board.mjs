// Measures the feedback board in Debian's Chromium, headless: with 1,000 reports on the board, one keystroke in
// its search field to the next painted frame (and to the end of its script and of its work), as p50, p95 and p99
// in one run. The goal is a p95 under 16 ms to the next paint. Uses the styles of the web build (run after
// scripts/build, or `cd web && npm run build`).
// Run: node test/bench/feedback_board.mjs [rounds]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildTestBundle } from '../e2e/testBundle.mjs';
import { openBenchPage } from './benchPage.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const rounds = Number(process.argv[2] ?? 5);

const bundle = await buildTestBundle(path.join(here, 'feedbackBoard/bench.tsx'), 'boardBench');

const { page, version, close } = await openBenchPage(bundle);
try {
  const search = await page.evaluate((count) => window.boardBench.search(count), rounds);
  const ms = (value) => value.toFixed(2).padStart(7) + ' ms';
  const line = (name, { p50, p95, p99, count }) =>
    console.log(`${name.padEnd(30)} p50 ${ms(p50)}  p95 ${ms(p95)}  p99 ${ms(p99)}  (${count})`);
  console.log(`Chromium ${version}, 1000 reports, ${search.cards} cards on the active board at first`);
  line('search keystroke, script', search.script);
  line('search keystroke, work', search.work);
  line('search keystroke, to next paint', search.painted);
  console.log(`goal: p95 to next paint under 16 ms: ${search.painted.p95 < 16 ? 'met' : 'missed'}`);
} finally {
  await close();
}
