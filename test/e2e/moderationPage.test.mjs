// The moderation and test bots settings pages against the fake service, in Debian's Chromium and in the desktop
// window under Xvfb: a moderator with both rights bans a member with a reason, sees the ban listed and lifts it,
// then dismisses a member report that arrives while the page is open and reopens it; a member who only manages
// messages sees the queue alone and is refused a ban by the service; a test bot is created, renamed, put in a
// channel and removed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { channelRecord } from '../service/routes/channels.mjs';
import { callService } from '../service/serviceCall.mjs';
import { eventually, openSettings, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';

const running = useBothPlaces();
const places = placesOf(running);

// A display without a microphone says so when the settings window lists the devices.
const unexpected = (errors) => errors.filter((error) => !/Failed to enumerate audio devices/.test(error));

for (const place of places) {
  test(`${place.name}: a moderator bans and unbans a member, and dismisses and reopens a report`, async () => {
    const { control } = running.service;
    control.addMember({ id: 'u2', name: 'Bea' });
    const reporter = control.addMember({ id: 'u3', name: 'Cy' });
    const { page, errors } = await openSignedIn(running, place, {
      id: 'u1',
      name: 'Mod',
      permissions: ['Ban Members', 'Manage Messages'],
    });
    await openSettings(page, { setting: 'moderation.bans' });
    const moderation = page.locator('[data-page="moderation"]');

    await moderation.locator('[data-ban-candidate="u2"]').click();
    await moderation.getByPlaceholder('Reason (optional)').fill('Spam in global');
    await moderation.getByRole('button', { name: 'Ban', exact: true }).click();
    const ban = moderation.locator('[data-ban="u2"]');
    await ban.getByText('Spam in global').waitFor();
    assert.equal(control.moderationActions().at(-1).kind, 'ban');
    assert.equal(await moderation.locator('[data-ban-candidate="u2"]').count(), 0);
    await ban.getByRole('button', { name: 'Unban' }).click();
    await moderation.getByText('No banned users.').waitFor();
    assert.equal(control.moderationActions().at(-1).kind, 'unban');

    await moderation.getByRole('radio', { name: 'Reports' }).click();
    await moderation.getByText('No open reports').waitFor();
    const filed = await callService(running.service.origin, reporter, 'POST', '/api/users/u2/report', {
      reason: 'harassment',
      note: 'called names',
    });
    assert.equal(filed.status, 204);
    const report = moderation.locator('[data-report-kind="user"]');
    await report.getByText('“called names”').waitFor();
    await report.getByRole('button', { name: 'Dismiss' }).click();
    await moderation.getByText('No open reports').waitFor();
    assert.equal(control.reportRecords().user[0].status, 'dismissed');

    await moderation.getByRole('tab', { name: 'Closed' }).click();
    await report.getByText('Dismissed by Mod').waitFor();
    await report.getByRole('button', { name: 'Reopen' }).click();
    await moderation.getByText('No closed reports yet').waitFor();
    await moderation.getByRole('tab', { name: 'Open' }).click();
    await report.getByRole('button', { name: 'Mark resolved' }).waitFor();
    assert.equal(control.reportRecords().user[0].status, 'open');
    assert.deepEqual(unexpected(errors), []);
    if (place === places[0]) await page.close();
  });

  test(`${place.name}: a test bot is created, renamed, put in a channel and removed`, async () => {
    const { control } = running.service;
    control.setChannels(
      [{ id: 'police', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
      [channelRecord({ id: 'patrol', name: 'Patrol', categoryId: 'police' })],
    );
    const { page, errors } = await openSignedIn(running, place, {
      id: 'u1',
      name: 'Ana',
      permissions: ['Test Bots'],
    });
    await openSettings(page, { setting: 'testBots.list' });
    const bots = page.locator('[data-page="testBots"]');
    await bots.getByText('No bots yet').waitFor();
    await bots.getByRole('button', { name: 'New bot' }).click();
    await bots.getByText('Your bots · 1/5').waitFor();
    const [{ bot }] = control.testBotRecords();

    await bots.getByRole('button', { name: bot.name, exact: true }).click();
    const field = bots.getByRole('textbox', { name: 'Rename' });
    await field.fill('  Scout  ');
    await field.press('Enter');
    await bots.getByRole('button', { name: 'Scout', exact: true }).waitFor();
    assert.equal(control.testBotRecords()[0].bot.name, 'Scout');

    await bots.getByLabel('Channel').selectOption('patrol');
    await bots.getByText('In Patrol').waitFor();
    assert.equal(control.testBotRecords()[0].bot.channelId, 'patrol');

    await bots.getByRole('button', { name: 'Remove bot' }).click();
    await page.getByRole('dialog', { name: 'Remove Scout?' }).getByRole('button', { name: 'Remove bot' }).click();
    await bots.getByText('No bots yet').waitFor();
    await eventually(() => control.testBotRecords().length === 0, 'the bot gone from the service');
    assert.deepEqual(unexpected(errors), []);
    if (place === places[0]) await page.close();
  });
}

test('a member who only manages messages sees the queue alone and is refused a ban', async () => {
  const { control } = running.service;
  control.addMember({ id: 'u2', name: 'Bea' });
  const { page, errors } = await openSignedIn(running, places[0], {
    id: 'u1',
    name: 'Mod',
    permissions: ['Manage Messages'],
  });
  const token = control.addMember({ id: 'u1', name: 'Mod', permissions: ['Manage Messages'] });
  await openSettings(page, { setting: 'moderation.reports' });
  const moderation = page.locator('[data-page="moderation"]');
  await moderation.getByText('No open reports').waitFor();
  assert.equal(await moderation.getByRole('radiogroup').count(), 0);
  assert.equal(await moderation.locator('[data-setting-id="moderation.bans"]').count(), 0);

  const refused = await callService(running.service.origin, token, 'POST', '/api/bans', { userId: 'u2' });
  assert.equal(refused.status, 403);
  assert.equal(control.moderationActions().length, 0);
  assert.deepEqual(unexpected(errors), []);
  await page.close();
});
