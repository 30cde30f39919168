// The appearance page of the settings window in both places, for a signed-in member: choosing "Light" and 125 %
// restyles the window (its computed background, the document's zoom and `--ui-scale`) and both hold after a
// reload. In the desktop window, under openbox and without a tray, "Send to tray" reaches the host: the next
// close minimises the window instead of asking.
import assert from 'node:assert/strict';
import { after, test } from 'node:test';
import { isDeepStrictEqual } from 'node:util';
import { desktopTools, openSettings, openSignedIn, placesOf, useBothPlaces } from './harness.mjs';

const running = useBothPlaces();
const { x, eventually, windowNamed, stopHelpers, startWindowManager } = desktopTools(running);
after(stopHelpers);

const signedIn = (place) => openSignedIn(running, place, { id: 'u1', name: 'Ana' }, { theme: 'dark' });
const openAppearance = (page) => openSettings(page, { tab: 'Appearance' });

const look = (page) =>
  page.evaluate(() => ({
    background: getComputedStyle(document.querySelector('[data-view="main"]')).backgroundColor,
    zoom: document.documentElement.style.zoom,
    scale: document.documentElement.style.getPropertyValue('--ui-scale'),
  }));

// In the desktop window, before any zoom: the page's positions under CSS zoom are not the engine's there.
async function sendToTrayReachesHost(page) {
  await startWindowManager();
  await openAppearance(page);
  await page.locator('[data-page="appearance"]').getByRole('radio', { name: 'Send to tray' }).click();
  const id = await windowNamed('^Corvane$');
  await page.evaluate(() => window.__NIMBRA_INTERNALS__.invoke('plugin:window|close', { label: 'main' }));
  await eventually(
    () => /window state: Iconic/.test(x('xprop', '-id', id, 'WM_STATE')),
    'the main window to minimise',
  );
  x('xdotool', 'windowactivate', '--sync', id);
  await page.keyboard.press('Escape');
}

// A browser without a microphone says so when the settings window lists the devices.
const unexpected = (errors) => errors.filter((error) => !/Failed to enumerate audio devices/.test(error));

for (const place of placesOf(running)) {
  test('the appearance page restyles the window in ' + place.name, async () => {
    const { page, errors, base } = await signedIn(place);
    const desktop = base.startsWith('app://');
    if (desktop) await sendToTrayReachesHost(page);
    assert.deepEqual(await look(page), { background: 'rgb(0, 0, 0)', zoom: '1', scale: '1' });
    await openAppearance(page);
    const settingsPage = page.locator('[data-page="appearance"]');
    await settingsPage.getByRole('radio', { name: 'Light', exact: true }).click();
    await settingsPage.getByRole('button', { name: '125%' }).click();
    const restyled = { background: 'rgb(255, 255, 255)', zoom: '1.25', scale: '1.25' };
    // The page restyles on the next frame, which a loaded machine can hold back.
    await eventually(
      async () => isDeepStrictEqual(await look(page), restyled),
      'the light look at 125 % ' + JSON.stringify(restyled),
    );
    assert.deepEqual(unexpected(errors), []);
    const beforeReload = errors.length;
    await page.reload();
    await page.locator('[data-view="desktop-layout"]').waitFor();
    assert.deepEqual(await look(page), restyled);

    // The program leaves before its storage is emptied: loads it still makes would go out without the session.
    await page.goto(base + 'images/overlay-preview-game.webp');
    await page.evaluate(() => localStorage.clear());
    if (desktop) await page.goto(base + 'index.html');
    else await page.close();
    // Loads the page's leaving cuts off are logged as failed fetches.
    const fromReload = errors
      .slice(beforeReload)
      .filter((error) => !/TypeError: Failed to fetch/.test(error));
    assert.deepEqual(unexpected(fromReload), []);
  });
}
