// The account and profiles pages of the settings window in both places, for a signed-in member: the
// direct-messages switch holds after a reload and flips back with "Error" when the service refuses it; a
// profile is created, edited, selected and deleted, and a refused delete keeps the profile and its whisper
// shortcuts. In the desktop window, "Link Account" opens the linking page in a stand-in system browser, and
// the "tolvo:" link it ends with, delivered as a second start of the program, shows Roblox as linked.
import assert from 'node:assert/strict';
import { after, test } from 'node:test';
import { desktopTools, openSettings, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';
import { followToDeepLink, standInSystemBrowser } from './systemBrowser.mjs';

const systemBrowser = standInSystemBrowser();
after(() => systemBrowser.remove());

const running = useBothPlaces({ appEnv: () => ({ PATH: systemBrowser.path }) });
const { eventually } = desktopTools(running);

const WHISPERS = 'tolvo-whispers-by-profile';

const signedIn = (place, { robloxLinked = true, storage = {} } = {}) =>
  openSignedIn(running, place, { id: 'u1', name: 'Ana', robloxLinked }, storage);

const dmSwitch = (page) =>
  page.getByRole('switch', {
    name: 'Allow Direct Messages from Server Members',
  });

// Waits until the switch is usable again and shows `checked`.
const settled = (page, checked) =>
  dmSwitch(page)
    .and(page.locator(`[aria-checked="${checked}"]:not([disabled])`))
    .waitFor();

async function leave(place, opened) {
  await opened.page.evaluate(() => localStorage.clear());
  if (opened.base.startsWith('app://')) await opened.page.goto(opened.base + 'index.html');
  else await opened.page.close();
}

for (const place of placesOf(running)) {
  test(
    'the direct-messages switch is kept by the service and flips back when refused in ' + place.name,
    async () => {
      const opened = await signedIn(place);
      const { page } = opened;
      await openSettings(page, { tab: 'Privacy' });
      await settled(page, true);
      await dmSwitch(page).click();
      await settled(page, false);
      await page.reload();
      await page.locator('[data-view="desktop-layout"]').waitFor();
      await openSettings(page, { tab: 'Privacy' });
      await settled(page, false);

      running.service.control.refuse('PUT', '/api/preferences', 500);
      await dmSwitch(page).click();
      await page.getByText('Error', { exact: true }).waitFor();
      await settled(page, false);
      await leave(place, opened);
    },
  );

  test('profiles are created, edited, selected and deleted in ' + place.name, async () => {
    running.service.control.setProfiles('u1', [
      {
        id: 'p1',
        name: 'Ada',
        title: null,
        occupation: 'Pilot',
        status: 'active',
        playtime: '1h',
      },
      {
        id: 'p2',
        name: 'Bo',
        title: null,
        occupation: 'Medic',
        status: 'inactive',
        playtime: '2h',
      },
    ]);
    const shortcut = {
      id: 'w1',
      name: 'Tower',
      channelIds: [],
      bind: { code: 'KeyJ' },
    };
    const opened = await signedIn(place, {
      storage: { [WHISPERS]: JSON.stringify({ p2: [shortcut] }) },
    });
    const { page } = opened;
    await openSettings(page, { tab: 'Profiles' });
    const pageBody = page.locator('[data-page="profiles"]');
    const card = (name) => pageBody.getByRole('listitem', { name, exact: true });
    await card('Bo').waitFor();

    await pageBody.getByRole('button', { name: 'Create New' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Character Name').fill('Cy');
    await dialog.getByLabel('Occupation / Role').fill('Mechanic');
    await dialog.getByRole('button', { name: 'Create Identity' }).click();
    await card('Cy').waitFor();
    assert.equal(await pageBody.getByRole('button', { name: 'Create New' }).isDisabled(), true);

    await card('Cy').getByRole('button', { name: 'Edit Profile' }).click();
    await dialog.getByLabel(/^Title/).fill('Officer 42');
    await dialog.getByRole('button', { name: 'Save Changes' }).click();
    await card('Cy').getByText('(Officer 42)').waitFor();

    await card('Bo').getByRole('button', { name: 'Select' }).click();
    await card('Bo').getByText('Active').waitFor();
    const active = running.service.control.profilesOf('u1').filter((profile) => profile.status === 'active');
    assert.deepEqual(
      active.map((profile) => profile.id),
      ['p2'],
    );

    const whispersOfBo = () =>
      page.evaluate((key) => Object.keys(JSON.parse(localStorage.getItem(key))), WHISPERS);
    running.service.control.refuse('DELETE', '/api/profiles/p2', 403);
    await card('Bo').getByRole('button', { name: 'Delete Profile' }).click();
    await page.getByRole('button', { name: 'Delete', exact: true }).click();
    await page.getByText('Error', { exact: true }).waitFor();
    assert.deepEqual(await whispersOfBo(), ['p2']);
    assert.equal(await card('Bo').count(), 1);

    running.service.control.allow('DELETE', '/api/profiles/p2');
    await card('Bo').getByRole('button', { name: 'Delete Profile' }).click();
    await page.getByRole('button', { name: 'Delete', exact: true }).click();
    await card('Bo').waitFor({ state: 'detached' });
    assert.deepEqual(await whispersOfBo(), []);
    await leave(place, opened);
  });
}

const { openedAddresses } = systemBrowser;

test('Link Account goes through the system browser and the link back shows Roblox as linked', async () => {
  const desktop = placesOf(running).find((place) => place.name !== 'Debian Chromium');
  const opened = await signedIn(desktop, { robloxLinked: false });
  const { page } = opened;
  const roblox = page.getByRole('group', { name: 'Roblox' });
  await roblox.getByText('Not Linked').waitFor();
  const before = openedAddresses().length;
  await roblox.getByRole('button', { name: 'Link Account' }).click();
  await roblox.getByRole('button', { name: 'Linking...' }).waitFor();
  await eventually(
    () => openedAddresses().length > before,
    'the system browser to be asked to open the link',
  );
  const link = await followToDeepLink(openedAddresses()[before]);
  assert.match(link, /^tolvo:\/\/link-done/);
  assert.equal(await running.app.again([link]), 0);
  await roblox.getByText('Linked', { exact: true }).waitFor();
  await leave(desktop, opened);
});
