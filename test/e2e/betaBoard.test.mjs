// The beta board and polls in both places. A tester's topic holding markup, a script handler and a link reaches
// another tester as text: no handler runs, and in the desktop window the clicked link reaches a stand-in
// `xdg-open`. The owner publishes a poll through the page; a tester votes and sees the results.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { callService } from '../service/serviceCall.mjs';
import {
  desktopTools,
  openSettings,
  openSignedIn,
  placesOf,
  systemBrowserStandIn,
  useBothPlaces,
} from './harness.mjs';

const systemBrowser = systemBrowserStandIn();
const running = useBothPlaces({
  appEnv: () => ({ PATH: `${systemBrowser.folder}:${process.env.PATH}` }),
});
const { eventually } = desktopTools(running);

// A display without a microphone says so when the settings window lists the devices.
const unexpected = (errors) => errors.filter((error) => !/Failed to enumerate audio devices/.test(error));

const hostile = '<img src=x onerror="window.boardHandlerRan = true"> broke the map.';
const link = 'https://example.com/beta-notes';

for (const place of placesOf(running)) {
  test("another tester's markup shows as text and runs nothing in " + place.name, async () => {
    const ben = running.service.control.addMember({ id: 'u2', name: 'Ben', betaMember: true });
    const posted = await callService(running.service.origin, ben, 'POST', '/api/beta/posts', {
      kind: 'discussion',
      title: 'Map <b>broken</b>',
      body: `${hostile}\n\nSee [the notes](${link}).`,
      appVersion: '1.0.0',
    });
    assert.equal(posted.status, 200);
    const { page, errors, base } = await openSignedIn(running, place, {
      id: 'u1',
      name: 'Ana',
      betaMember: true,
    });
    const desktop = base.startsWith('app://');
    await openSettings(page, { setting: 'betaBoard.list' });
    const board = page.locator('[data-page="betaBoard"]');
    await board.getByText('Map <b>broken</b>').click();
    const topic = board.locator('article');
    await topic.getByText(hostile).waitFor();
    assert.equal(await topic.locator('img:not([role]), b').count(), 0);
    assert.equal(await page.evaluate(() => window.boardHandlerRan), undefined);
    if (desktop) {
      await topic.getByRole('link', { name: 'the notes' }).click();
      await eventually(() => systemBrowser.opened().join() === link, 'the link opened');
    } else {
      assert.equal(await topic.getByRole('link', { name: 'the notes' }).getAttribute('href'), link);
    }
    assert.deepEqual(unexpected(errors), []);
    if (!desktop) await page.close();
  });

  test('the owner publishes a poll and a tester votes and sees the results in ' + place.name, async () => {
    const owner = await openSignedIn(running, place, {
      id: 'o1',
      name: 'Olga',
      bypass: true,
      betaMember: true,
    });
    await openSettings(owner.page, { setting: 'betaPolls.list' });
    const ownerPolls = owner.page.locator('[data-page="betaPolls"]');
    await ownerPolls.waitFor();
    await ownerPolls.getByRole('button', { name: 'New poll' }).click();
    await ownerPolls.getByLabel('Question').fill('Which map next?');
    await ownerPolls.getByPlaceholder('Option 1').fill('Harbour');
    await ownerPolls.getByPlaceholder('Option 2').fill('Desert');
    await ownerPolls.getByRole('button', { name: 'Publish' }).click();
    await ownerPolls.getByText('Which map next?').waitFor();
    assert.deepEqual(unexpected(owner.errors), []);
    if (!owner.base.startsWith('app://')) await owner.page.close();

    const { page, errors } = await openSignedIn(running, place, { id: 'u1', name: 'Ana', betaMember: true });
    await openSettings(page, { setting: 'betaPolls.list' });
    const poll = page.locator('[data-page="betaPolls"] li', { hasText: 'Which map next?' });
    await poll.getByText('Results once you vote').waitFor();
    await poll.getByRole('radio', { name: /Desert/ }).click();
    await poll.getByRole('button', { name: 'Vote' }).click();
    await poll.getByText('Votes: 1').waitFor();
    await poll.getByText('100% (1)').waitFor();
    await poll.getByText('0% (0)').waitFor();
    assert.deepEqual(unexpected(errors), []);
    if (!owner.base.startsWith('app://')) await page.close();
  });
}
