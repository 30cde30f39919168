// The channel sidebar in Debian's Chromium against the fake community service, driven with real pointer and
// key events: a member drag under 5 px is a click and a longer one a move, the list scrolls while a drag
// nears its edges, an edit-mode reorder sends its order, and with fake media devices push-to-talk on the
// page's own V opens and closes the microphone of a memory room.
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, beforeEach, test } from 'node:test';
import { channelRecord } from '../service/routes/channels.mjs';
import { eventually, startBrowser, startSuiteService } from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const MANAGE_CHANNELS = String(1 << 1);
let service;
let browser;
let desk;
before(async () => {
  desk = await buildTestBundle(path.join(here, 'sidebarDesk/desk.tsx'), 'sidebarDesk');
  service = await startSuiteService({ rooms: 'memory' });
  browser = await startBrowser({
    service,
    args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
  });
});
after(async () => {
  await browser?.stop();
  await service?.stop();
});
beforeEach(() => service.control.reset());

const channel = (id, position, categoryId = 'police') =>
  channelRecord({ id, name: 'Channel ' + id, categoryId, position });
const member = (userId, channelId) => ({ userId, name: 'Member ' + userId, avatar: '', channelId });

// The sidebar open for a member, with `channels` in one category and `others` in voice.
async function openSidebar({ channels, others = [], manager = false, storage = {} }) {
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  service.control.setChannels(
    [{ id: 'police', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
    channels,
  );
  if (manager) {
    service.control.setRoles([
      { id: 'boss', name: 'Boss', color: 0, position: 0, permissions: MANAGE_CHANNELS, groupId: null },
    ]);
    service.control.setUserRoles('u1', ['boss']);
  }
  const page = await browser.context.newPage();
  // A pop-out page has the program's styles but no application of its own that could sign in beside the desk.
  await page.goto(browser.origin + '/index.html?popout=map');
  await page.evaluate(
    ([token, storage]) => {
      localStorage.setItem('tolvo.session-token', token);
      localStorage.setItem('tolvo-locale', 'en');
      for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
    },
    [token, storage],
  );
  await page.evaluate(desk);
  await page.locator('[data-view="channel-sidebar"] [data-channel-id]').first().waitFor();
  // The member's own first voice frame makes the service send presence; the others come after it.
  await eventually(
    () => service.control.received({ userId: 'u1' }).some((frame) => frame.t === 'voice'),
    'the first voice frame',
  );
  if (others.length > 0) {
    service.control.push({ t: 'presence', users: others, counts: {} });
    await page.locator(`[data-member-row="${others[0].userId}"]`).waitFor();
  }
  return page;
}

const asked = (page) => page.evaluate(() => window.sidebarDesk.openersAsked());
const centre = async (locator) => {
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
};

test('a member dragged under 5 px is clicked; dragged further onto a channel, moved there', async () => {
  const page = await openSidebar({
    channels: [channel('c1', 0), channel('c2', 1)],
    others: [member('u2', 'c1')],
  });
  const from = await centre(page.locator('[data-member-row="u2"]'));
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + 3, from.y + 2, { steps: 3 });
  await page.mouse.up();
  assert.deepEqual(await asked(page), { cards: ['u2'], menus: [], moves: [] });

  const to = await centre(page.locator('#channel-item-c2'));
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 10 });
  assert.equal(await page.locator('[data-drag-label]').textContent(), 'Move Member u2');
  await page.mouse.up();
  assert.deepEqual(await asked(page), { cards: ['u2'], menus: [], moves: [{ userIds: ['u2'], to: 'c2' }] });
  assert.equal(await page.locator('[data-drag-label]').count(), 0);
  await page.close();
});

test('dragging near the bottom edge scrolls the list down, near the top back up', async () => {
  const channels = Array.from({ length: 80 }, (_, i) => channel('c' + i, i));
  const page = await openSidebar({ channels, others: [member('u2', 'c0')] });
  const list = page.locator('[data-channel-list]');
  const box = await list.boundingBox();
  const scrollTop = () => list.evaluate((element) => element.scrollTop);
  const from = await centre(page.locator('[data-member-row="u2"]'));
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(box.x + 40, box.y + box.height - 10, { steps: 8 });
  await eventually(async () => (await scrollTop()) > 200, 'the list scrolls down');
  await page.mouse.move(box.x + 40, box.y + 10, { steps: 4 });
  await eventually(async () => (await scrollTop()) === 0, 'the list scrolls back up');
  await page.keyboard.press('Escape');
  await page.mouse.up();
  assert.deepEqual((await asked(page)).moves, []);
  await page.close();
});

test('in edit mode, dropping a channel on another sends the new order', async () => {
  const page = await openSidebar({
    channels: [channel('c1', 0), channel('c2', 1), channel('c3', 2)],
    manager: true,
  });
  const reorders = [];
  page.on('request', (request) => {
    if (new URL(request.url()).pathname === '/api/channels/reorder') reorders.push(request.postDataJSON());
  });
  await page.locator('[data-channel-list]').click({ button: 'right', position: { x: 20, y: 200 } });
  await page.getByRole('menuitem', { name: 'Turn on edit mode' }).click();
  await page.locator('[data-edit-banner]').waitFor();
  const from = await centre(page.locator('[data-sortable-id="c3"]'));
  const to = await centre(page.locator('[data-sortable-id="c1"]'));
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 12 });
  await page.mouse.up();
  await eventually(() => reorders.length === 1, 'the reorder');
  assert.deepEqual(reorders, [{ categoryId: 'police', orderedIds: ['c3', 'c1', 'c2'] }]);
  await page.close();
});

test('push-to-talk on the page key opens the memory room microphone and closes it after the release', async () => {
  const page = await openSidebar({
    channels: [channel('dispatch', 0)],
    storage: { 'tolvo-input-mode': 'ptt', 'tolvo-mic-consent': '1' },
  });
  await page.click('#channel-item-dispatch');
  const room = () =>
    page.evaluate(() => {
      const rooms = globalThis.corvaneMemoryRooms;
      const track = rooms?.channelRoom()?.sentTrack();
      return {
        state: rooms?.channelRoom()?.state(),
        enabled: track ? track.enabled && track.readyState === 'live' : false,
        ptt: (rooms?.journal ?? [])
          .filter((entry) => entry.call === 'publishData')
          .map((entry) => JSON.parse(entry.value))
          .filter((message) => message.t === 'ptt'),
      };
    });
  await eventually(async () => (await room()).state === 'connected', 'the room connects');
  await page.locator('#channel-item-dispatch + [data-member-row="u1"]').waitFor();
  assert.equal((await room()).enabled, false);
  await page.keyboard.down('v');
  await eventually(async () => (await room()).enabled, 'the microphone opens');
  assert.deepEqual((await room()).ptt, [{ t: 'ptt', on: true }]);
  await page.keyboard.up('v');
  await eventually(async () => !(await room()).enabled, 'the microphone closes');
  assert.deepEqual((await room()).ptt, [
    { t: 'ptt', on: true },
    { t: 'ptt', on: false },
  ]);
  await page.close();
});
