// A member the service refuses is told so, in a signed-in main page in Debian's Chromium against the fake
// community service. Ana managed the channels when her page loaded; the service has since taken her role
// without her page hearing of it, so the page still offers what the service now refuses: a renamed channel
// and a changed override go back to what the service holds, each with the toast that she may not; a kick
// leaves the member where he is, and she hears that she may not kick him. A channel the service locks shows
// the lock and asks for no voice token when clicked.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { channelRecord } from '../service/routes/channels.mjs';
import { permissionMask } from '../service/rights.mjs';
import { memberSocket } from '../service/serviceCall.mjs';
import { eventually, useServiceAndBrowser } from './harness.mjs';

const running = useServiceAndBrowser();
const DENIED = "You don't have permission to change the channels.";

const role = (id, name, position) => ({ id, name, color: 0, position, permissions: '0', groupId: null });

// Ana's page, her role managing the channels (and `rights` more), with the channel tree drawn, and the
// requests it sent.
async function openAsManager(rights = []) {
  const { control } = running.service;
  control.setChannels(
    [{ id: 'police', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
    [
      channelRecord({ id: 'dispatch', name: 'Dispatch', categoryId: 'police', position: 0 }),
      channelRecord({ id: 'patrol', name: 'Patrol', categoryId: 'police', position: 1 }),
    ],
  );
  control.setRoles([
    { ...role('staff', 'Staff', 0), permissions: permissionMask(['Manage Channels', ...rights]) },
    role('officer', 'Officer', 1),
  ]);
  control.setUserRoles('u1', ['staff']);
  const token = control.setMember({ id: 'u1', name: 'Ana' });
  const page = await running.browser.context.newPage();
  const sent = [];
  page.on('request', (request) => {
    const url = new URL(request.url());
    sent.push(request.method() + ' ' + url.pathname + url.search);
  });
  await page.goto(running.browser.origin + '/index.html');
  await page.evaluate((token) => {
    localStorage.setItem('tolvo.session-token', token);
    localStorage.setItem('tolvo-locale', 'en');
  }, token);
  await page.goto(running.browser.origin + '/index.html');
  await page.locator('[data-view="channel-sidebar"] #channel-item-patrol').waitFor({ timeout: 60_000 });
  return { page, sent };
}

const menuItem = (page, name) => page.getByRole('menuitem', { name });

const rowOf = (page, channelId) => page.locator(`[data-view="channel-sidebar"] #channel-item-${channelId}`);

// The channel's settings, reached from its own menu in edit mode.
async function openChannelSettings(page, channelId) {
  await rowOf(page, channelId).click({ button: 'right' });
  await menuItem(page, 'Edit channel').click();
  return page.getByRole('dialog');
}

test('a renamed channel and a changed override the service refuses go back and say so', async () => {
  const { page } = await openAsManager();
  // Her page offers edit mode: it holds her right to manage the channels. Then the service takes it.
  await rowOf(page, 'patrol').click({ button: 'right' });
  await menuItem(page, 'Turn on edit mode').click({ timeout: 60_000 });
  running.service.control.setUserRoles('u1', []);
  const dialog = await openChannelSettings(page, 'patrol');
  await dialog.getByLabel('Name', { exact: true }).fill('Renamed');
  // The dialog is taller than the window: its body scrolls and its footer stays in view to be clicked.
  await dialog.getByRole('button', { name: 'Save changes' }).click();
  await page.getByText(DENIED).waitFor({ timeout: 60_000 });
  await page.locator('#channel-item-patrol', { hasText: 'Patrol' }).waitFor({ timeout: 60_000 });
  assert.equal(running.service.control.channelTree().channels.find((c) => c.id === 'patrol').name, 'Patrol');

  const settings = await openChannelSettings(page, 'patrol');
  await settings.getByRole('tab', { name: 'Permissions' }).click();
  await settings.getByRole('tab', { name: /Officer/ }).click();
  const connect = settings.getByRole('row', { name: 'Connect' });
  await connect.getByRole('button', { name: 'Allow' }).click();
  const inherit = connect.getByRole('button', { name: 'Inherit' });
  await eventually(async () => (await inherit.getAttribute('aria-pressed')) === 'true', 'the override back');
  await eventually(async () => (await page.getByText(DENIED).count()) === 2, 'the second refusal told');
  assert.deepEqual(running.service.control.channelTree().overrides, {});
  // Nothing else went wrong: the page logged the two refusals, and the browser their answers.
  const logged = running.browser
    .errorsOf(page)
    .filter((line) => !line.startsWith('Failed to load resource: the server responded with a status of 403'));
  assert.deepEqual(
    logged.map((line) => line.split(':')[0]),
    ['Failed to update channel', 'Failed to save override'],
  );
  await page.close();
});

test('a kick the service refuses leaves the member in the channel and says so', async (t) => {
  const { page } = await openAsManager(['Kick Members']);
  const benToken = running.service.control.addMember({ id: 'u2', name: 'Ben' });
  const ben = await memberSocket(running.service.origin, benToken);
  t.after(() => ben.socket.close());
  ben.socket.send(JSON.stringify({ t: 'voice', channelId: 'dispatch' }));
  const benRow = page.locator('#channel-item-dispatch + [data-member-row="u2"]');
  await benRow.click({ button: 'right', timeout: 60_000 });
  const kick = menuItem(page, 'Kick from channel');
  await kick.waitFor({ timeout: 60_000 });
  running.service.control.setUserRoles('u1', []);
  await kick.click();
  await page.getByText("You don't have permission to kick this member.").waitFor({ timeout: 60_000 });
  assert.equal(running.service.control.moderationActions().length, 0);
  assert.ok(!ben.frames.some((frame) => frame.t === 'kicked'));
  await benRow.waitFor();
  await page.close();
});

test('a channel the service locks shows the lock and a click on it asks for no voice token', async () => {
  const { page, sent } = await openAsManager();
  running.service.control.setChannelFlags('patrol', { locked: true });
  const row = rowOf(page, 'patrol');
  await page.locator('#channel-item-patrol[aria-disabled="true"]').waitFor({ timeout: 60_000 });
  assert.equal(await row.getAttribute('title'), "You can't join this channel");
  // A member may click it all the same; the page marks it disabled.
  await row.click({ force: true });
  await page.locator('#channel-item-dispatch').click();
  await eventually(() => running.service.control.voiceTokens().length > 0, 'the join of an open channel');
  assert.deepEqual(
    running.service.control.voiceTokens().map((token) => token.channelId),
    ['dispatch'],
  );
  assert.ok(!sent.some((request) => request.includes('channelId=patrol')));
  await page.close();
});
