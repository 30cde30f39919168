// A beta tester's banner from pick to profile, in both places: the tester crops a 3,000 × 1,000 picture and
// sends it, the service receives a 1,200 × 480 WebP that ffprobe reads, the owner approves it from a page in the
// other place, and the tester's preview shows the approved banner. A member outside the beta programme is
// refused the style.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { callService } from '../service/serviceCall.mjs';
import { eventually, openSettings, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';

const running = useBothPlaces();
const [chromium, desktop] = placesOf(running);
const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-banner-'));
after(() => rmSync(folder, { recursive: true, force: true }));

const picture = path.join(folder, 'wide.png');
execFileSync('ffmpeg', [
  '-v',
  'error',
  '-f',
  'lavfi',
  '-i',
  'testsrc=size=3000x1000',
  '-frames:v',
  '1',
  picture,
]);

// A display without a microphone says so when the settings window lists the devices.
const unexpected = (errors) => errors.filter((error) => !/Failed to enumerate audio devices/.test(error));

/** The stream ffprobe finds in the bytes of upload `id`. */
async function probedUpload(id) {
  const reader = running.service.control.addMember({ id: 'probe', name: 'Probe' });
  const answer = await fetch(`${running.service.origin}/api/uploads/${id}`, {
    headers: { authorization: 'Bearer ' + reader },
  });
  const file = path.join(folder, id);
  writeFileSync(file, Buffer.from(await answer.arrayBuffer()));
  const probe = execFileSync('ffprobe', [
    '-v',
    'error',
    '-show_entries',
    'stream=codec_name,width,height',
    '-of',
    'json',
    file,
  ]);
  return JSON.parse(String(probe)).streams[0];
}

async function sendBanner(place) {
  const opened = await openSignedIn(running, place, { id: 'u1', name: 'Ana', betaMember: true });
  await openSettings(opened.page, { setting: 'profileStyle.banner' });
  const style = opened.page.locator('[data-page="profileStyle"]');
  await style.locator('input[type="file"]').setInputFiles(picture);
  const send = style.getByRole('button', { name: 'Send for review' });
  await eventually(() => send.isEnabled(), 'the picture to decode');
  await send.click();
  await style.locator('[data-banner-pending]').waitFor();
  const pendingId = running.service.control.profileStyle('u1').pendingBannerId;
  assert.deepEqual(await probedUpload(pendingId), { codec_name: 'webp', width: 1200, height: 480 });
  return { ...opened, style, pendingId };
}

async function approveFrom(place, id) {
  const { page, errors } = await openSignedIn(running, place, { id: 'u9', name: 'Olga', bypass: true });
  await openSettings(page, { setting: 'banners.list' });
  const entry = page.locator(`[data-banner-entry="${id}"]`);
  await entry.getByRole('button', { name: 'Approve' }).click();
  await entry.waitFor({ state: 'detached' });
  assert.equal(await page.locator('[data-page="banners"] [data-pending-count]').textContent(), '0');
  return { page, errors };
}

async function bannerShown(style) {
  await style.getByText('Your banner is up').waitFor();
  const image = style.locator('[data-style-preview] [data-banner] img');
  await image.waitFor();
  await eventually(
    async () => (await image.evaluate((element) => element.naturalWidth)) === 1200,
    'the banner image',
  );
}

for (const [member, owner] of [
  [chromium, desktop],
  [desktop, chromium],
]) {
  test(`a banner sent from ${member.name} and approved from ${owner.name} shows in the preview`, async () => {
    const tester = await sendBanner(member);
    const reviewer = await approveFrom(owner, tester.pendingId);
    await bannerShown(tester.style);
    assert.equal(running.service.control.profileStyle('u1').bannerId, tester.pendingId);
    assert.deepEqual(unexpected(tester.errors), []);
    assert.deepEqual(unexpected(reviewer.errors), []);
    for (const opened of [tester, reviewer]) {
      if (opened.page.url().startsWith('app://')) await opened.page.evaluate(() => localStorage.clear());
      else await opened.page.close();
    }
  });
}

test('a member outside the beta programme is refused the style', async () => {
  const member = running.service.control.addMember({ id: 'u2', name: 'Bea' });
  const refused = await callService(running.service.origin, member, 'PUT', '/api/profile/style', {
    primaryColor: '#5865f2',
  });
  assert.equal(refused.status, 403);
});
