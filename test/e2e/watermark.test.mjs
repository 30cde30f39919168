// The beta watermark in Debian's Chromium, on the front end built once more as a pre-release: a screenshot of
// the signed-in page, dropped on the owner's inspector, reads back as the owner's id and account; a member the
// service does not count as the owner gets the look-up refused; and clearing local storage in the main page
// takes the layer off an overlay page open beside it.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import path from 'node:path';
import { after, before, beforeEach, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { openSettings, startBrowser, startSuiteService } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const betaWeb = path.join(root, 'build', 'e2e', 'watermark-web');
const OWNER_ID = '9876543210123456789';

let service;
let browser;
before(async () => {
  await promisify(execFile)(
    path.join(root, 'web', 'node_modules', '.bin', 'vite'),
    ['build', '--outDir', betaWeb, '--emptyOutDir', '--logLevel', 'warn'],
    {
      cwd: path.join(root, 'web'),
      env: { ...process.env, VITE_APP_VERSION: '0.57.0-beta.1' },
    },
  );
  service = await startSuiteService();
  browser = await startBrowser({ folder: betaWeb, service });
});
after(async () => {
  await browser?.stop();
  await service?.stop();
});
beforeEach(() => service.control.reset());

// The main page of the member signed in with `token`, in English, with the application showing.
async function openApplication(token) {
  const page = await browser.context.newPage();
  await page.goto(browser.origin + '/index.html');
  await page.evaluate((token) => {
    localStorage.setItem('tolvo.session-token', token);
    localStorage.setItem('tolvo-locale', 'en');
  }, token);
  // The settings window shows the owner's pages once the member's record is in.
  const record = page.waitForResponse((response) => response.url().endsWith('/api/me'));
  await page.goto(browser.origin + '/index.html');
  await page.waitForSelector('[data-view="application"]');
  await record;
  return page;
}

async function openInspector(page) {
  await openSettings(page, { setting: 'calibration.inspector' });
  await page.waitForSelector('[data-inspector-drop]');
}

// An owner's signed-in page with the layer drawn, its screenshot, and the inspector open on it.
async function ownerWithInspector(member) {
  service.control.setMe({ bypass: true });
  const page = await openApplication(service.control.setMember(member));
  await page.waitForSelector('[data-beta-watermark]', { state: 'attached' });
  const screenshot = await page.screenshot({ type: 'png' });
  await openInspector(page);
  return { page, screenshot };
}

// Drops the PNG `bytes` on the inspector's zone as the file "capture.png", as a drag from the file manager does.
async function dropCapture(page, bytes) {
  await page.evaluate((base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], 'capture.png', { type: 'image/png' }));
    const zone = document.querySelector('[data-inspector-drop]');
    zone.dispatchEvent(
      new DragEvent('dragover', {
        dataTransfer: transfer,
        bubbles: true,
        cancelable: true,
      }),
    );
    zone.dispatchEvent(
      new DragEvent('drop', {
        dataTransfer: transfer,
        bubbles: true,
        cancelable: true,
      }),
    );
  }, bytes.toString('base64'));
  return page.waitForSelector('[data-inspector-result]');
}

test("a screenshot of the owner's signed-in page reads back as the owner's id and account", async () => {
  const { page, screenshot } = await ownerWithInspector({
    id: 'owner-o',
    name: 'Olga',
    watermarkId: OWNER_ID,
  });
  const result = await dropCapture(page, screenshot);
  assert.equal(await result.$eval('[data-inspector-crc]', (element) => element.textContent), 'Valid');
  assert.equal(await result.$eval('[data-inspector-id]', (element) => element.textContent), OWNER_ID);
  const account = await result.$eval('[data-inspector-account]', (element) => element.innerText);
  assert.match(account, /Olga/);
  assert.match(account, /discord-owner-o/);
  assert.match(account, /roblox-owner-o/);
  assert.deepEqual(browser.errorsOf(page), []);
  await page.close();
});

test('a member the service does not count as the owner has the look-up refused', async () => {
  // The page was opened while the member was the owner; by the drop, the service no longer counts it as one.
  const { page, screenshot } = await ownerWithInspector({
    id: 'member-m',
    name: 'Mia',
    watermarkId: '12345',
  });
  service.control.setMe({ bypass: false });

  const refused = page.waitForResponse((response) => response.url().endsWith('/api/watermark/resolve'));
  const result = await dropCapture(page, screenshot);
  assert.equal((await refused).status(), 403);
  assert.equal(await result.$eval('[data-inspector-id]', (element) => element.textContent), '12345');
  assert.match(
    await result.$eval('[data-inspector-account]', (element) => element.innerText),
    /The account lookup failed\./,
  );
  await page.close();
});

test('clearing local storage in the main page takes the layer off an overlay page beside it', async () => {
  const token = service.control.setMember({
    id: 'member-n',
    name: 'Nils',
    watermarkId: '777',
  });
  const main = await openApplication(token);
  await main.waitForSelector('[data-beta-watermark]', { state: 'attached' });
  const overlay = await browser.context.newPage();
  await overlay.goto(browser.origin + '/overlay.html?overlay=hud');
  await overlay.waitForSelector('[data-beta-watermark]', { state: 'attached' });

  await main.evaluate(() => localStorage.clear());
  await overlay.waitForSelector('[data-beta-watermark]', { state: 'detached' });
  await main.close();
  await overlay.close();
});
