// Qt's own dialogs speak the pages' language: a file picker opened from the main window of a Spanish program is
// in Spanish (Debian's Qt translations), and after the page's language changes the next one is in English. The
// dialog is found on the display by the window title Qt gives it when the page sets none.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';
import { corvaneBinary, eventually, startApp, startDisplay } from './harness.mjs';

let display;
let app;
let main;
before(async () => {
  display = await startDisplay();
  app = await startApp({ binary: corvaneBinary, display: display.display });
  main = await app.pageOf('main');
  await main.waitForFunction(() => document.readyState === 'complete');
});
after(async () => {
  await app?.stop();
  await display?.stop();
});

const x = (...args) => {
  try {
    return execFileSync(args[0], args.slice(1), { env: { ...process.env, DISPLAY: display.display } })
      .toString()
      .trim();
  } catch {
    return '';
  }
};

// Opens a file picker from the main page; answers its X window once it shows under `title`, and the call.
async function openPicker(title) {
  const answered = main.evaluate(() => window.__NIMBRA_INTERNALS__.invoke('plugin:dialog|open', {}));
  const window = await eventually(
    () => x('xdotool', 'search', '--onlyvisible', '--name', `^${title}$`).split('\n')[0],
    `a file picker named "${title}"`,
  );
  return { window, answered };
}

async function cancel({ window, answered }) {
  x('xdotool', 'windowactivate', '--sync', window);
  x('xdotool', 'key', '--window', window, 'Escape');
  assert.equal(await answered, null);
}

test("a file picker is in the page's language, and in the new one after it changes", async () => {
  assert.equal(await main.evaluate(() => document.documentElement.lang), 'es');
  await cancel(await openPicker('Abrir'));

  // What the language switch of the settings does to the page's document.
  await main.evaluate(() => (document.documentElement.lang = 'en'));
  await cancel(await openPicker('Open'));
});
