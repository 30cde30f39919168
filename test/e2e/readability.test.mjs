// Every theme can be read, in the desktop window (Chromium 102) and in Debian's Chromium: in a seeded community
// (a channel tree, another member chatting, the member in a voice channel) the main window's sidebar, chat,
// voice panel and user panel show every visible text with the contrast a reader needs, inside the window and
// over nothing that hides it.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { eventually, placesOf, useBothPlaces } from './harness.mjs';
import { readabilityFaults } from './readability.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';
import { openSeededCommunity, themes } from './seededCommunity.mjs';

const running = useBothPlaces();
const { rawSocket } = realtimeMembers(running);

// The faults of what the page shows, once two looks in a row agree: a screen still drawing gets its time.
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
  });
}
