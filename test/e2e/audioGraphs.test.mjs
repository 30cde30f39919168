// The radio effect and the synthesised cues as Debian's Chromium renders them, offline: what the
// graphs do to real signals, measured on their output.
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
  const lab = await buildTestBundle(path.join(here, 'audioLab/lab.ts'), 'audioLab');
  browser = await startBrowser();
  page = await browser.context.newPage();
  await page.goto(browser.origin + '/');
  await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
  await page.evaluate(lab);
});
after(() => browser?.stop());

const lab = (name, ...args) => page.evaluate(([name, args]) => window.audioLab[name](...args), [name, args]);

test('the radio effect keeps the voice band and leaves little of a low hum', async () => {
  const hum = await lab('wetOverDry', 100);
  const voice = await lab('wetOverDry', 1000);
  // Against the dry path, which passes every tone at a fifth: the effect adds less than that at 100 Hz
  // and well over it at 1 kHz.
  assert.ok(hum < 0.8, `the effect adds ${hum.toFixed(2)} of the dry level at 100 Hz`);
  assert.ok(voice > 1.5, `the effect adds ${voice.toFixed(2)} of the dry level at 1 kHz`);
  assert.ok(voice > 3 * hum);
});

test('a tone step rises in 12 ms and ends at its end', async () => {
  const step = await lab('toneStep');
  assert.ok(step.soundsAt >= 0 && step.soundsAt < 0.1, `sounds ${step.soundsAt} ms after its start`);
  assert.ok(step.peaksAt > 11 && step.peaksAt <= 12.2, `reaches its peak ${step.peaksAt} ms after its start`);
  assert.ok(
    Math.abs(step.silentAt - step.endsAt) < 0.5,
    `falls silent at ${step.silentAt} ms of ${step.endsAt}`,
  );
});

test('alert repeats start 1.56 s apart', async () => {
  const starts = await lab('alertRepeats', 3);
  assert.equal(starts.length, 3);
  for (let r = 1; r < starts.length; r++) {
    assert.ok(Math.abs(starts[r] - starts[r - 1] - 1.56) < 0.001, `repeat ${r} starts at ${starts[r]} s`);
  }
});
