// A gallery of the screens in every theme and in both engines: `node test/e2e/gallery.mjs [folder]` writes one
// PNG a screen, theme and engine into the folder (by default a new one under the system's temporary folder)
// and an index.html that shows them side by side, so a person can look at all of them in a minute.
// It runs the fake service, Debian's Chromium and the desktop program under Xvfb, as the end-to-end suites do.
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startService } from '../service/service.mjs';
import { openSettings, placesOf, startBrowser, startCorvaneAgainst, startDisplay } from './harness.mjs';
import { headerViews } from './headerViews.mjs';
import { phoneContext } from './phone.mjs';
import { openPhoneCommunity, phoneTabs, showPhoneTab } from './phoneCommunity.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';
import { openSeededCommunity, themes } from './seededCommunity.mjs';

const folder = path.resolve(process.argv[2] ?? mkdtempSync(path.join(os.tmpdir(), 'corvane-gallery-')));
mkdirSync(folder, { recursive: true });

// Each screen of the main window: its name, how to bring it up from the seeded main window and how to go back.
const settingsBackdrop = '[data-view="settings-backdrop"]';
const screens = [
  { name: 'main window', show: async () => {}, hide: async () => {} },
  ...['Appearance', 'Sounds', 'Keybinds'].map((tab) => ({
    name: `settings ${tab}`,
    show: async (page) => {
      await openSettings(page, { tab });
      await page.locator(`${settingsBackdrop} [data-page]`).waitFor();
    },
    hide: async (page) => {
      await page.keyboard.press('Escape');
      await page.locator(settingsBackdrop).waitFor({ state: 'detached' });
    },
  })),
  ...headerViews.flatMap((view) =>
    view.states.map(([state, showState], index) => ({
      name: `${view.name} ${state}`.trim(),
      desktopOnly: view.desktopOnly,
      show: async (page) => {
        if (index === 0) await view.open(page);
        await showState(page);
      },
      hide: async (page) => {
        if (index === view.states.length - 1) await view.close(page);
      },
    })),
  ),
];
const phoneScreens = phoneTabs.map((tab) => `phone ${tab}`);

const running = {};
const shots = [];
const take = async (page, place, theme, screen) => {
  // Entrances and toasts settle before the picture.
  await page.waitForTimeout(700);
  const file = `${place}-${theme}-${screen}.png`.replace(/[^\w.-]+/g, '-');
  await page.screenshot({ path: path.join(folder, file) });
  shots.push({ place, theme, screen, file });
  console.log(file);
};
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
    const desktop = place.name === 'the desktop window';
    for (const theme of themes) {
      running.service.control.reset();
      running.service.control.setMe({ bypass: true });
      const { page, bea, base } = await openSeededCommunity(running, place, rawSocket, theme);
      for (const screen of screens.filter((each) => desktop || !each.desktopOnly)) {
        await screen.show(page);
        await take(page, place.name, theme, screen.name);
        await screen.hide(page);
      }
      bea.socket.close();
      if (!base.startsWith('app://')) await page.close();
    }
  }
  // The phone layout, which only a phone's browser is sent to.
  await running.browser.stop();
  running.browser = await startBrowser({ service: running.service, contextOptions: phoneContext });
  for (const theme of themes) {
    running.service.control.reset();
    const { page, bea } = await openPhoneCommunity(running, rawSocket, theme);
    for (const tab of phoneTabs) {
      await showPhoneTab(page, tab);
      await take(page, "Debian's Chromium as a phone", theme, `phone ${tab}`);
    }
    bea.socket.close();
    await page.close();
  }
} finally {
  await running.app?.stop();
  await running.display?.stop();
  await running.browser?.stop();
  await running.service?.stop();
}

const escape = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
const rows = [...screens.map((screen) => screen.name), ...phoneScreens]
  .map((name) => {
    const cells = shots
      .filter((shot) => shot.screen === name)
      .map(
        (shot) =>
          `<figure><a href="${escape(shot.file)}"><img src="${escape(shot.file)}" loading="lazy"></a>` +
          `<figcaption>${escape(shot.theme)} · ${escape(shot.place)}</figcaption></figure>`,
      )
      .join('');
    return `<h2>${escape(name)}</h2><div class="row">${cells}</div>`;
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
