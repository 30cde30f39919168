// The profile card and the user panel in Debian's Chromium, signed in to the fake service: the member's own
// row in a channel opens their card with the profile, style and badges the service holds; the panel shows the
// member, opens its menu above itself and gives way to the settings window.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { channelRecord } from '../service/routes/channels.mjs';
import { openSignedIn, placesOf, startBrowser, startSuiteService } from './harness.mjs';

const running = {};
before(async () => {
  running.service = await startSuiteService();
  running.browser = await startBrowser({
    service: running.service,
    args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
  });
});
after(async () => {
  await running.browser?.stop();
  await running.service?.stop();
});
beforeEach(() => running.service.control.reset());

const browserPlace = () => placesOf(running)[0];

test("a member's own row opens their card, and the user panel opens its menu and the settings", async () => {
  const { control } = running.service;
  control.setChannels(
    [{ id: 'police', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
    [channelRecord({ id: 'patrol', name: 'Patrol', categoryId: 'police', position: 0 })],
  );
  control.setUserInfo('u1', {
    profile: {
      name: 'Officer Ana',
      occupation: 'Patrol unit',
      bio: 'Ten years on the beat',
      playtime: '40 h',
    },
    style: {
      name: { font: 'serif', effect: 'gradient', color1: '#f472b6', color2: '#60a5fa' },
      accentColor: '#60a5fa',
    },
    badges: [{ id: 'mentor', note: 'Trains the new units', grantedAt: '2026-02-01T00:00:00Z' }],
    betaTester: true,
    realName: 'Ana',
    robloxId: 91,
    robloxUsername: 'ana_rbx',
    allowDms: true,
  });
  const { page, errors } = await openSignedIn(running, browserPlace(), { id: 'u1', name: 'Ana' });

  const panel = page.locator('[data-view="user-panel"]');
  await panel.locator('[data-panel-name]', { hasText: 'Ana' }).waitFor();
  assert.equal(await panel.locator('[data-panel-id]').textContent(), 'u1');

  await page.click('#channel-item-patrol');
  const row = page.locator('#channel-item-patrol ~ [data-member-row="u1"]');
  await row.waitFor();
  await row.click();
  const card = page.locator('[data-profile-card="u1"]');
  await card.locator('[data-styled-name]', { hasText: 'Officer Ana' }).first().waitFor();
  assert.equal(await card.locator('[data-card-subtitle]').textContent(), 'Patrol unit');
  assert.equal(await card.locator('.name-fx.name-font-serif.name-fx-gradient').count(), 1);
  assert.deepEqual(
    await card.locator('[data-badge]').evaluateAll((badges) => badges.map((badge) => badge.dataset.badge)),
    ['mentor', 'beta'],
  );
  assert.match(await card.textContent(), /ana_rbx \(91\)/);
  assert.match(await card.locator('[data-card-channel="patrol"]').textContent(), /Your channel/);
  await card.locator('[data-badge="mentor"]').hover();
  assert.match(
    await page.locator('[role="tooltip"]').textContent(),
    /Trains the new units.*Since 1 Feb 2026/,
  );
  // The card is inside the window, and a click elsewhere closes it.
  const box = await card.boundingBox();
  const size = page.viewportSize();
  assert.ok(box.x >= 8 && box.y >= 8 && box.x + box.width <= size.width - 8, JSON.stringify(box));
  await page.mouse.click(size.width - 20, size.height / 2);
  await card.waitFor({ state: 'detached' });

  await panel.locator('[data-panel-member]').click();
  const menu = page.locator('[data-user-panel-menu]');
  await menu.waitFor();
  const barTop = (await panel.boundingBox()).y;
  const menuBox = await menu.boundingBox();
  assert.ok(menuBox.y + menuBox.height <= barTop - 7, `the menu ends at ${menuBox.y + menuBox.height}`);
  assert.match(await menu.locator('[data-panel-version]').textContent(), /Version \d+\.\d+/);
  await panel.locator('[data-panel-action="settings"]').click();
  await page.locator('[data-view="settings-backdrop"]').waitFor();
  await menu.waitFor({ state: 'detached' });
  assert.deepEqual(errors, []);
});
