// The states a member sees can be read in every theme in Spanish, and in English, in the desktop window
// (Chromium 102): other members speaking, muted, deafened and whispering in the member's channel, a message that
// mentions the member beside the member's own, the member muted and deafened, a member's menu open, the "/"
// command list and the GIF picker open, a toast, and the restricted screen of a member the service refuses.
// Each is looked at once it is drawn and holds still, with what it opens over the page left out of the look.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { desktopPlace, openSignedIn, useBothPlaces } from './harness.mjs';
import { dismissToasts, readabilityFaults, settledFaults } from './readability.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';
import { openSeededCommunity, themesAndLanguages } from './seededCommunity.mjs';
import { memberStates, residentsInPatrol } from './memberStates.mjs';

const running = useBothPlaces({ rooms: 'memory' });
const { rawSocket } = realtimeMembers(running);

for (const [theme, locale] of themesAndLanguages) {
  test(`what members see reads well in ${theme} in ${locale}`, async () => {
    const { control } = running.service;
    const tapper = control.addMember({ id: 'u9', name: 'Hugo' });
    control.setResidents(residentsInPatrol);
    control.setGifs(true);
    const opened = await openSeededCommunity(running, desktopPlace(running), rawSocket, theme, {
      'tolvo-locale': locale,
    });
    const { page, bea } = opened;
    try {
      await dismissToasts(page);
      const faults = [];
      for (const state of memberStates({ running, bea, tapper })) {
        await state.show(page);
        // A state that goes away on its own (a toast) is looked at once, while it is there.
        const look = state.passing ? readabilityFaults : settledFaults;
        const picture = { place: 'the desktop window', theme, locale, screen: state.name };
        faults.push(...(await look(page, picture)).map((fault) => `${state.name}: ${fault}`));
        await state.leave(page);
      }
      assert.deepEqual(faults, []);
    } finally {
      bea.socket.close();
    }
  });

  test(`the restricted screen reads well in ${theme} in ${locale}`, async () => {
    const member = { id: 'u1', name: 'Ana' };
    const { page } = await openSignedIn(running, desktopPlace(running), member, { theme, 'tolvo-locale': locale });
    // The service refuses the member from now on: the next start shows the restricted screen.
    running.service.control.setAccess({ allowed: false });
    await page.reload();
    await page.waitForSelector('[data-view="restricted"]', { timeout: 60_000 });
    const picture = { place: 'the desktop window', theme, locale, screen: 'the restricted screen' };
    assert.deepEqual(await settledFaults(page, picture), []);
  });
}
