// The phone layout can be read with every theme stored, in Debian's Chromium emulating a 390 px wide phone (the
// desktop window never takes the mobile route): each of its five tabs, in a community with a channel tree,
// another member's messages in the chat and a call on the map feed, shows every visible text with the contrast a
// reader needs, inside the screen and over nothing that hides it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useServiceAndBrowser } from './harness.mjs';
import { phoneContext } from './phone.mjs';
import { openPhoneCommunity, phoneTabs, showPhoneTab } from './phoneCommunity.mjs';
import { settledFaults } from './readability.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';
import { themes } from './seededCommunity.mjs';

const running = useServiceAndBrowser({ contextOptions: phoneContext });
const { rawSocket } = realtimeMembers(running);

for (const theme of themes) {
  test(`every tab of the phone layout reads well in ${theme}`, async () => {
    const { page, bea } = await openPhoneCommunity(running, rawSocket, theme);
    try {
      const faults = [];
      for (const name of phoneTabs) {
        await showPhoneTab(page, name);
        const picture = { place: 'a phone', theme, locale: 'en', screen: `phone ${name}` };
        faults.push(...(await settledFaults(page, picture)).map((fault) => `${name}: ${fault}`));
      }
      // The map's toolbar wraps inside the phone's width, rather than running off it under the map's clip,
      // which the look above does not see.
      await showPhoneTab(page, 'Map');
      const outside = await page.locator('[data-map-toolbar] button').evaluateAll((buttons) =>
        buttons
          .filter((button) => {
            const box = button.getBoundingClientRect();
            return box.left < 0 || box.right > window.innerWidth || button.scrollWidth > button.clientWidth;
          })
          .map((button) => button.textContent),
      );
      faults.push(...outside.map((text) => `Map: the toolbar's "${text}" runs off the screen`));
      assert.deepEqual(faults, []);
    } finally {
      bea.socket.close();
      await page.close();
    }
  });
}
