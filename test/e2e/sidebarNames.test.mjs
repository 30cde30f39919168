// The sidebar's presence rows in the desktop window against the fake community service: a member in a voice
// channel shows under it in the name style their user info holds, in the style's own font, and plain while the
// service knows no style for them. A neon name, white letters in a coloured glow, can be read on the light sidebar.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { channelRecord } from '../service/routes/channels.mjs';
import { desktopPlace, eventually, openSignedIn, QUIET_MAP, useBothPlaces } from './harness.mjs';
import { inPatrol } from './memberStates.mjs';
import { readabilityFaults } from './readability.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';

const running = useBothPlaces();
const { signOut } = realtimeMembers(running);

function seatCarlaAndDani(control) {
  control.setChannels(
    [{ id: 'police', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
    [channelRecord({ id: 'patrol', name: 'Patrol', categoryId: 'police', position: 0 })],
  );
  for (const [id, name] of [
    ['u7', 'Carla'],
    ['u8', 'Dani'],
  ])
    control.addMember({ id, name });
  control.setUserInfo('u7', { style: { name: { font: 'pixel', effect: 'neon', color1: '#ff00ff' } } });
  control.setResidents([inPatrol('u7', 'Carla'), inPatrol('u8', 'Dani')]);
}

test("a member in a channel shows in the sidebar in their name style's font", async () => {
  const control = running.service.control;
  seatCarlaAndDani(control);
  const opened = await openSignedIn(running, desktopPlace(running), { id: 'u1', name: 'Ana' }, QUIET_MAP);
  const { page } = opened;

  const styled = page.locator('[data-member-row="u7"] [data-styled-name]');
  await styled.waitFor();
  assert.match(await styled.evaluate((name) => getComputedStyle(name).fontFamily), /Corvane Name pixel/);
  // One name is drawn, letter by letter; the whole name is there once more for screen readers.
  assert.equal(await styled.locator('[aria-hidden="true"]').innerText(), 'Carla');
  const plain = page.locator('[data-member-row="u8"]');
  await plain.getByText('Dani').waitFor();
  await eventually(() => control.userInfoRequests('u8') > 0, "Dani's user info asked for");
  assert.equal(await plain.locator('[data-styled-name]').count(), 0);
  assert.deepEqual(opened.errors, []);
  await signOut(opened);
});

for (const theme of ['light', 'light-classic', 'dark']) {
  test(`a neon name reads on the sidebar in ${theme}`, async () => {
    seatCarlaAndDani(running.service.control);
    const member = { id: 'u1', name: 'Ana' };
    const opened = await openSignedIn(running, desktopPlace(running), member, { ...QUIET_MAP, theme });
    const { page } = opened;
    await page.locator('[data-member-row="u7"] [data-styled-name] .nch').first().waitFor();
    const nameFaults = (await readabilityFaults(page)).filter((fault) => fault.includes('data-styled-name'));
    assert.deepEqual(nameFaults, []);
    await signOut(opened);
  });
}
