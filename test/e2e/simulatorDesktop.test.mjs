// In the desktop window a real Alt+ArrowDown reaches the structure simulator's focused row, which the shell's
// filter of browser keys leaves alone, and moves it one place down.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, runOnDisplay, useCorvane, windowNamed } from './harness.mjs';
import { buildSimulatorDesk } from './simulatorDesk/build.mjs';

const running = useCorvane();

test('a real Alt+ArrowDown on a focused row moves it one place down', async () => {
  const desk = await buildSimulatorDesk();
  const page = await running.app.pageOf('main');
  await page.goto('app://localhost/index.html?popout=map');
  await page.evaluate(desk);
  const first = page.locator('[data-row-key="ch:p1"]');
  await first.focus();
  const order = () => page.evaluate(() => window.simulatorDesk.order().slice(0, 4));
  assert.deepEqual(await order(), ['0:police', '1:p1', '1:p2', '1:units']);
  const display = running.display.display;
  runOnDisplay(display, 'xdotool', 'windowfocus', '--sync', await windowNamed(display, '^Corvane$'));
  runOnDisplay(display, 'xdotool', 'key', '--clearmodifiers', 'alt+Down');
  await eventually(
    async () => JSON.stringify(await order()) === JSON.stringify(['0:police', '1:p2', '1:p1', '1:units']),
    'Patrol 1 one place lower',
  );
  assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('data-row-key')), 'ch:p1');
});
