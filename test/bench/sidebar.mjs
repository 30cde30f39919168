// Measures the channel sidebar in Debian's Chromium, headless: its first render with 500 channels in 60
// categories and 300 members, a presence update and collapsing a category, each beside a plain list of 500
// rows in the same page, as p50 and p95 in one run. Uses the styles of the web build (`cd web && npm run build`).
// Run: node test/bench/sidebar.mjs [rounds]
import { readdirSync, readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { buildTestBundle } from '../e2e/testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const assets = path.resolve(here, '../../web/dist/assets');
const rounds = Number(process.argv[2] ?? 20);
const fakeStores = path.join(here, 'sidebar/fakeStores.ts');

const styles = readdirSync(assets)
  .filter((name) => name.endsWith('.css'))
  .map((name) => readFileSync(path.join(assets, name), 'utf8'));
// The sidebar reads its four stores through these modules; the benchmark's own stand in for them.
const alias = ['VoiceProvider', 'ChatProvider', 'RoleProvider', 'ChannelProvider'].map((module) => ({
  find: new RegExp(`^(.*/)?${module}$`),
  replacement: fakeStores,
}));
const bundle = await buildTestBundle(path.join(here, 'sidebar/bench.tsx'), 'sidebarBench', { alias });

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
  const { sidebar, plain } = await page.evaluate((count) => window.sidebarBench.run(count), rounds);
  const ms = (value) => value.toFixed(2).padStart(7) + ' ms';
  console.log(`Chromium ${browser.version()}, 500 channels in 60 categories, 300 members, ${rounds} rounds`);
  for (const step of ['render', 'presence', 'collapse']) {
    const ours = sidebar[step];
    const theirs = plain[step];
    console.log(
      `${step.padEnd(9)} sidebar p50 ${ms(ours.p50)} p95 ${ms(ours.p95)} | plain list p50 ${ms(theirs.p50)} ` +
        `p95 ${ms(theirs.p95)} | ratio at p50 ${(ours.p50 / theirs.p50).toFixed(2)}×, at p95 ${(ours.p95 / theirs.p95).toFixed(2)}× (${ours.count})`,
    );
  }
} finally {
  clearTimeout(timer);
  await browser.close();
  server.close();
}
