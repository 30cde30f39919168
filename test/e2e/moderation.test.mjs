// Moving a member by dragging: a moderator in the desktop window under Xvfb drags another member's row onto a
// channel the moderator may move people to; the member, in Debian's Chromium, follows into that channel's room on
// the room server, as on a machine of her own, hears who moved them in a toast, and finds the move in the voice
// log.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { channelRecord } from '../service/routes/channels.mjs';
import { eventually, startBrowser, startCorvaneAgainst, startDisplay } from './harness.mjs';
import { chromiumRoomFlags, roomsAppEnv, startServiceWithRooms } from './roomService.mjs';

const running = {};
const channel = (id, name, position) => channelRecord({ id, name, categoryId: 'police', position });

before(async () => {
  Object.assign(running, await startServiceWithRooms());
  running.browser = await startBrowser({
    service: running.service,
    args: [...chromiumRoomFlags, '--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream'],
  });
  running.display = await startDisplay();
  running.app = await startCorvaneAgainst(running.service, running.display.display, roomsAppEnv);
});

after(async () => {
  await running.app?.stop();
  await running.display?.stop();
  await running.browser?.stop();
  await running.service?.stop();
  await running.rooms?.stop();
});

// Signs `page` in as a new member, in English, and waits for the application.
async function signedIn(page, base, member) {
  const token = running.service.control.addMember(member);
  if (!page.url().startsWith(base)) await page.goto(base + 'index.html');
  await page.evaluate((token) => {
    localStorage.setItem('tolvo.session-token', token);
    localStorage.setItem('tolvo-mic-consent', '1');
    localStorage.setItem('tolvo-locale', 'en');
  }, token);
  await page.goto(base + 'index.html');
  await page.waitForSelector('[data-view="application"]');
}

const centre = async (locator) => {
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
};

test("a member's row dragged onto another channel in the desktop window moves that member there", async () => {
  const { control } = running.service;
  control.setChannels(
    [{ id: 'police', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
    [channel('patrol', 'Patrol', 0), channel('dispatch', 'Dispatch', 1)],
  );
  control.setChannelFlags('dispatch', { canMoveTo: true });

  const member = await running.browser.context.newPage();
  await signedIn(member, running.browser.origin + '/', { id: 'u2', name: 'Bea' });
  // The toasts of the member's page, as its own toast events carry them.
  await member.evaluate(() => {
    window.heardToasts = [];
    window.addEventListener('tolvo:toast', (event) => window.heardToasts.push(event.detail));
  });
  await member.click('#channel-item-patrol');
  await member.waitForSelector('[data-connection-bar]');
  const inRoom = (channelId) => running.rooms.rooms.get('channel-' + channelId)?.participants.get('u2');
  await eventually(() => inRoom('patrol'), "the member in Patrol's room");
  const inPatrol = inRoom('patrol');

  const moderator = await running.app.pageOf('main');
  await signedIn(moderator, 'app://localhost/', { id: 'u1', name: 'Ana' });
  const row = moderator.locator('#channel-item-patrol ~ [data-member-row="u2"]');
  await row.waitFor();
  const from = await centre(row);
  const to = await centre(moderator.locator('#channel-item-dispatch'));
  await moderator.mouse.move(from.x, from.y);
  await moderator.mouse.down();
  await moderator.mouse.move(to.x, to.y, { steps: 12 });
  assert.equal(await moderator.locator('[data-drag-label]').textContent(), 'Move Bea');
  await moderator.mouse.up();

  await eventually(
    () => control.voiceTokens().some((token) => token.channelId === 'dispatch'),
    "the member's join of Dispatch",
  );
  await member.locator('#channel-item-dispatch ~ [data-member-row="u2"]').waitFor();
  await eventually(() => inRoom('dispatch') && !inRoom('patrol'), "the member in Dispatch's room alone");
  assert.equal(inPatrol.departure, 'leave', "how the member left Patrol's room");
  await eventually(
    async () =>
      (await member.evaluate(() => window.heardToasts.map((toast) => toast.key))).includes(
        'voice.movedByToast',
      ),
    'the move toast',
  );
  const toast = (await member.evaluate(() => window.heardToasts)).find(
    (each) => each.key === 'voice.movedByToast',
  );
  assert.deepEqual(toast.params, { name: 'Ana', from: 'Patrol', to: 'Dispatch' });
  assert.deepEqual(
    control
      .moderationActions()
      .map(({ kind, by, userId, toChannelId }) => ({ kind, by, userId, toChannelId })),
    [{ kind: 'move', by: 'u1', userId: 'u2', toChannelId: 'dispatch' }],
  );

  await member.click('[data-bar-button="log"]');
  const logged = await member.waitForSelector('[data-popover="log"] [data-popover-row]');
  assert.match(await logged.textContent(), /Ana.*moved you from Patrol to Dispatch/);
  await member.close();
});
