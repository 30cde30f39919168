// The sessions page against the fake service, with the same member signed in in Debian's Chromium and in the
// desktop window: each place lists both sessions, marks its own, and signing the other place out leaves this
// one signed in while the other page, told "session-revoked" over its realtime socket, returns to sign-in.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { callService } from '../service/serviceCall.mjs';
import { eventually, openSettings, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';

const running = useBothPlaces();
const [chromium, desktop] = placesOf(running);
const ana = { id: 'u1', name: 'Ana' };

// A display without a microphone says so when the settings window lists the devices.
const unexpected = (errors) => errors.filter((error) => !/Failed to enumerate audio devices/.test(error));

const listedBy = async (token) =>
  (await callService(running.service.origin, token, 'GET', '/api/sessions')).body?.sessions;
const tokenOf = (page) => page.evaluate(() => localStorage.getItem('tolvo.session-token'));

for (const [acting, other] of [
  [desktop, chromium],
  [chromium, desktop],
]) {
  test(`${acting.name} signs ${other.name} out and stays signed in`, async () => {
    // The place opened first holds the realtime connection; the other is asked whether to take it over.
    const here = await openSignedIn(running, acting, ana);
    const there = await openSignedIn(running, other, ana);
    await eventually(
      async () =>
        (await listedBy(await tokenOf(here.page)))?.filter((session) => session.online).length === 2,
      'both places connected',
    );
    await openSettings(here.page, { setting: 'sessions.list' });
    const sessions = here.page.locator('[data-page="sessions"]');
    const rows = sessions.locator('[data-session]');
    await eventually(async () => (await rows.count()) === 2, 'both sessions listed');
    const current = rows.first();
    await current.getByText('This device').waitFor();
    assert.equal(await current.getByRole('button').count(), 0);
    assert.equal(await sessions.getByRole('button', { name: 'Sign out everywhere else' }).count(), 0);
    assert.equal(await rows.nth(1).getByText('Connected now').count(), 1);

    await rows.nth(1).getByRole('button', { name: 'Sign out' }).click();
    await here.page
      .getByRole('dialog', { name: 'Close this session?' })
      .getByRole('button', { name: 'Sign out' })
      .click();
    await eventually(async () => (await rows.count()) === 1, 'the other session removed');
    await there.page.locator('[data-view="login"]').waitFor();

    const left = await listedBy(await tokenOf(here.page));
    assert.deepEqual(
      left.map((session) => session.current),
      [true],
    );
    assert.equal(await here.page.locator('[data-view="desktop-layout"]').count(), 1);
    assert.deepEqual(unexpected(here.errors), []);
  });
}
