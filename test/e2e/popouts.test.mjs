// The map pop-out. In the real program under Xvfb and openbox: the chat header opens "popout-map" as a window of
// 900 × 700 titled "Corvane — Map"; it starts from an empty snapshot, a reload is answered at its first request,
// a change in the service's map feed reaches it, its pin sets and clears the window manager's "above" state,
// closing it leaves the program running with no close prompt, and quitting with it open ends the program
// cleanly. In Debian's Chromium "?popout=map" shows the empty view.
import assert from 'node:assert/strict';
import { after, describe, test } from 'node:test';
import { desktopTools, placesOf, storeSession, useBothPlaces, watchErrors } from './harness.mjs';

const running = useBothPlaces();
const { x, eventually, windowNamed, stopHelpers, startWindowManager } = desktopTools(running);
const [chromium, desktop] = placesOf(running);
after(() => stopHelpers());

const VIEW_MAP = String(1n << 27n);

// Page code for a pop-out page from its start: each snapshot it hears, and how many readiness requests any page
// had made when it came.
const noteSnapshots = () => {
  window.snapshots = [];
  let requests = 0;
  const hook = () => {
    const internals = window.__NIMBRA_INTERNALS__;
    if (!internals) return void setTimeout(hook, 0);
    internals.listen('popout:ready', () => (requests += 1));
    internals.listen('popout:map', (event) => window.snapshots.push({ requests, payload: event.payload }));
  };
  hook();
};

const aboveState = (id) => /_NET_WM_STATE_ABOVE/.test(x('xprop', '-id', id, '_NET_WM_STATE'));

describe('in the desktop window', () => {
  test('the map pop-out opens, is fed, pins and closes on its own', async () => {
    await startWindowManager();
    const control = running.service.control;
    control.setRoles([{ id: 'mapper', name: 'Mapper', position: 1, permissions: VIEW_MAP }]);
    const token = control.addMember({ id: 'u1', name: 'Ana' });
    control.setUserRoles('u1', ['mapper']);
    const { page, base } = await desktop.open();
    await page.goto(base + 'images/overlay-preview-game.webp');
    // The overlay's event sounds and proximity alerts read the map feed too: with them off the pop-out is its
    // only reader.
    await storeSession(page, token, {
      'tolvo-locale': 'en',
      'tolvo-mic-consent': '1',
      'tolvo-event-sounds': 'false',
      'tolvo-proximity-alerts': 'false',
    });
    await page.goto(base + 'index.html');
    await page.locator('[data-view="desktop-layout"]').waitFor();

    const open = page.getByRole('button', { name: 'Open the map in its own window' });
    await open.click();
    const id = await windowNamed('^Corvane — Map$');
    const size = x('xwininfo', '-id', id);
    assert.deepEqual(
      ['Width', 'Height'].map((name) => Number(new RegExp(`${name}:\\s+(\\d+)`).exec(size)[1])),
      [900, 700],
    );
    const popout = await running.app.pageOf('popout-map');
    const popoutErrors = watchErrors(popout);
    await popout.locator('[data-view="popout-map"] [data-view="live-map"]').waitFor();
    await eventually(
      () => control.received({ userId: 'u1' }).some((frame) => frame.t === 'submap'),
      'the main window to subscribe to the map feed',
    );

    await popout.addInitScript(noteSnapshots);
    await popout.reload();
    await popout.locator('[data-view="live-map"]').waitFor();
    const [first] = await eventually(
      () => popout.evaluate(() => (window.snapshots.length ? window.snapshots : null)),
      'a snapshot after the reload',
    );
    assert.equal(first.requests, 1, 'the first request is answered before the next one, a second later');
    assert.deepEqual(first.payload.players, []);
    assert.equal(first.payload.canViewBodycams, false);

    control.pushMap({
      players: [{ Player: 'Bea:b1', Team: 'police', Location: { LocationX: 2000, LocationY: 2000 } }],
    });
    await eventually(
      () => popout.evaluate(() => window.snapshots.at(-1).payload.players.length === 1),
      'the new player in the pop-out',
    );

    // Found by its mark, so that a pin with another label fails naming the label and the page's language.
    const pin = popout.locator('[data-popout-pin]');
    await pin.waitFor().catch(async (error) => {
      const shown = await popout.locator('body').innerText();
      throw new Error(`no pin in the pop-out, which shows "${shown}" and logged ${popoutErrors}`, { cause: error });
    });
    const [label, language] = await pin.evaluate((button) => [button.ariaLabel, document.documentElement.lang]);
    assert.equal(label, 'Keep on top', `the pin's label in a page in "${language}"`);
    await pin.click();
    await eventually(() => aboveState(id), 'the pop-out kept on top');
    await popout.getByRole('button', { name: 'Stop keeping on top' }).click();
    await eventually(() => !aboveState(id), 'the pop-out no longer kept on top');

    // A language chosen in the main window reaches the open pop-out, and back.
    for (const [locale, name] of [
      ['es', 'Mantener encima'],
      ['en', 'Keep on top'],
    ]) {
      await page.evaluate((locale) => localStorage.setItem('tolvo-locale', locale), locale);
      await eventually(async () => (await pin.evaluate((button) => button.ariaLabel)) === name, `the pin as "${name}"`);
    }

    // Opening it again brings the same window forward.
    await open.click();
    await open.click();
    assert.deepEqual(
      await page.evaluate(() => window.__NIMBRA_INTERNALS__.invoke('plugin:window|get_all_windows')),
      ['main', 'popout-map'],
    );
    assert.equal(await windowNamed('^Corvane — Map$'), id);

    // As the window's own close does it; the main window's close handling stays out of it.
    await popout
      .evaluate(() => window.__NIMBRA_INTERNALS__.invoke('plugin:window|close', {}))
      .catch(() => {});
    await eventually(
      async () =>
        !(
          await page.evaluate(() => window.__NIMBRA_INTERNALS__.invoke('plugin:window|get_all_windows'))
        ).includes('popout-map'),
      'the pop-out to close',
    );
    await page.locator('[data-view="desktop-layout"]').waitFor();
    assert.equal(await page.getByRole('dialog').count(), 0, 'no close prompt');

    // Quitting with the pop-out open takes it down on the way out, and the program ends cleanly.
    await open.click();
    await windowNamed('^Corvane — Map$');
    const app = running.app;
    running.app = null;
    await app.stop();
  });
});

describe('in Debian Chromium', () => {
  test('"?popout=map" shows the empty map pop-out', async () => {
    const { page, base, errors } = await chromium.open();
    await page.goto(base + 'index.html?popout=map');
    await page.locator('[data-view="popout-map"] [data-view="live-map"]').waitFor();
    // In Spanish, with no language stored.
    const pin = page.getByRole('button', { name: 'Mantener encima' });
    assert.equal(await pin.getAttribute('aria-pressed'), 'false');
    assert.deepEqual(
      errors.filter((error) => !/Failed to load resource/.test(error)),
      [],
    );
  });
});
