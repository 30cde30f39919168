// Every theme can be read, in the desktop window (Chromium 102) and in Debian's Chromium: in a seeded community
// (a channel tree, another member chatting, the member in a voice channel) the main window's sidebar, chat,
// voice panel and user panel, and the settings pages, show every visible text with the contrast a reader
// needs, inside the window and over nothing that hides it.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { eventually, openSettings, placesOf, useBothPlaces } from './harness.mjs';
import { readabilityFaults } from './readability.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';
import { openSeededCommunity, themes } from './seededCommunity.mjs';

const running = useBothPlaces();
const { rawSocket } = realtimeMembers(running);

// The faults of what the page shows, once they hold still: a screen that is still drawing gets its time.
async function settledFaults(page) {
  let faults = await readabilityFaults(page);
  await eventually(async () => {
    const again = await readabilityFaults(page);
    const same = again.join('\n') === faults.join('\n');
    faults = again;
    return same;
  }, 'the screen to hold still');
  return faults;
}

for (const place of placesOf(running)) {
  describe('in ' + place.name, () => {
    for (const theme of themes) {
      test(`the main window and the settings pages read well in ${theme}`, async () => {
        const { page, bea } = await openSeededCommunity(running, place, rawSocket, theme);
        assert.deepEqual(await settledFaults(page), [], 'the main window');

        await openSettings(page, { tab: 'Appearance' });
        const tabs = page.locator('[data-view="settings-backdrop"] [role="tab"]:not([disabled])');
        await tabs.first().waitFor();
        const faults = [];
        for (const tab of await tabs.all()) {
          await tab.click();
          const name = (await tab.textContent()).trim();
          faults.push(...(await settledFaults(page)).map((fault) => `settings "${name}": ${fault}`));
        }
        bea.socket.close();
        assert.deepEqual(faults, []);
      });
    }
  });
}
