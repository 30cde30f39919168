// The map picture from the fake service, in the desktop window and in Debian's Chromium: the first start
// downloads it and keeps the copy (files in the config folder, cache storage), the next start shows the copy
// while the meta document is refused, and a browser without copy or hash shows the service's own address.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, beforeEach, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { eventually, startBrowser, startCorvaneAgainst, startDisplay, startSuiteService } from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const IDENTIFIER = 'com.velqur5a.nimbra-app';

let desk;
let service;
before(async () => {
  desk = await buildTestBundle(path.join(here, 'mapImageDesk/desk.ts'), 'mapImageDesk');
  service = await startSuiteService();
});
after(() => service?.stop());
beforeEach(() => service.control.reset());

const plainPng = () => Buffer.from(service.control.mapImageBase64('plain'), 'base64');
const pictureRequests = () => service.control.mapImageRequests().plain ?? 0;
const shownUrl = (page) =>
  eventually(() => page.evaluate(() => window.mapImageDesk.url()), 'the map picture has an address');
const decodedWidth = (page, url) => page.evaluate((url) => window.mapImageDesk.decode(url), url);

describe('in the desktop window', () => {
  let display;
  let app;
  before(async () => (display = await startDisplay()));
  after(async () => {
    await app?.stop();
    await display?.stop();
  });

  const open = async (prepare) => {
    app = await startCorvaneAgainst(service, display.display, {}, prepare);
    const page = await app.pageOf('main');
    await page.evaluate(desk);
    return page;
  };
  const cacheFolder = (home) => path.join(home, IDENTIFIER, 'map-cache');

  test('the first start keeps the downloaded copy, the next shows it with the meta refused', async () => {
    let page = await open();
    const url = await shownUrl(page);
    assert.match(url, /^blob:/);
    assert.equal(await decodedWidth(page, url), 64);
    const folder = cacheFolder(app.configHome);
    const hash = await eventually(() => {
      try {
        return readFileSync(path.join(folder, 'plain.hash'), 'utf8');
      } catch {
        return '';
      }
    }, 'the hash is stored');
    assert.equal(hash, service.control.mapImageRequests().hashes[0]);
    const picture = readFileSync(path.join(folder, 'plain.png'));
    assert.deepEqual(picture, plainPng());
    await app.stop();

    service.control.refuse('GET', '/api/map/image/meta', 503);
    const before = pictureRequests();
    page = await open((home) => {
      mkdirSync(cacheFolder(home), { recursive: true });
      writeFileSync(path.join(cacheFolder(home), 'plain.png'), picture);
      writeFileSync(path.join(cacheFolder(home), 'plain.hash'), hash);
    });
    const stored = await shownUrl(page);
    assert.match(stored, /^blob:/);
    assert.equal(await decodedWidth(page, stored), 64);
    assert.equal(pictureRequests(), before);
  });
});

describe("in Debian's Chromium", () => {
  let browser;
  before(async () => (browser = await startBrowser({ service })));
  after(() => browser?.stop());

  const open = async (page) => {
    await page.goto(browser.origin + '/index.html');
    await page.evaluate(desk);
  };

  test('the first visit keeps the copy in cache storage, the next shows it with the meta refused', async () => {
    const page = await browser.context.newPage();
    await open(page);
    const url = await shownUrl(page);
    assert.match(url, /^blob:/);
    assert.equal(await decodedWidth(page, url), 64);
    const entry = await eventually(
      () =>
        page.evaluate(async () => {
          const answer = await (await caches.open('tolvo-map-image-v1')).match('/__map-image/plain');
          return answer && { type: answer.headers.get('content-type'), hash: answer.headers.get('x-map-hash') };
        }),
      'the copy is in cache storage',
    );
    assert.deepEqual(entry, { type: 'image/png', hash: service.control.mapImageRequests().hashes[0] });

    service.control.refuse('GET', '/api/map/image/meta', 503);
    const before = pictureRequests();
    await open(page);
    const stored = await shownUrl(page);
    assert.match(stored, /^blob:/);
    assert.equal(await decodedWidth(page, stored), 64);
    assert.equal(pictureRequests(), before);
    await page.close();
  });

  test('without a copy or a hash the service address itself shows the picture', async () => {
    const page = await browser.context.newPage();
    await page.goto(browser.origin + '/index.html');
    await page.evaluate(() => caches.delete('tolvo-map-image-v1'));
    service.control.refuse('GET', '/api/map/image/meta', 503);
    await page.evaluate(desk);
    const url = await shownUrl(page);
    assert.match(url, /\/api\/map\/image\?style=plain$/);
    assert.equal(await decodedWidth(page, url), 64);
    assert.ok(service.control.mapImageRequests().plain >= 1);
    await page.close();
  });
});
