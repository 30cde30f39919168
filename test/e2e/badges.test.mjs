// The owner's badges page against the fake service, in both places: the owner gives "mentor" with a note to a
// member signed in in the other place, whose page shows the badge's toast; a member without the owner's right
// is refused the grant route.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { callService } from '../service/serviceCall.mjs';
import { eventually, openSettings, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';

const running = useBothPlaces();
const [chromium, desktop] = placesOf(running);

// A display without a microphone says so when the settings window lists the devices.
const unexpected = (errors) => errors.filter((error) => !/Failed to enumerate audio devices/.test(error));

async function ownerGivesMentor(ownerPlace, memberPlace) {
  const control = running.service.control;
  const member = await openSignedIn(running, memberPlace, { id: 'u2', name: 'Bea' });
  await eventually(
    () => control.connections().some((socket) => socket.userId === 'u2' && socket.active),
    "the member's page on the realtime socket",
  );
  const owner = await openSignedIn(running, ownerPlace, { id: 'u1', name: 'Ana', bypass: true });
  await openSettings(owner.page, { setting: 'badges.list' });
  const badges = owner.page.locator('[data-page="badges"]');
  await badges.locator('[data-badge-tab="mentor"]').click();
  await badges.getByRole('textbox', { name: 'Search by name…' }).fill('bea');
  await badges.locator('[data-member="u2"]').click();
  await badges.getByRole('textbox', { name: 'Note (optional)' }).fill('Shows new players the radio');
  await badges.getByRole('button', { name: 'Give badge' }).click();
  await badges.locator('[data-holder="u2"]').getByText('Shows new players the radio').waitFor();

  await member.page.getByText("You've got a new badge on your profile: Mentor. Thank you!").waitFor();
  assert.deepEqual(
    control.badgeGrants().map(({ badge, userId, note }) => ({ badge, userId, note })),
    [{ badge: 'mentor', userId: 'u2', note: 'Shows new players the radio' }],
  );

  const stranger = control.addMember({ id: 'u3', name: 'Cai', isAdmin: true });
  const refused = await callService(running.service.origin, stranger, 'PUT', '/api/admin/badges/mentor/u3', {
    note: null,
  });
  assert.equal(refused.status, 403);
  assert.equal(control.badgeGrants().length, 1);
  assert.deepEqual(unexpected(owner.errors), []);
  assert.deepEqual(unexpected(member.errors), []);
  return { owner, member };
}

test('the owner in the desktop window gives a badge that a member in Chromium is told of', async () => {
  const { member } = await ownerGivesMentor(desktop, chromium);
  await member.page.close();
});

test('the owner in Chromium gives a badge that a member in the desktop window is told of', async () => {
  const { owner } = await ownerGivesMentor(chromium, desktop);
  await owner.page.close();
});
