// Structure proposals against the fake service, in both places: a member adds a channel to a category and
// renames a role in the simulator, sends the proposal and finds it under "My proposals"; a reviewer signed in
// in the other place sees the counter beside the page and accepts it with an answer; the author's page tells
// them; and the service refuses the author's own attempt to accept it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { channelRecord } from '../service/routes/channels.mjs';
import { callService } from '../service/serviceCall.mjs';
import { eventually, openSettings, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';

const running = useBothPlaces();
const [chromium, desktop] = placesOf(running);

// A display without a microphone says so when the settings window lists the devices.
const unexpected = (errors) => errors.filter((error) => !/Failed to enumerate audio devices/.test(error));

function liveStructure() {
  const { control } = running.service;
  control.setChannels(
    [
      {
        id: 'police',
        name: 'Police',
        icon: null,
        color: 0,
        parentId: null,
        position: 0,
      },
    ],
    [
      channelRecord({
        id: 'patrol',
        name: 'Patrol',
        categoryId: 'police',
        position: 0,
      }),
    ],
  );
  control.setRoles([
    {
      id: 'officer',
      name: 'Officer',
      color: '#3366ff',
      position: 1,
      permissions: '0',
    },
    {
      id: 'chief',
      name: 'Chief',
      color: '#aa0000',
      position: 0,
      permissions: '0',
    },
  ]);
}

// The settings window on the proposals page, through its entry in the page list; answers that entry.
async function openProposals(page) {
  await openSettings(page, { setting: 'proposals.new' });
  await page.locator('[data-page="proposals"]').waitFor();
  return page.getByRole('tab', { name: /Propose channels and roles/ });
}

async function proposeAndAccept(authorPlace, reviewerPlace) {
  const { control } = running.service;
  liveStructure();
  const reviewer = await openSignedIn(running, reviewerPlace, {
    id: 'u2',
    name: 'Rev',
    permissions: ['Manage Structure Proposals'],
  });
  const author = await openSignedIn(running, authorPlace, {
    id: 'u1',
    name: 'Ana',
  });
  await eventually(
    () =>
      ['u1', 'u2'].every((id) =>
        control.connections().some((socket) => socket.userId === id && socket.active),
      ),
    'both pages on the realtime socket',
  );

  await openProposals(author.page);
  const page = author.page.locator('[data-page="proposals"]');
  const police = page.locator('[data-row-key="cat:police"]');
  await police.hover();
  await police.getByRole('button', { name: 'Add a channel here' }).click();
  await page.getByRole('radio', { name: 'Roles', exact: true }).click();
  await page.locator('[data-row-key="role:officer"]').click();
  await page.getByRole('textbox', { name: 'Name' }).fill('Senior officer');
  await page.getByText('New channel "New channel" in "Police"').waitFor();
  await page.getByText('Rename the role "Officer" to "Senior officer"').waitFor();
  await page.getByRole('radio', { name: 'Channels and categories · 1' }).waitFor();
  await page.getByRole('radio', { name: 'Roles · 1' }).waitFor();
  await page
    .getByRole('textbox', { name: "What it's needed for" })
    .fill('The night shift needs its own channel.');
  await page.getByRole('button', { name: 'Send proposal' }).click();
  await author.page.getByText("Proposal sent. You'll be told when it's reviewed.").waitFor();
  const [stored] = control.structureProposals();
  assert.deepEqual([stored.name, stored.status], ['New channel, Senior officer', 'pending']);
  const own = page.locator(`[data-proposal="${stored.id}"]`);
  await own.getByText('New channel, Senior officer').waitFor();
  assert.equal(
    await page.getByRole('radio', { name: 'My proposals (1)' }).getAttribute('aria-checked'),
    'true',
  );
  const authorToken = control.addMember({ id: 'u1', name: 'Ana' });
  const path = `/api/structure-proposals/${stored.id}`;
  const selfAccepted = await callService(running.service.origin, authorToken, 'PUT', path, {
    status: 'accepted',
  });
  assert.equal(selfAccepted.status, 403);

  const pageTab = await openProposals(reviewer.page);
  await eventually(async () => (await pageTab.textContent()).endsWith('1'), 'the counter beside the page');
  const inbox = reviewer.page.locator('[data-page="proposals"]');
  await inbox.getByRole('radio', { name: 'Inbox (1)' }).click();
  const card = inbox.locator(`[data-proposal="${stored.id}"]`);
  await card.getByText('Rename the role "Officer" to "Senior officer"').waitFor();
  await card.getByRole('textbox', { name: 'Answer for the proposer' }).fill('Done tonight.');
  await card.getByRole('button', { name: 'Accept' }).click();
  await author.page.getByText('Your proposal "New channel, Senior officer" was accepted.').waitFor();
  await own.getByText('Done tonight.').waitFor();
  await eventually(async () => !(await pageTab.textContent()).endsWith('1'), 'the counter to go');

  assert.deepEqual(unexpected(author.errors), []);
  assert.deepEqual(unexpected(reviewer.errors), []);
  return { author, reviewer };
}

test('a member in the desktop window proposes what a reviewer in Chromium accepts', async () => {
  const { reviewer } = await proposeAndAccept(desktop, chromium);
  await reviewer.page.close();
});

test('a member in Chromium proposes what a reviewer in the desktop window accepts', async () => {
  const { author } = await proposeAndAccept(chromium, desktop);
  await author.page.close();
});
