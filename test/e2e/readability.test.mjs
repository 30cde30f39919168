// Every theme can be read, in Spanish and in English, in the desktop window (Chromium 102) and in Debian's
// Chromium: in a seeded community (a channel tree, another member chatting, the member in a voice channel) the
// main window's sidebar, chat, voice panel and user panel show every visible text with the contrast a reader
// needs, inside the window and over nothing that hides it; so does every page of the settings window, the
// owner's pages among them, in the desktop window (every theme in Spanish, and English), each looked at once it
// is drawn.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { openSettings, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';
import { dismissToasts, readabilityFaults, settledFaults, untilDrawn } from './readability.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';
import { locales, openSeededCommunity, seedChannels, themes, themesAndLanguages } from './seededCommunity.mjs';

// The page's memory rooms: Ana's join in a room on the room server opens her microphone at once, which
// neither place has here, and the warning that says so comes at its own time over whatever is read next.
const running = useBothPlaces({ rooms: 'memory' });
const { rawSocket } = realtimeMembers(running);

// Every page of the settings window, each checked in one look once it is drawn, with the toasts of the sign-in
// (a microphone this machine lacks) sent away first: they come and go on their own and hide the header
// meanwhile. Answers the faults and the number of pages looked at.
async function settingsPageFaults(page, picture) {
  await openSettings(page, { tab: 'home' });
  const tabs = page.locator('[data-view="settings-backdrop"] [role="tab"]');
  await tabs.first().waitFor({ timeout: 60_000 });
  const faults = [];
  const count = await tabs.count();
  for (let i = 0; i < count; i++) {
    const tab = tabs.nth(i);
    await tab.click();
    await dismissToasts(page);
    const name = (await tab.textContent()).trim();
    await untilDrawn(page).catch((error) => {
      throw new Error(`${name}: ${error.message}`);
    });
    const screen = `settings ${String(i + 1).padStart(2, '0')} ${name}`;
    faults.push(...(await readabilityFaults(page, { ...picture, screen })).map((fault) => `${name}: ${fault}`));
  }
  await page.keyboard.press('Escape');
  return { faults, count };
}

for (const place of placesOf(running)) {
  describe('in ' + place.name, () => {
    for (const theme of themes) for (const locale of locales) {
      test(`the main window reads well in ${theme} in ${locale}`, async () => {
        const { page, bea, base } = await openSeededCommunity(running, place, rawSocket, theme, {
          'tolvo-locale': locale,
        });
        try {
          const picture = { place: place.name, theme, locale, screen: 'main window' };
          assert.deepEqual(await settledFaults(page, picture), []);
        } finally {
          bea.socket.close();
          // The browser's page leaves with its test; the desktop window's one page stays for the next.
          if (!base.startsWith('app://')) await page.close();
        }
      });
    }
    // The settings window as an owner sees it, every page of it, in the desktop engine.
    if (place.name !== 'the desktop window') return;
    for (const [theme, locale] of themesAndLanguages) {
      test(`every settings page reads well in ${theme} in ${locale}`, async () => {
        const { control } = running.service;
        control.setMe({ bypass: true });
        // A community as an owner runs it: channels and a role, which the owner's pages list.
        seedChannels(control);
        control.setRoles([{ id: 'officer', name: 'Officer', position: 1, permissions: '0' }]);
        const storage = { theme, 'tolvo-locale': locale };
        const { page } = await openSignedIn(running, place, { id: 'u1', name: 'Ana' }, storage);
        const { faults, count } = await settingsPageFaults(page, { place: place.name, theme, locale });
        assert.deepEqual(faults, []);
        // The owner's pages are among them.
        assert.ok(count >= 26, `${count} pages`);
      });
    }
  });
}
