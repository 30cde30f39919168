// A page of Debian's Chromium, headless, for the benchmarks that run front-end code: an empty page on a
// loopback origin of its own (for local storage), with the web build's styles and a test bundle evaluated in
// it. The whole run is bounded: a benchmark that has not finished in 10 minutes ends the process.
import { readdirSync, readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const assets = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../web/dist/assets');

/** Answers { page, version, close } with `bundle` (a test bundle's text) evaluated in the page. */
export async function openBenchPage(bundle) {
  const styles = readdirSync(assets)
    .filter((name) => name.endsWith('.css'))
    .map((name) => readFileSync(path.join(assets, name), 'utf8'));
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
  const close = async () => {
    clearTimeout(timer);
    await browser.close();
    server.close();
  };
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    for (const content of styles) await page.addStyleTag({ content });
    await page.evaluate(() => (globalThis.process ??= { env: { NODE_ENV: 'production' } }));
    await page.evaluate(bundle);
    return { page, version: browser.version(), close };
  } catch (error) {
    await close();
    throw error;
  }
}
