// Measures the channel tree in Debian's Chromium, headless: the flattening of 500 channels in 60 categories
// after one change, and one keystroke in the channel picker's search beside a plain list of 500 rows filtered
// by the same text, as p50 and p95 in one run. Uses the styles of the web build (run after scripts/build, or
// `cd web && npm run build`).
// Run: node test/bench/channel_tree.mjs [rounds]
import { readdirSync, readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { buildTestBundle } from '../e2e/testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const assets = path.resolve(here, '../../web/dist/assets');
const rounds = Number(process.argv[2] ?? 20);

const styles = readdirSync(assets)
  .filter((name) => name.endsWith('.css'))
  .map((name) => readFileSync(path.join(assets, name), 'utf8'));
const bundle = await buildTestBundle(path.join(here, 'channelTree/bench.tsx'), 'channelBench');

// The page needs an origin of its own for local storage: an empty page on loopback.
const server = http.createServer((_, response) => {
  response.writeHead(200, { 'content-type': 'text/html' });
  response.end('<!doctype html><html lang="en"><head></head><body></body></html>');
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
});
const timer = setTimeout(() => {
  console.error('the benchmark did not finish within 10 minutes');
  process.exit(1);
}, 600_000);
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  for (const content of styles) await page.addStyleTag({ content });
  await page.evaluate(() => (globalThis.process ??= { env: { NODE_ENV: 'production' } }));
  await page.evaluate(bundle);
  const flattening = await page.evaluate((count) => window.channelBench.flattening(count), rounds * 100);
  const search = await page.evaluate((count) => window.channelBench.search(count), rounds);

  const ms = (value) => value.toFixed(2).padStart(7) + ' ms';
  const line = (name, { p50, p95, count }) =>
    console.log(`${name.padEnd(34)} p50 ${ms(p50)}  p95 ${ms(p95)}  (${count})`);
  console.log(`Chromium ${browser.version()}, 500 channels in 60 categories`);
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
  clearTimeout(timer);
  await browser.close();
  server.close();
}
