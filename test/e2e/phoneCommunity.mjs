// The phone layout in Debian's Chromium emulating a phone (a browser started with `phoneContext`), signed in to a
// community with a channel tree, another member's message in the chat and a call on the map feed whose card has
// come and gone: the readability suite and the screen gallery look at its tabs.
import { eventually, storeSession } from './harness.mjs';
import { seedChannels } from './seededCommunity.mjs';

const within = { timeout: 60_000 };
export const phoneTabs = ['Channels', 'Whispers', 'Chat', 'Map', 'Calls'];
export const phoneMessage = 'Unidad 12 en camino al puerto.';

/** Signs Ana in on a new page of `running.browser` with `theme` stored; Bea's socket is `bea`. */
export async function openPhoneCommunity(running, rawSocket, theme) {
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
    await page.locator('[data-view="mobile-tabs"]').getByRole('tab', { name: 'Calls' }).waitFor(within);

    await eventually(() => bea.frames.some((frame) => frame.t === 'ready'), 'Bea is greeted');
    bea.send({ t: 'msg', room: 'global', content: phoneMessage });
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
  } catch (error) {
    bea.socket.close();
    await page.close();
    throw error;
  }
  return { page, bea };
}

/** Taps the tab `name` and waits for its page. */
export async function showPhoneTab(page, name) {
  await page.locator('[data-view="mobile-tabs"]').getByRole('tab', { name }).tap();
  await page.locator('[data-mobile-title]', { hasText: name }).waitFor(within);
  if (name === 'Chat') await page.getByText(phoneMessage).waitFor(within);
}
