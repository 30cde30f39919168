// Every theme can be read, in the desktop window (Chromium 102) and in Debian's Chromium: in a seeded community
// (a channel tree, another member chatting, the member in a voice channel) the main window's sidebar, chat,
// voice panel and user panel show every visible text with the contrast a reader needs, inside the window and
// over nothing that hides it; so does every page of the settings window in the desktop window.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { openSettings, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';
import { dismissToasts, readabilityFaults, settledFaults } from './readability.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';
import { openSeededCommunity, themes } from './seededCommunity.mjs';

// The page's memory rooms: Ana's join in a room on the room server opens her microphone at once, which
// neither place has here, and the warning that says so comes at its own time over whatever is read next.
const running = useBothPlaces({ rooms: 'memory' });
const { rawSocket } = realtimeMembers(running);

// The pages of the settings window that `pages` names ('every' or the first only), each checked in one look
// (a look finds a fault only in what is drawn, so a clean one passes), with the toasts of the sign-in (a
// microphone this machine lacks) sent away first: they come and go on their own and hide the header meanwhile.
async function settingsPageFaults(page, pages) {
  await openSettings(page, { tab: 'home' });
  const tabs = page.locator('[data-view="settings-backdrop"] [role="tab"]');
  await tabs.first().waitFor({ timeout: 60_000 });
  const faults = [];
  const count = pages === 'every' ? await tabs.count() : 1;
  for (let i = 0; i < count; i++) {
    const tab = tabs.nth(i);
    await tab.click();
    await dismissToasts(page);
    const name = (await tab.textContent()).trim();
    faults.push(...(await readabilityFaults(page)).map((fault) => `${name}: ${fault}`));
  }
  await page.keyboard.press('Escape');
  return faults;
}

for (const place of placesOf(running)) {
  describe('in ' + place.name, () => {
    for (const theme of themes) {
      test(`the main window reads well in ${theme}`, async () => {
        const { page, bea, base } = await openSeededCommunity(running, place, rawSocket, theme);
        try {
          assert.deepEqual(await settledFaults(page), []);
        } finally {
          bea.socket.close();
          // The browser's page leaves with its test; the desktop window's one page stays for the next.
          if (!base.startsWith('app://')) await page.close();
        }
      });
    }
    // The settings window as members see it, in the desktop engine. Every page in the two palettes; the
    // classic and oled themes change only surfaces, which the frame around every page shows on the first.
    if (place.name !== 'the desktop window') return;
    for (const theme of themes) {
      const pages = theme === 'light' || theme === 'dark' ? 'every' : 'first';
      test(`${pages === 'every' ? 'every settings page' : 'the settings window'} reads well in ${theme}`, async () => {
        const { page } = await openSignedIn(running, place, { id: 'u1', name: 'Ana' }, { theme });
        assert.deepEqual(await settingsPageFaults(page, pages), []);
      });
    }
  });
}
