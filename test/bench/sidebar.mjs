// Measures the channel sidebar in Debian's Chromium, headless: its first render with 500 channels in 60
// categories and 300 members, a presence update and collapsing a category, each beside a plain list of 500
// rows in the same page, as p50 and p95 in one run ("renderScript" is the first render's script alone, before
// style and layout). Uses the styles of the web build (`cd web && npm run build`).
// Run: node test/bench/sidebar.mjs [rounds]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildTestBundle } from '../e2e/testBundle.mjs';
import { openBenchPage } from './benchPage.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const rounds = Number(process.argv[2] ?? 20);
const fakeStores = path.join(here, 'sidebar/fakeStores.ts');

// The sidebar reads its four stores through these modules; the benchmark's own stand in for them.
const alias = ['VoiceProvider', 'ChatProvider', 'RoleProvider', 'ChannelProvider'].map((module) => ({
  find: new RegExp(`^(.*/)?${module}$`),
  replacement: fakeStores,
}));
const bundle = await buildTestBundle(path.join(here, 'sidebar/bench.tsx'), 'sidebarBench', { alias });

const { page, version, close } = await openBenchPage(bundle);
try {
  const { sidebar, plain } = await page.evaluate((count) => window.sidebarBench.run(count), rounds);
  const ms = (value) => value.toFixed(2).padStart(7) + ' ms';
  console.log(`Chromium ${version}, 500 channels in 60 categories, 300 members, ${rounds} rounds`);
  for (const step of ['render', 'renderScript', 'presence', 'collapse']) {
    const ours = sidebar[step];
    const theirs = plain[step];
    console.log(
      `${step.padEnd(12)} sidebar p50 ${ms(ours.p50)} p95 ${ms(ours.p95)} | plain list p50 ${ms(theirs.p50)} ` +
        `p95 ${ms(theirs.p95)} | ratio at p50 ${(ours.p50 / theirs.p50).toFixed(2)}×, at p95 ${(ours.p95 / theirs.p95).toFixed(2)}× (${ours.count})`,
    );
  }
} finally {
  await close();
}
