// The edit renderer on a real engine, in Debian's Chromium: frames drawn with crops and censor boxes, read back
// pixel by pixel, and the sound graph mixed offline with a bleep and a silenced stretch.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { startBrowser } from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
let browser;
let page;

before(async () => {
  const mediabunny = path.join(here, '../../web/node_modules/mediabunny/dist/modules/src/index.js');
  const bundle = await buildTestBundle(path.join(here, 'editLab/lab.ts'), 'editLab', {
    alias: [{ find: /^mediabunny$/, replacement: mediabunny }],
  });
  browser = await startBrowser();
  page = await browser.context.newPage();
  await page.goto(browser.origin + '/');
  await page.evaluate(bundle);
});

after(async () => {
  await browser?.stop();
});

const lab = (name, ...args) => page.evaluate(([name, args]) => window.editLab[name](...args), [name, args]);

const red = [255, 0, 0];
const green = [0, 255, 0];
const blue = [0, 0, 255];
const white = [255, 255, 255];
const black = [0, 0, 0];

test('frames show the crop scaled over the output and the censor boxes that apply', async () => {
  const pixels = await lab('framePixels');
  // The middle half of the four quarters, doubled: each quarter fills a quarter of the output again.
  assert.deepEqual(pixels.cropped, [red, green, blue, white]);
  assert.deepEqual(pixels.whole, [red, white]);
  // A black box over the middle half, its edges exactly there.
  assert.deepEqual(pixels.blackBox, [black, black, red, white]);
  // At exactly its end a censor still applies; just after, it does not.
  assert.deepEqual(pixels.atEnd, black);
  assert.deepEqual(pixels.afterEnd, red);
  // A box in a part the crop leaves out, and one a pixel wide, draw nothing.
  assert.deepEqual(pixels.outsideCrop, white);
  assert.deepEqual(pixels.narrow, green);
  // Pixelation shows as runs of 22 equal pixels.
  assert.deepEqual(pixels.runs, Array(10).fill(22));
  // Blurred, the meeting point of the four quarters is a mix of them, no longer any one colour.
  const [r, g, b] = pixels.blurred;
  assert.ok(
    [r, g, b].every((level) => level > 20 && level < 235),
    `blurred centre ${pixels.blurred}`,
  );
});

test('the offline mix plays a bleep range as a 1000 Hz tone at 0.25 over silenced source sound', async () => {
  const mix = await lab('bleepMix');
  assert.deepEqual([mix.channels, mix.rate, mix.length], [2, 48000, 48000]);
  const near = (value, expected, within) =>
    assert.ok(Math.abs(value - expected) <= within, `${value} is not within ${within} of ${expected}`);
  for (const stretch of [mix.before, mix.after]) {
    near(stretch.peak, 0.5, 0.01);
    near(stretch.hz, 300, 10);
  }
  near(mix.bleep.peak, 0.25, 0.01);
  near(mix.bleep.hz, 1000, 10);
  assert.ok(mix.silence.peak < 1e-6, `the silenced stretch peaks at ${mix.silence.peak}`);
});
