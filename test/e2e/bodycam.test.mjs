// The bodycam commands in the program: a record-only capture of the screen
// starts and stops, and a start with a room says that this build cannot
// publish.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { call, useCorvane } from './harness.mjs';

const running = useCorvane();

const start = (main, url, token) =>
  call(main, 'start_bodycam', {
    sourceId: 'screen:0',
    url,
    token,
    width: 1280,
    height: 720,
    fps: 15,
    maxBitrate: 2_500_000,
  });

test('a record-only start shares, a start with a room is refused without an event', async () => {
  const main = await running.app.pageOf('main');
  await main.evaluate(async () => {
    window.bodycamStates = [];
    await window.__NIMBRA_INTERNALS__.listen('bodycam-native-state', (event) =>
      window.bodycamStates.push(event.payload),
    );
  });
  const states = () => main.evaluate(() => window.bodycamStates);

  assert.deepEqual(await start(main, null, null), { value: null });
  await main.waitForFunction(() => window.bodycamStates.length === 1, null, { timeout: 10_000 });
  assert.deepEqual(await states(), [{ sharing: true, error: null }]);
  assert.deepEqual(await call(main, 'stop_bodycam'), { value: null });
  await main.waitForFunction(() => window.bodycamStates.length === 2, null, { timeout: 10_000 });

  assert.deepEqual(await start(main, 'wss://rooms.example/bodycam', 'room-token'), {
    error: 'LiveKit publishing is not available in this build',
  });
  // Nothing was running, so the refusal sends nothing: the next state is the stop's.
  assert.deepEqual(await call(main, 'stop_bodycam'), { value: null });
  await main.waitForFunction(() => window.bodycamStates.length === 3, null, { timeout: 10_000 });
  assert.deepEqual(await states(), [
    { sharing: true, error: null },
    { sharing: false, error: null },
    { sharing: false, error: null },
  ]);
});
