// The chat's slash commands and GIF picker across both places. A moderator in Debian's Chromium types a
// timeout of ten seconds for a member; the member's desktop window under Xvfb shows the timed-out banner with
// its countdown over a disabled composer, and both go away once the ten seconds have passed. In Chromium a
// member searches the GIF picker and sends a GIF that the service signed, which the room shows with its star.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';

const running = useBothPlaces();
const [chromium, desktop] = placesOf(running);

/** Records the page's toasts from now on in `window.heardToasts`. */
const hearToasts = (page) =>
  page.evaluate(() => {
    window.heardToasts = [];
    window.addEventListener('tolvo:toast', (event) => window.heardToasts.push(event.detail));
  });
const toastKeys = (page) => page.evaluate(() => window.heardToasts.map((toast) => toast.key));

test('a ten-second timeout typed in Chromium holds the member’s desktop composer for ten seconds', async () => {
  const member = await openSignedIn(running, desktop, { id: 'u2', name: 'Bea Cruz' });
  const moderator = await openSignedIn(running, chromium, {
    id: 'u1',
    name: 'Ana',
    permissions: ['Timeout Members'],
  });
  await hearToasts(moderator.page);
  const composer = moderator.page.locator('[data-composer-input]');
  await composer.waitFor();
  await eventually(() => composer.isEnabled(), 'the moderator’s connected composer');

  await composer.pressSequentially('/timeout Bea');
  // While the member is named, the panel shows the command's options and offers the full name.
  const panel = moderator.page.locator('[data-command-panel]');
  await panel.locator('[data-command-suggestions] [role="option"]', { hasText: 'Bea Cruz' }).waitFor();
  assert.equal(
    await panel.locator('[data-command-usage]').textContent(),
    '/timeout<member><duration>[reason]',
  );
  await composer.press('Tab');
  assert.equal(await composer.inputValue(), '/timeout @Bea Cruz ');
  await composer.pressSequentially('10s');
  await composer.press('Enter');

  const banner = member.page.locator('[data-timed-out]');
  await banner.waitFor();
  assert.match(await banner.textContent(), /\d+s/);
  assert.equal(await member.page.locator('[data-composer-input]').isDisabled(), true);
  await eventually(
    async () => (await toastKeys(moderator.page)).includes('cmd.timeout.done'),
    'the done toast',
  );
  assert.equal(await composer.inputValue(), '');

  // The countdown runs down, then the composer comes back.
  const first = Number(/(\d+)s/.exec(await banner.textContent())[1]);
  await eventually(async () => {
    const shown = /(\d+)s/.exec((await banner.textContent().catch(() => '')) ?? '');
    return shown !== null && Number(shown[1]) < first;
  }, 'the countdown going down');
  await banner.waitFor({ state: 'detached', timeout: 60_000 });
  assert.equal(await member.page.locator('[data-composer-input]').isEnabled(), true);
  assert.deepEqual(
    running.service.control
      .moderationActions()
      .map(({ kind, userId, durationMs }) => ({ kind, userId, durationMs })),
    [{ kind: 'timeout', userId: 'u2', durationMs: 10_000 }],
  );
  assert.deepEqual(moderator.errors, []);
  assert.deepEqual(member.errors, []);
  await moderator.page.close();
});

test('a GIF searched in the picker reaches the room with its star', async () => {
  running.service.control.setGifs(true);
  const sender = await openSignedIn(running, chromium, { id: 'u1', name: 'Ana' });
  const { page } = sender;
  await page.locator('[data-gif-button]').click();
  const picker = page.locator('[data-gif-picker]');
  await picker.locator('[data-gif-tile="category"]').first().waitFor();
  await page.locator('[data-gif-search]').fill('wave');
  await picker.locator('[data-gif-item="wave-1-1"]').waitFor();
  assert.equal(await picker.locator('[data-gif-title]').textContent(), 'wave');
  // The provider's sticker in every page is left out.
  assert.equal(await picker.locator('[data-gif-item="wave-1-24"]').count(), 0);
  await picker.locator('[data-gif-item="wave-1-1"]').click();
  const sent = page.locator('[data-message-id] img[alt="wave 1.1"]');
  await sent.waitFor();
  await eventually(
    () => sent.evaluate((image) => image.complete && image.naturalWidth > 0),
    'the GIF loaded',
  );
  await page.locator('[data-message-id] [data-gif-star]').waitFor();
  assert.deepEqual(
    running.service.control.gifRequests().map(({ q, page, perPage }) => ({ q, page, perPage })),
    [
      { q: '', page: 1, perPage: 8 },
      { q: 'wave', page: 1, perPage: 24 },
    ],
  );
  assert.deepEqual(sender.errors, []);
  await page.close();
});
