// The dispatch controls in both places the bundle runs, against the fake community service: the duty panel sets
// a status that comes back in the duty list and titles the button, and "available" clears it; a manager posts a
// BOLO that every connected page shows, and clearing it removes it everywhere. The vehicle's picture, served
// by the service on this machine, shows in both.
import assert from 'node:assert/strict';
import path from 'node:path';
import { before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { eventually, placesOf, storeSession, useBothPlaces } from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const running = useBothPlaces();
let desk;
before(async () => (desk = await buildTestBundle(path.join(here, 'dispatchDesk/desk.tsx'), 'dispatchDesk')));

// The desk in a page signed in as `member`, once the service has greeted its socket.
async function openDesk(place, member) {
  const control = running.service.control;
  const token = control.addMember(member);
  const opened = await place.open();
  await opened.page.goto(opened.base + 'index.html');
  await storeSession(opened.page, token, { 'tolvo-locale': 'en' });
  await opened.page.evaluate(desk);
  await opened.page
    .locator('[data-testid="dispatch-desk"][data-connected="true"]')
    .waitFor({ state: 'attached' });
  return opened;
}

// Signed out and reloaded, the page holds no desk and no socket for the next test. A browser page is closed:
// left open, it would hear the next test's sign-in through the storage it shares with the next page.
const closeDesk = async ({ page, base }) => {
  await page.evaluate(() => localStorage.clear());
  if (base.startsWith('app://')) await page.goto(base + 'index.html');
  else await page.close();
};

const ownStatus = (userId) =>
  running.service.control
    .received({ userId })
    .filter((frame) => frame.t === 'duty')
    .at(-1);

const MANAGE_BOLO = String(1n << 17n);
const VIEW_BOLO = String(1n << 34n);

function giveBoloRights() {
  const control = running.service.control;
  control.setRoles([
    { id: 'dispatch', name: 'Dispatch', position: 1, permissions: MANAGE_BOLO },
    { id: 'officer', name: 'Officer', position: 2, permissions: VIEW_BOLO },
  ]);
  control.setUserRoles('u1', ['dispatch']);
  control.setUserRoles('u2', ['officer']);
}

// The BOLO board of a desk, opened: the desk's own, not the one the window's chat header holds.
async function openBoard({ page }) {
  await page.getByTestId('dispatch-desk').getByTestId('bolo-button').click();
  await page.getByTestId('bolo-panel').waitFor();
}

// The cards of the open board; the chat's pinned card shows the newest one as well.
const cardsOf = ({ page }) => page.getByTestId('bolo-panel').getByTestId('bolo-card');

// The picture the card shows once it has loaded, as its natural width; 0 while there is none.
const pictureWidth = ({ page }) =>
  page.evaluate(() => {
    const image = document.querySelector('[data-testid="bolo-card"] img');
    return image ? image.naturalWidth : 0;
  });

const places = placesOf(running);
for (const [index, place] of places.entries()) {
  const other = places[1 - index];
  describe('in ' + place.name, () => {
    test('the duty panel sets a status that comes back and titles the button; available clears it', async () => {
      const opened = await openDesk(place, { id: 'u1', name: 'Ana' });
      const { page } = opened;
      const button = page.getByTestId('duty-button');
      assert.equal(await button.getAttribute('title'), 'Duty status');

      await button.click();
      await page.getByLabel('Status', { exact: true }).fill('Traffic stop');
      await page.getByLabel('Plate', { exact: true }).fill('abc');
      await eventually(
        async () => (await page.getByLabel('Vehicle', { exact: true }).inputValue()) === 'Falcon Interceptor',
        'the lookup',
      );
      await page.getByRole('button', { name: 'Set status' }).click();
      await eventually(
        async () => (await button.getAttribute('title')) === 'Traffic stop',
        'the status titles the button',
      );
      assert.deepEqual(ownStatus('u1'), {
        t: 'duty',
        status: 'Traffic stop',
        plate: 'abc',
        vehicle: 'Falcon Interceptor',
        vehicleColor: '#f5f5f5',
        vehicleColorName: 'White',
      });
      assert.equal(await button.getAttribute('aria-pressed'), 'true');

      await button.click();
      assert.equal(await page.getByLabel('Status', { exact: true }).inputValue(), 'Traffic stop');
      await page.getByRole('button', { name: 'Available' }).click();
      await eventually(
        async () => (await button.getAttribute('title')) === 'Duty status',
        'the status is cleared',
      );
      assert.equal(await button.getAttribute('aria-pressed'), 'false');
      assert.deepEqual(opened.errors, []);
      await closeDesk(opened);
    });

    test(`a manager's BOLO shows here and in ${other.name}, and clearing it removes it`, async () => {
      giveBoloRights();
      const manager = await openDesk(place, { id: 'u1', name: 'Ana' });
      const viewer = await openDesk(other, { id: 'u2', name: 'Bea' });
      await openBoard(viewer);
      await viewer.page.getByText('No active BOLOs.').waitFor();
      await openBoard(manager);
      assert.equal(await viewer.page.getByRole('button', { name: 'New BOLO' }).count(), 0);

      await manager.page.getByRole('button', { name: 'New BOLO' }).click();
      const form = manager.page.getByTestId('bolo-form');
      await form.getByLabel('Plate', { exact: true }).fill('abc');
      await eventually(
        async () => (await form.getByLabel('Vehicle', { exact: true }).inputValue()) === 'Falcon Interceptor',
        'the lookup',
      );
      await form.getByLabel('Reason', { exact: true }).fill('Armed robbery');
      await manager.page.getByRole('button', { name: 'Publish BOLO' }).click();
      for (const opened of [manager, viewer]) {
        await cardsOf(opened).filter({ hasText: 'Armed robbery' }).waitFor();
        assert.equal(await cardsOf(opened).count(), 1);
        assert.match(await cardsOf(opened).innerText(), /Posted by Ana[\s\S]*ABC/);
        assert.equal(await opened.page.getByTestId('dispatch-desk').getByTestId('bolo-count').innerText(), '1');
      }
      assert.equal(await cardsOf(viewer).getByRole('button', { name: 'Clear' }).count(), 0);
      for (const opened of [manager, viewer]) {
        await eventually(async () => (await pictureWidth(opened)) > 0, 'the picture shows');
      }

      await cardsOf(manager).getByRole('button', { name: 'Clear' }).click();
      for (const opened of [manager, viewer]) {
        await opened.page.getByText('No active BOLOs.').waitFor();
        assert.equal(await opened.page.getByTestId('dispatch-desk').getByTestId('bolo-count').innerText(), '0');
      }
      assert.deepEqual(manager.errors, []);
      assert.deepEqual(viewer.errors, []);
      await closeDesk(manager);
      await closeDesk(viewer);
    });
  });
}
