// The phone's channel and chat tabs in Debian's Chromium emulating a phone against the fake community service:
// the channel list shows who the service has in voice, a message sent from the chat tab reaches the service's
// socket, and a message with markup from another member is drawn as plain text; the whispers tab asks to join first.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, storeSession, useServiceAndBrowser } from './harness.mjs';
import { phoneContext } from './phone.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';

const running = useServiceAndBrowser({ contextOptions: phoneContext });
const { rawSocket } = realtimeMembers(running);

const MARKUP = '<b>negrita</b><img src=x onerror="window.__injected = true">';

test('the channel list shows the presence, and the chat tab sends and draws messages as text', async () => {
  const control = running.service.control;
  control.setChannels(
    [{ id: 'police', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
    [{ id: 'patrol', name: 'Patrol', categoryId: 'police', position: 0, userLimit: 0 }],
  );
  const token = control.addMember({ id: 'u1', name: 'Ana' });
  const bea = await rawSocket(control.addMember({ id: 'u2', name: 'Bea' }), 'bea-phone');
  bea.send({ t: 'voice', channelId: 'patrol', muted: true, deafened: false });

  const page = await running.browser.context.newPage();
  const errors = running.browser.errorsOf(page);
  await page.goto(running.browser.origin + '/images/overlay-preview-game.webp');
  await storeSession(page, token, { 'tolvo-locale': 'en', 'tolvo-mic-consent': '1' });
  await page.goto(running.browser.origin + '/index.html');

  const channels = page.locator('[data-view="mobile-channels"]');
  const beaRow = channels.locator('[data-channel-id="patrol"] [data-member-row="u2"]');
  await beaRow.waitFor();
  assert.match(await beaRow.innerText(), /\bBea$/);
  assert.equal(await beaRow.locator('[data-muted]').count(), 1);
  assert.match(await channels.locator('[data-category-id="police"]').textContent(), /Police/);

  const tabs = page.locator('[data-view="mobile-tabs"]');
  await tabs.getByRole('tab', { name: 'Whispers' }).click();
  await page.getByText('Join a channel to whisper.').waitFor();
  await tabs.getByRole('tab', { name: 'Chat' }).click();
  const field = page.locator('[data-view="mobile-chat"] [data-chat-field]');
  await field.fill('hola desde el teléfono');
  await field.press('Enter');
  await eventually(
    () =>
      control
        .received({ userId: 'u1' })
        .some((frame) => frame.t === 'msg' && frame.room === 'global' && frame.content === 'hola desde el teléfono'),
    "the phone's message reaches the service",
  );
  assert.equal(await field.inputValue(), '');

  bea.send({ t: 'msg', room: 'global', content: MARKUP });
  const list = page.locator('[data-view="mobile-chat"] [data-message-list]');
  const shown = list.locator('[data-content]', { hasText: 'negrita' });
  await shown.waitFor();
  assert.equal(await shown.innerText(), MARKUP);
  assert.equal(await list.locator('[data-content] b, [data-content] img').count(), 0);
  assert.equal(await page.evaluate(() => window.__injected === true), false);
  assert.deepEqual(errors, []);
  bea.socket.close();
  await page.close();
});
