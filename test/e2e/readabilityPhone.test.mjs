// The phone layout can be read with every theme stored, in Debian's Chromium emulating a 390 px wide phone (the
// desktop window never takes the mobile route): each of its five tabs, in a community with a channel tree,
// another member's messages in the chat and a call on the map feed, shows every visible text with the contrast a
// reader needs, inside the screen and over nothing that hides it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, storeSession, useServiceAndBrowser } from './harness.mjs';
import { phoneContext } from './phone.mjs';
import { settledFaults } from './readability.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';
import { seedChannels, themes } from './seededCommunity.mjs';

const running = useServiceAndBrowser({ contextOptions: phoneContext });
const { rawSocket } = realtimeMembers(running);
const within = { timeout: 60_000 };

for (const theme of themes) {
  test(`every tab of the phone layout reads well in ${theme}`, async () => {
    const { control } = running.service;
    control.setMe({ bypass: true });
    seedChannels(control);
    const token = control.addMember({ id: 'u1', name: 'Ana' });
    const bea = await rawSocket(control.addMember({ id: 'u2', name: 'Bea' }), 'bea-pc');
    const page = await running.browser.context.newPage();
    try {
      await page.goto(running.browser.origin + '/images/overlay-preview-game.webp');
      // The new call's card shows for its shortest time, 2 s.
      await storeSession(page, token, {
        'tolvo-locale': 'en',
        'tolvo-mic-consent': '1',
        'tolvo-alert-overlay-duration': '2000',
        theme,
      });
      await page.goto(running.browser.origin + '/index.html');
      const tabs = page.locator('[data-view="mobile-tabs"]');
      await tabs.getByRole('tab', { name: 'Calls' }).waitFor(within);

      await eventually(() => bea.frames.some((frame) => frame.t === 'ready'), 'Bea is greeted');
      bea.send({ t: 'msg', room: 'global', content: 'Unidad 12 en camino al puerto.' });
      await eventually(
        () => control.received({ userId: 'u1' }).some((frame) => frame.t === 'submap'),
        'the call alerts subscribe to the map feed',
      );
      control.pushMap({
        alarms: [{ CallNumber: 41, Team: 'all', Description: 'Pothole', StartedAt: Date.now() / 1000 + 1 }],
      });
      // The new call's card, which covers the header while it shows, goes once its time is up.
      const card = page.locator('[data-view="mobile-call-alert"]');
      await card.waitFor(within);
      await card.waitFor({ state: 'detached', ...within });

      const faults = [];
      for (const name of ['Channels', 'Whispers', 'Chat', 'Map', 'Calls']) {
        await tabs.getByRole('tab', { name }).tap();
        await page.locator('[data-mobile-title]', { hasText: name }).waitFor(within);
        if (name === 'Chat') await page.getByText('Unidad 12 en camino al puerto.').waitFor(within);
        faults.push(...(await settledFaults(page)).map((fault) => `${name}: ${fault}`));
      }
      assert.deepEqual(faults, []);
    } finally {
      bea.socket.close();
      await page.close();
    }
  });
}
