// The owner's feedback board and uploaded images review against the fake service, in Debian's Chromium and in the
// desktop window: a card dragged into "Planned" with the pointer stores the status, a reply sent from the drawer
// reaches the reporter's own page with the new status, and "Mark all as viewed" empties "New".
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { callService } from '../service/serviceCall.mjs';
import { eventually, openSettings, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';

const running = useBothPlaces();
const [chromium, desktop] = placesOf(running);

const reporter = { id: 'u1', name: 'Ana' };
const owner = { id: 'u3', name: 'Olga', bypass: true };

// A display without a microphone says so when the settings window lists the devices.
const unexpected = (errors) => errors.filter((error) => !/Failed to enumerate audio devices/.test(error));

// A PNG of one pixel, the screenshot the reporter attaches.
const pixelPng = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
  'base64',
);

async function uploadScreenshot(token) {
  const answer = await fetch(`${running.service.origin}/api/uploads?purpose=feedback&page=p1`, {
    method: 'POST',
    headers: { authorization: 'Bearer ' + token, 'content-type': 'image/png' },
    body: pixelPng,
  });
  return (await answer.json()).upload.id;
}

/** The reporter's report, sent through the service, with a screenshot; answers its id. */
async function reportOfAna() {
  const token = running.service.control.addMember(reporter);
  const sent = await callService(running.service.origin, token, 'POST', '/api/feedback', {
    kind: 'bug',
    title: 'Radio cuts out',
    message: 'The radio cuts out near the harbour.',
    attachments: [await uploadScreenshot(token)],
  });
  assert.equal(sent.status, 200);
  return sent.body.report.id;
}

const centreOf = async (locator) => {
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
};

// A browser page goes when its test is done: pages of one browser share their storage. The desktop window stays.
const leave = (place, page) => (place === chromium ? page.close() : undefined);

for (const place of [chromium, desktop]) {
  test(`${place.name}: a dragged card and a reply reach the reporter`, async () => {
    const id = await reportOfAna();
    const { page, errors } = await openSignedIn(running, place, owner);
    await openSettings(page, { tab: 'FeedbackBoard' });
    const board = page.locator('[data-page="feedbackBoard"]');
    const card = board.locator(`[data-card="${id}"]`);
    const planned = board.locator('[data-board-column="planned"]');
    await board.locator('[data-board-column="open"]').getByText('Radio cuts out').waitFor();

    const from = await centreOf(card);
    const to = await centreOf(planned);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 12 });
    await page.mouse.up();
    await planned.getByText('Radio cuts out').waitFor();
    await eventually(
      () => running.service.control.feedbackReports()[0].status === 'planned',
      'the status at the service',
    );

    await planned.locator(`[data-card="${id}"]`).click();
    const drawer = page.getByRole('dialog', { name: 'Radio cuts out' });
    await drawer.getByLabel('Reply to the reporter').fill('Fixed in the next update.');
    await drawer.getByRole('button', { name: 'Send reply' }).click();
    await drawer.getByRole('button', { name: 'Update reply' }).waitFor();
    assert.equal(running.service.control.feedbackReports()[0].reply, 'Fixed in the next update.');
    await page.keyboard.press('Escape');
    await drawer.waitFor({ state: 'detached' });
    assert.deepEqual(unexpected(errors), []);
    await leave(place, page);

    const mine = await openSignedIn(running, place, reporter);
    await openSettings(mine.page, { tab: 'Feedback' });
    const listed = mine.page.locator(`[data-page="feedback"] [data-report="${id}"]`);
    await listed.getByText('Fixed in the next update.').waitFor();
    assert.equal(await listed.locator('[aria-current="step"]').getAttribute('data-step'), 'planned');
    assert.deepEqual(unexpected(mine.errors), []);
    await leave(place, mine.page);
  });

  test(`${place.name}: "Mark all as viewed" empties "New"`, async () => {
    await reportOfAna();
    await uploadScreenshot(running.service.control.addMember(reporter));
    const { page, errors } = await openSignedIn(running, place, owner);
    await openSettings(page, { tab: 'Images' });
    const images = page.locator('[data-page="images"]');
    await images.getByRole('radio', { name: 'New · 2' }).waitFor();
    assert.equal(await images.locator('[data-upload]').count(), 2);
    await images.getByText('Radio cuts out').waitFor();
    await images.getByText('Report not sent yet').waitFor();

    await images.getByRole('button', { name: 'Mark all as viewed' }).click();
    await images.getByText("You're up to date").waitFor();
    await images.getByRole('radio', { name: 'New · 0' }).waitFor();
    assert.ok(running.service.control.uploads().every((upload) => upload.reviewedAt !== null));
    await images.getByRole('radio', { name: 'All · 2' }).click();
    await eventually(async () => (await images.locator('[data-upload]').count()) === 2, 'both under "All"');
    assert.deepEqual(unexpected(errors), []);
    await leave(place, page);
  });
}
