// Profile pieces in Debian's Chromium, on a page of the web build: the image preparation on pictures made
// with ffmpeg, and a sheet of styled names whose fonts come from the bundle. The sheet is kept as
// build/e2e/profile-names.png for a person to look at.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { eventually, startBrowser } from './harness.mjs';
import { buildProfileDesk } from './profileDesk/build.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const running = {};
let desk;
let fixtures;

// A still of grey noise, which no encoder shrinks much: its size follows its pixel count.
const noise = (file, size) =>
  execFileSync('ffmpeg', [
    ...['-v', 'error', '-y', '-f', 'lavfi', '-i', `nullsrc=s=${size},geq=lum='random(1)*255':cb=128:cr=128`],
    ...['-frames:v', '1', '-pix_fmt', 'gray', path.join(fixtures, file)],
  ]);

before(async () => {
  fixtures = mkdtempSync(path.join(tmpdir(), 'corvane-profile-'));
  noise('large.png', '3200x1000');
  noise('small.gif', '800x1000');
  desk = await buildProfileDesk();
  running.browser = await startBrowser();
  running.page = await running.browser.context.newPage();
  running.requests = [];
  running.page.on('request', (request) => running.requests.push(request));
  await running.page.goto(running.browser.origin + '/index.html');
  await running.page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
  await running.page.evaluate(desk);
});

after(async () => {
  await running.browser?.stop();
  rmSync(fixtures, { recursive: true, force: true });
});

// The bytes cross as base64 text: as an array of numbers, each one would be serialised on its own.
const prepare = (file, type, maxBytes = 10 * 1024 * 1024) =>
  running.page.evaluate(
    ([base64, type, maxBytes]) =>
      window.profileDesk.prepare(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)), type, maxBytes),
    [readFileSync(path.join(fixtures, file)).toString('base64'), type, maxBytes],
  );

test('a large PNG is re-encoded within 2560 px, a small GIF goes unchanged and a text file is refused', async () => {
  const largeSize = readFileSync(path.join(fixtures, 'large.png')).length;
  assert.ok(largeSize > 2 * 1024 * 1024 && largeSize < 4 * 1024 * 1024, `the PNG has ${largeSize} bytes`);
  const large = await prepare('large.png', 'image/png');
  assert.equal(large.unchanged, false);
  assert.equal(large.type, 'image/webp');
  assert.deepEqual([large.width, large.height], [2560, 800]);

  // The re-encoded picture must still fit the service's limit.
  assert.deepEqual(await prepare('large.png', 'image/png', 1000), { code: 'too-large' });

  const gifSize = readFileSync(path.join(fixtures, 'small.gif')).length;
  assert.ok(gifSize > 512 * 1024 && gifSize <= 2 * 1024 * 1024, `the GIF has ${gifSize} bytes`);
  const gif = await prepare('small.gif', 'image/gif');
  assert.deepEqual(gif, { unchanged: true, type: 'image/gif', size: gifSize, width: 800, height: 1000 });

  const text = await running.page.evaluate(() =>
    window.profileDesk.prepare(new TextEncoder().encode('not a picture'), 'text/plain', 1e7),
  );
  assert.deepEqual(text, { code: 'not-an-image' });
});

test('styled names draw in the bundled fonts, with nothing loaded from outside', async () => {
  const { page, browser } = running;
  await page.evaluate(() => window.profileDesk.showNames());
  const families = await page.evaluate(() => window.profileDesk.fonts);
  // The faces load once the names are laid out, which on a busy machine may come after the first frames.
  const loadedFamilies = () =>
    page.evaluate(
      (families) =>
        families.filter((family) =>
          [...document.fonts].some(
            (face) => face.family.replace(/"/g, '') === `Corvane Name ${family}` && face.status === 'loaded',
          ),
        ),
      families,
    );
  await eventually(async () => (await loadedFamilies()).length === families.length, 'every name font loaded');
  const fonts = running.requests.map((request) => request.url()).filter((url) => url.endsWith('.woff2'));
  assert.equal(fonts.length, families.length, fonts.join(' '));
  for (const url of fonts) assert.ok(url.startsWith(browser.origin + '/assets/'), url);

  // An effect splits the name into numbered characters; the blank between the words is left unnumbered.
  const gradient = page.locator('[data-name-sample="effect-gradient"] [data-styled-name]');
  assert.deepEqual(
    await gradient.evaluate((name) => [
      name.style.getPropertyValue('--n'),
      [...name.querySelectorAll('.nch')].map((each) => each.textContent).join(''),
    ]),
    ['10', 'AnaNúñez77'],
  );
  // Each font draws the name at its own width, unlike the page's font, which a missing font falls back to.
  const width = (selector) =>
    page.evaluate((selector) => {
      const names = [...document.querySelectorAll(`${selector} [data-styled-name]`)];
      return names.map((name) => Math.round(name.getBoundingClientRect().width));
    }, selector);
  const [plain] = await width('[data-name-sample="effect-solid"]');
  const widths = await width('[data-name-sample^="font-"]');
  assert.ok(
    widths.every((each) => each !== plain),
    `widths ${widths} beside ${plain}`,
  );

  mkdirSync(path.join(root, 'build/e2e'), { recursive: true });
  await page
    .locator('[data-name-sample]')
    .first()
    .locator('..')
    .screenshot({
      path: path.join(root, 'build/e2e/profile-names.png'),
    });
});
