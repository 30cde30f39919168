// System-wide keys reach the main page while another program has the focus.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { useCorvane } from './harness.mjs';

const running = useCorvane();

const xdotool = (...args) =>
  execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: running.display.display } });

test('holding V and pressing the extra buttons give exactly their global-key events', async () => {
  const main = await running.app.pageOf('main');
  await main.waitForFunction(
    () =>
      window.__NIMBRA_INTERNALS__.invoke('global_keys_status', {}).then((status) => status.state === 'ok'),
    null,
    { timeout: 60_000 },
  );
  await main.evaluate(() => {
    window.heardKeys = [];
    window.__NIMBRA_INTERNALS__.listen('global-key', (event) => window.heardKeys.push(event.payload));
  });
  // Held for 1.5 s: the server's own auto-repeat must not show.
  xdotool(
    'keydown',
    'v',
    'sleep',
    '1.5',
    'keyup',
    'v',
    'click',
    '2',
    'click',
    '3',
    'click',
    '8',
    'click',
    '9',
  );
  const expected = [
    { code: 'KeyV', down: true },
    { code: 'KeyV', down: false },
    ...['Mouse1', 'Mouse2', 'Mouse3', 'Mouse4'].flatMap((code) => [
      { code, down: true },
      { code, down: false },
    ]),
  ];
  await main
    .waitForFunction((count) => window.heardKeys.length >= count, expected.length, { timeout: 60_000 })
    .catch(() => {});
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(await main.evaluate(() => window.heardKeys), expected);
  assert.deepEqual(await main.evaluate(() => window.__NIMBRA_INTERNALS__.invoke('global_keys_held', {})), []);
});
