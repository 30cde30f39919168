// The views the chat header opens over the main window can be read in every theme, in the desktop window
// (Chromium 102) and in Debian's Chromium: the BOLO board, the bodycam grid, the clip library (the desktop's
// only), each tab of the MDT and the live map, for a member who may open them all, in the seeded community of
// the main window's suite.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { placesOf, useBothPlaces } from './harness.mjs';
import { headerViews } from './headerViews.mjs';
import { dismissToasts, settledFaults } from './readability.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';
import { openSeededCommunity, themes } from './seededCommunity.mjs';

// The page's memory rooms: Ana's join in a room on the room server opens her microphone at once, which
// neither place has here, and the warning that says so comes at its own time over whatever is read next.
const running = useBothPlaces({ rooms: 'memory' });
const { rawSocket } = realtimeMembers(running);

for (const place of placesOf(running)) {
  const desktop = place.name === 'the desktop window';
  for (const theme of themes) {
    test(`the header's views read well in ${theme} in ${place.name}`, async () => {
      running.service.control.setMe({ bypass: true });
      const { page, bea, base } = await openSeededCommunity(running, place, rawSocket, theme);
      try {
        const faults = [];
        for (const view of headerViews.filter((each) => desktop || !each.desktopOnly)) {
          await view.open(page);
          for (const [state, show] of view.states) {
            await show(page);
            await dismissToasts(page);
            const screen = `${view.name} ${state}`.trim();
            const picture = { place: place.name, theme, locale: 'en', screen };
            faults.push(...(await settledFaults(page, picture)).map((fault) => `${screen}: ${fault}`));
          }
          await view.close(page);
        }
        assert.deepEqual(faults, []);
      } finally {
        bea.socket.close();
        // The browser's page leaves with its test; the desktop window's one page stays for the next.
        if (!base.startsWith('app://')) await page.close();
      }
    });
  }
}
