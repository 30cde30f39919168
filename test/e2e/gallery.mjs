// A gallery of the screens in every theme and in both engines: `node test/e2e/gallery.mjs [folder] [screens]`
// writes one PNG a screen, theme and engine into the folder (by default a new one under the system's temporary
// folder) and an index.html that shows them side by side, so a person can look at all of them in a minute;
// `screens`, when given, is a part of the names of the only screens to picture ("clip" for the clip library and
// editor). It runs the fake service, Debian's Chromium and the desktop program under Xvfb, as the end-to-end
// suites do, the desktop program with a sound server and a recording folder of clips for its clip editor.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startService } from '../service/service.mjs';
import { clipFolder, clipViews } from './clipLooks.mjs';
import { makeClipFolder } from './editorApp.mjs';
import {
  openSettings,
  placesOf,
  startBrowser,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
} from './harness.mjs';
import { writeGalleryIndex, galleryFile } from './galleryIndex.mjs';
import { headerViews } from './headerViews.mjs';
import { hudViews, mapViews, showHud } from './hudLooks.mjs';
import { openTestHud } from './overlayDesk.mjs';
import { untilDrawn } from './readability.mjs';
import { phoneContext } from './phone.mjs';
import { openPhoneCommunity, phoneTabs, showPhoneTab } from './phoneCommunity.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';
import { openSeededCommunity, themes } from './seededCommunity.mjs';

const folder = path.resolve(process.argv[2] ?? mkdtempSync(path.join(os.tmpdir(), 'corvane-gallery-')));
const only = process.argv[3] ?? '';
mkdirSync(folder, { recursive: true });
const recordingFolder = mkdtempSync(path.join(os.tmpdir(), 'corvane-gallery-clips-'));

// A view over the main window, its states pictured one after the other.
const viewStep = (view) => ({
  name: view.name,
  desktopOnly: view.desktopOnly,
  pictures: async (page, take) => {
    await view.open(page);
    for (const [state, show] of view.states) {
      await show(page);
      await take(`${view.name} ${state}`.trim());
    }
    await view.close(page);
  },
});

// What is pictured of the seeded main window, step by step: each step brings its screens up, hands each to
// `take` with its name, and goes back to the main window.
const settingsBackdrop = '[data-view="settings-backdrop"]';
const steps = [
  { name: 'the main window', pictures: (page, take) => take('main window') },
  {
    name: 'every settings page',
    pictures: async (page, take) => {
      await openSettings(page, { tab: 'home' });
      const tabs = page.locator(`${settingsBackdrop} [role="tab"]`);
      await tabs.first().waitFor();
      for (let i = 0; i < (await tabs.count()); i++) {
        await tabs.nth(i).click();
        await take(`settings ${(await tabs.nth(i).textContent()).trim()}`);
      }
      await page.keyboard.press('Escape');
      await page.locator(settingsBackdrop).waitFor({ state: 'detached' });
    },
  },
  // The header's clip library shows the recording folder's clips, pictured with the editor below.
  ...headerViews.filter((view) => view.name !== 'the clip library').map(viewStep),
  ...clipViews(recordingFolder).map((view) => viewStep({ ...view, desktopOnly: true })),
];

const running = {};
let hud;
const take = async (page, place, theme, screen) => {
  await untilDrawn(page);
  const file = galleryFile({ place, theme, locale: 'en', screen });
  await page.screenshot({ path: path.join(folder, file) });
  console.log(file);
};
try {
  running.service = await startService();
  running.browser = await startBrowser({
    service: running.service,
    contextOptions: { viewport: { width: 1280, height: 800 } },
  });
  running.display = await startDisplay();
  running.sound = await startSoundServer();
  makeClipFolder(recordingFolder, clipFolder);
  running.app = await startCorvaneAgainst(running.service, running.display.display, {
    PULSE_SERVER: running.sound.server,
  });
  const { rawSocket } = realtimeMembers(running);
  const hudLooks = [
    ['the HUD cards', hudViews],
    ['the HUD map views', mapViews],
  ].filter(([screen]) => screen.includes(only));
  for (const place of placesOf(running)) {
    const desktop = place.name === 'the desktop window';
    const placeSteps = steps.filter((each) => (desktop || !each.desktopOnly) && each.name.includes(only));
    if (placeSteps.length === 0 && !(desktop && hudLooks.length > 0)) continue;
    for (const theme of themes) {
      running.service.control.reset();
      running.service.control.setMe({ bypass: true });
      const { page, bea, base } = await openSeededCommunity(running, place, rawSocket, theme, {
        'tolvo-bodycam-rec-folder': recordingFolder,
      });
      for (const step of placeSteps) {
        await step.pictures(page, (screen) => take(page, place.name, theme, screen));
      }
      // The HUD, a window of the desktop's own, which a reload of the main window closes.
      if (desktop && hudLooks.length > 0) {
        if (!hud || hud.isClosed()) {
          await openTestHud(page);
          hud = await running.app.pageOf('overlay-hud');
        }
        for (const [screen, views] of hudLooks) {
          await showHud(page, hud, views);
          await take(hud, place.name, theme, screen);
        }
      }
      bea.socket.close();
      if (!base.startsWith('app://')) await page.close();
    }
  }
  // The phone layout, which only a phone's browser is sent to.
  await running.browser.stop();
  running.browser = await startBrowser({ service: running.service, contextOptions: phoneContext });
  const tabs = phoneTabs.filter((tab) => `phone ${tab}`.includes(only));
  for (const theme of tabs.length > 0 ? themes : []) {
    running.service.control.reset();
    const { page, bea } = await openPhoneCommunity(running, rawSocket, theme);
    for (const tab of tabs) {
      await showPhoneTab(page, tab);
      await take(page, "Debian's Chromium as a phone", theme, `phone ${tab}`);
    }
    bea.socket.close();
    await page.close();
  }
} finally {
  await running.app?.stop();
  running.sound?.stop();
  await running.display?.stop();
  await running.browser?.stop();
  await running.service?.stop();
  rmSync(recordingFolder, { recursive: true, force: true });
}

writeGalleryIndex(folder);
console.log(path.join(folder, 'index.html'));
