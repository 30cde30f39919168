// The beta programme end to end. In the desktop window a member applies and waits; the owner approves in
// Debian's Chromium, where the filter and the page counter show the waiting application; the member's page
// turns to the tester's on the pushed "beta-update", and Join opens the service's link through a stand-in
// `xdg-open`, the join itself pushed back. The owner's filter and counter in the desktop window too.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  desktopPlace,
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
const owner = { id: 'o1', name: 'Olga', bypass: true };
const stateOf = (page) => page.locator('[data-page="beta"]').getAttribute('data-beta-state');

/** The owner's page in `place`: the pending filter and the counter beside the page both count `pending`. */
async function ownerPage(place, pending) {
  const opened = await openSignedIn(running, place, owner);
  await openSettings(opened.page, { setting: 'betaProgram.list' });
  const list = opened.page.locator('[data-page="betaProgram"]');
  await list.getByRole('radio', { name: `Pending (${pending})` }).waitFor();
  const tab = opened.page.getByRole('tab', { name: /^Beta testers/ });
  await eventually(async () => (await tab.textContent()) === `Beta testers${pending}`, 'the counter shows');
  return { ...opened, list };
}

test('a member applies in the desktop window, is approved in Chromium and joins the Discord server', async () => {
  const [chromium, desktop] = placesOf(running);
  const member = await openSignedIn(running, desktop, { id: 'u1', name: 'Ana' });
  await openSettings(member.page, { setting: 'beta.program' });
  const beta = member.page.locator('[data-page="beta"]');
  await eventually(async () => (await stateOf(member.page)) === 'form', 'the form shows');
  await beta.getByLabel('1. Why do you want to join?').fill('I play every night and report what breaks.');
  for (const answer of ['Windows', 'Every day', 'Dispatch (Centralita)', 'No']) {
    await beta.getByRole('radio', { name: answer, exact: true }).click();
  }
  await beta.getByLabel('6. PC specs and OS version').fill('Ryzen 5, Debian 12');
  await beta.getByRole('checkbox', { name: 'I accept the beta rules' }).check();
  await beta.getByRole('button', { name: 'Send application' }).click();
  await beta.getByText('Application sent', { exact: true }).waitFor();
  assert.equal(await stateOf(member.page), 'pending');

  const reviewer = await ownerPage(chromium, 1);
  const card = reviewer.list.locator('[data-beta-application="u1"]');
  await card.getByText('I play every night and report what breaks.').waitFor();
  await card.getByText('Dispatch (Centralita)').waitFor();
  await card.getByRole('button', { name: 'Approve' }).click();
  await reviewer.list.getByRole('radio', { name: 'Testers (1)' }).waitFor();
  await reviewer.page.getByText('Ana is now a beta tester.').waitFor();
  assert.deepEqual(unexpected(reviewer.errors), []);
  await reviewer.page.close();

  await eventually(async () => (await stateOf(member.page)) === 'member', 'the page turns to the tester’s');
  await beta.getByText("You're a beta tester").waitFor();
  await beta.getByRole('button', { name: 'Join', exact: true }).click();
  await eventually(() => systemBrowser.opened().length === 1, 'the link reached the system browser');
  const [link] = systemBrowser.opened();
  assert.equal(new URL(link).origin, running.service.origin);
  await beta.getByText(/Finish in your browser/).waitFor();
  assert.equal((await fetch(link)).status, 200);
  await beta.getByRole('button', { name: 'Open Discord' }).waitFor();
  assert.deepEqual(unexpected(member.errors), []);
});

test("the owner's filter and counter in the desktop window", async () => {
  running.service.control.addMember({ id: 'u2', name: 'Ben' });
  running.service.control.setBetaApplication('u2', {});
  running.service.control.setBetaApplication('u3', { userName: 'Cy', status: 'approved' });
  const reviewer = await ownerPage(desktopPlace(running), 1);
  await reviewer.list.getByRole('radio', { name: 'Testers (1)' }).click();
  await reviewer.list.locator('[data-beta-application="u3"]').getByText('Cy').first().waitFor();
  await reviewer.list.getByRole('radio', { name: 'Pending (1)' }).click();
  await reviewer.list.locator('[data-beta-application="u2"]').getByRole('button', { name: 'Reject' }).click();
  await reviewer.list.getByRole('button', { name: 'Reject' }).last().click();
  await reviewer.list.getByText('No applications waiting').waitFor();
  const tab = reviewer.page.getByRole('tab', { name: /^Beta testers/ });
  await eventually(async () => (await tab.textContent()) === 'Beta testers', 'the counter is gone');
  assert.deepEqual(unexpected(reviewer.errors), []);
});
