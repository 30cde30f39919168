// A gallery of the screens in every theme and in both engines: `node test/e2e/gallery.mjs [folder]` writes one
// PNG a screen, theme and engine into the folder (by default a new one under the system's temporary folder)
// and an index.html that shows them side by side, so a person can look at all of them in a minute.
// It runs the fake service, Debian's Chromium and the desktop program under Xvfb, as the end-to-end suites do.
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startService } from '../service/service.mjs';
import { openSettings, placesOf, startBrowser, startCorvaneAgainst, startDisplay } from './harness.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';
import { openSeededCommunity, themes } from './seededCommunity.mjs';

const folder = path.resolve(process.argv[2] ?? mkdtempSync(path.join(os.tmpdir(), 'corvane-gallery-')));
mkdirSync(folder, { recursive: true });

// Each screen: its name and how to bring it up from the seeded main window.
const screens = [
  { name: 'main window', show: async () => {} },
  ...['Appearance', 'Sounds', 'Keybinds'].map((tab) => ({
    name: `settings ${tab}`,
    show: async (page) => {
      await openSettings(page, { tab });
      await page.locator('[data-view="settings-backdrop"] [data-page]').waitFor();
    },
  })),
];

const running = {};
const shots = [];
try {
  running.service = await startService();
  running.browser = await startBrowser({
    service: running.service,
    contextOptions: { viewport: { width: 1280, height: 800 } },
  });
  running.display = await startDisplay();
  running.app = await startCorvaneAgainst(running.service, running.display.display);
  const { rawSocket } = realtimeMembers(running);
  for (const place of placesOf(running)) {
    for (const theme of themes) {
      running.service.control.reset();
      const { page, bea, base } = await openSeededCommunity(running, place, rawSocket, theme);
      for (const screen of screens) {
        await screen.show(page);
        // Entrances and toasts settle before the picture.
        await page.waitForTimeout(700);
        const file = `${place.name}-${theme}-${screen.name}.png`.replace(/[^\w.-]+/g, '-');
        await page.screenshot({ path: path.join(folder, file) });
        shots.push({ place: place.name, theme, screen: screen.name, file });
        // Back to the main window for the next screen.
        await page.keyboard.press('Escape');
        await page.locator('[data-view="settings-backdrop"]').waitFor({ state: 'detached' });
        console.log(file);
      }
      bea.socket.close();
      if (!base.startsWith('app://')) await page.close();
    }
  }
} finally {
  await running.app?.stop();
  await running.display?.stop();
  await running.browser?.stop();
  await running.service?.stop();
}

const escape = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
const rows = screens
  .map((screen) => {
    const cells = shots
      .filter((shot) => shot.screen === screen.name)
      .map(
        (shot) =>
          `<figure><a href="${escape(shot.file)}"><img src="${escape(shot.file)}" loading="lazy"></a>` +
          `<figcaption>${escape(shot.theme)} · ${escape(shot.place)}</figcaption></figure>`,
      )
      .join('');
    return `<h2>${escape(screen.name)}</h2><div class="row">${cells}</div>`;
  })
  .join('\n');
writeFileSync(
  path.join(folder, 'index.html'),
  `<!doctype html><meta charset="utf-8"><title>Corvane screens</title>
<style>body{font:14px system-ui;margin:1rem;background:#888}.row{display:flex;flex-wrap:wrap;gap:.5rem}
figure{margin:0;width:320px}img{width:100%;display:block}figcaption{font-size:12px}</style>
<h1>Corvane screens: ${shots.length} pictures</h1>
${rows}
`,
);
console.log(path.join(folder, 'index.html'));
