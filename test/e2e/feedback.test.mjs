// The feedback page against the fake service, in Debian's Chromium and in the desktop window: a report sent with a
// pasted and a dropped screenshot reaches the service with both upload ids, is listed with its thumbnails, opens in
// the image viewer, is edited and removed; an image left unsent when the page closes is deleted on the service. In
// Chromium the map spot picker of a GPS report zooms around the pointer, marks the spot after a 3-pixel drag and
// pans after a 5-pixel one.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { callService } from '../service/serviceCall.mjs';
import { eventually, openSettings, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';

const running = useBothPlaces();
const [chromium, desktop] = placesOf(running);

// A PNG of one pixel, the screenshot every test attaches.
const pixelPng =
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';

// A display without a microphone says so when the settings window lists the devices.
const unexpected = (errors) => errors.filter((error) => !/Failed to enumerate audio devices/.test(error));

// The page of a new member, or of `member` when given, once it shows `listed`.
async function feedbackPage(
  place,
  { member = { id: 'u1', name: 'Ana' }, listed = "You haven't sent anything yet" } = {},
) {
  const opened = await openSignedIn(running, place, member);
  await openSettings(opened.page, { tab: 'Feedback' });
  const feedback = opened.page.locator('[data-page="feedback"]');
  await feedback.getByText(listed).waitFor();
  return { ...opened, feedback };
}

/** Pastes the screenshot on the page's body, as Ctrl+V of a copied picture does. */
const pasteScreenshot = (page) =>
  page.evaluate((base64) => {
    const transfer = new DataTransfer();
    transfer.items.add(
      new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], 'shot.png', { type: 'image/png' }),
    );
    document.body.dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: transfer, bubbles: true, cancelable: true }),
    );
  }, pixelPng);

/** Drops the screenshot on the attachment field, as a drag from the file manager does. */
const dropScreenshot = (page) =>
  page.evaluate((base64) => {
    const transfer = new DataTransfer();
    transfer.items.add(
      new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], 'drop.png', { type: 'image/png' }),
    );
    const field = document.querySelector('[data-attachment-field]');
    for (const type of ['dragover', 'drop'])
      field.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, pixelPng);

// A browser page goes when its test is done: pages of one browser share their storage, so an open one would
// follow the next test's sign-in. The desktop window stays, for the next test to navigate.
const leave = (place, page) => (place === chromium ? page.close() : undefined);

const doneTiles = (feedback) => feedback.locator('[data-attachment-field] [data-attachment="done"]');
const heldUploads = () => running.service.control.uploads().map((upload) => upload.id);

for (const place of [chromium, desktop]) {
  test(`${place.name}: a report with two screenshots is sent, viewed, edited and removed`, async () => {
    const { page, errors, feedback } = await feedbackPage(place);
    await feedback.getByLabel('In one line').fill('The map freezes');
    await feedback.getByLabel('What happened?').fill('It freezes when I zoom in on the harbour.');
    await pasteScreenshot(page);
    await dropScreenshot(page);
    await eventually(async () => (await doneTiles(feedback).count()) === 2, 'both screenshots stored');
    const uploaded = heldUploads();
    await feedback.getByRole('button', { name: 'Send report' }).click();
    await eventually(
      () => running.service.control.feedbackReports().length === 1,
      'the report at the service',
    );
    const [sent] = running.service.control.feedbackReports();
    assert.deepEqual(
      sent.attachments.map((attachment) => attachment.id),
      uploaded,
    );
    assert.equal(sent.title, 'The map freezes');

    const listed = feedback.locator(`[data-report="${sent.id}"]`);
    await listed.getByRole('button', { name: 'Open image 2' }).click();
    const viewer = page.getByRole('dialog', { name: 'Image viewer' });
    await viewer.getByText('2 of 2').waitFor();
    await eventually(
      () =>
        viewer
          .getByRole('img', { name: 'Image 2' })
          .evaluate((image) => image.complete && image.naturalWidth === 1),
      'the full image shown',
    );
    await page.keyboard.press('ArrowRight');
    await viewer.getByText('1 of 2').waitFor();
    await viewer.getByRole('button', { name: 'Close' }).click();
    await viewer.waitFor({ state: 'detached' });
    await feedback.waitFor();

    await listed.getByRole('button', { name: /^Edit \(\d+ min left\)$/ }).click();
    const form = feedback.locator(`[data-report-edit="${sent.id}"]`);
    await form.getByLabel('In one line').fill('The map freezes at the harbour');
    await form.getByRole('button', { name: 'Save' }).click();
    await eventually(
      () => running.service.control.feedbackReports()[0].title === 'The map freezes at the harbour',
      'the edit at the service',
    );
    await listed.getByText('The map freezes at the harbour').waitFor();
    assert.deepEqual(heldUploads(), uploaded, 'an edit without touching the screenshots keeps them');

    await listed.getByRole('button', { name: 'Remove report' }).click();
    await page
      .getByRole('dialog', { name: 'Remove this report?' })
      .getByRole('button', { name: 'Remove' })
      .click();
    await eventually(() => running.service.control.feedbackReports().length === 0, 'the report removed');
    assert.deepEqual(heldUploads(), []);
    await feedback.getByText("You haven't sent anything yet").waitFor();
    assert.deepEqual(unexpected(errors), []);
    await leave(place, page);
  });

  test(`${place.name}: an image left unsent is deleted when the page closes`, async () => {
    const { page, errors, feedback } = await feedbackPage(place);
    await pasteScreenshot(page);
    await eventually(async () => (await doneTiles(feedback).count()) === 1, 'the screenshot stored');
    assert.equal(heldUploads().length, 1);
    await openSettings(page, { tab: 'Account' });
    await feedback.waitFor({ state: 'detached' });
    await eventually(() => heldUploads().length === 0, 'the DELETE of the unsent upload');
    assert.deepEqual(unexpected(errors), []);
    await leave(place, page);
  });
}

// Where the pin points on the page, and the picker's view as the map layer is placed.
const pinTip = (picker) =>
  picker.locator('[data-spot-pin]').evaluate((pin) => {
    const box = pin.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.bottom };
  });
const viewOf = (picker) =>
  picker.locator('[data-map-plane]').evaluate((plane) => {
    const [, x, y, z] = /translate\(([-\d.e]+)px, ([-\d.e]+)px\) scale\(([-\d.e]+)\)/.exec(
      plane.style.transform,
    );
    return { x: Number(x), y: Number(y), z: Number(z) };
  });
const near = (a, b, what) => assert.ok(Math.abs(a - b) < 0.75, `${what}: ${a} against ${b}`);

test("Debian's Chromium: the spot picker zooms around the pointer, marks after 3 pixels and pans after 5", async () => {
  const member = { id: 'u1', name: 'Ana' };
  const token = running.service.control.addMember(member);
  const created = await callService(running.service.origin, token, 'POST', '/api/feedback', {
    kind: 'bug',
    title: 'Wrong turn',
    message: 'The GPS sends me the wrong way here.',
    area: 'gps',
    location: { x: 2600, y: 2700 },
  });
  assert.equal(created.status, 200);
  const { page, errors, feedback } = await feedbackPage(chromium, { member, listed: 'Wrong turn' });
  await feedback.getByRole('button', { name: /^Edit/ }).click();
  const picker = feedback.getByRole('group', { name: 'Spot on the map' });
  await picker.locator('[data-spot-pin]').waitFor();
  await picker.scrollIntoViewIfNeeded();
  const box = await picker.boundingBox();
  const at = { x: box.x + box.width / 2 + 40, y: box.y + box.height / 2 + 20 };

  const before = await viewOf(picker);
  const spotUnder = (view, point) => ({
    x: (point.x - box.x - view.x) / view.z,
    y: (point.y - box.y - view.y) / view.z,
  });
  const anchored = spotUnder(before, at);
  await page.mouse.move(at.x, at.y);
  await page.mouse.wheel(0, -120);
  await eventually(async () => (await viewOf(picker)).z > before.z, 'the wheel to zoom in');
  const zoomed = await viewOf(picker);
  near(zoomed.z / before.z, Math.exp(0.216), 'the zoom factor of one wheel step');
  const still = spotUnder(zoomed, at);
  near(still.x, anchored.x, 'the map point under the pointer (x)');
  near(still.y, anchored.y, 'the map point under the pointer (y)');

  await page.mouse.down();
  await page.mouse.move(at.x + 3, at.y, { steps: 3 });
  await page.mouse.up();
  const marked = await pinTip(picker);
  near(marked.x, at.x + 3, 'the pin after a 3-pixel drag (x)');
  near(marked.y, at.y, 'the pin after a 3-pixel drag (y)');
  assert.deepEqual(await viewOf(picker), zoomed, 'a 3-pixel drag does not pan');

  await page.mouse.move(at.x - 60, at.y - 30);
  await page.mouse.down();
  await page.mouse.move(at.x - 55, at.y - 30, { steps: 5 });
  await page.mouse.up();
  const panned = await viewOf(picker);
  near(panned.x - zoomed.x, 5, 'the pan of a 5-pixel drag');
  near((await pinTip(picker)).x, marked.x + 5, 'the pin moved with the map');

  await feedback.getByRole('button', { name: 'Save' }).click();
  await eventually(
    () => running.service.control.feedbackReports()[0].editedAt !== null,
    'the edit with the new spot at the service',
  );
  const { location } = running.service.control.feedbackReports()[0];
  const expected = spotUnder(zoomed, { x: at.x + 3, y: at.y });
  for (const axis of ['x', 'y']) {
    assert.equal(Math.round(location[axis] * 10), location[axis] * 10, `${axis} to one decimal`);
    assert.ok(Math.abs(location[axis] - expected[axis]) <= 0.05 + 1 / zoomed.z, `${axis}: ${location[axis]}`);
  }
  assert.deepEqual(unexpected(errors), []);
  await page.close();
});
