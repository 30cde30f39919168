// The gates between a signed-in member and the application, in both places
// the bundle runs, against the fake community service: a refused member sees
// the restricted screen, pending legal texts are accepted through the legal
// gate, and a role preview shows its banner until the member leaves it.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { eventually, placesOf, useBothPlaces } from './harness.mjs';

const running = useBothPlaces();

// Signs `member` in at the service and opens the main page with its token.
async function openSignedIn(place, member) {
  const opened = await place.open();
  const token = running.service.control.setMember(member);
  // The token goes in before the load that reads it; a page opened afresh must load once to have storage.
  if (!opened.page.url().startsWith(opened.base)) await opened.page.goto(opened.base + 'index.html');
  await opened.page.evaluate((token) => localStorage.setItem('tolvo.session-token', token), token);
  await opened.page.goto(opened.base + 'index.html');
  return { ...opened, token };
}

// Signed out and reloaded, and its socket gone at the service: the next test's page comes with a new device id,
// and a socket of this one still open there would ask it to take over. The stores' requests that meet the cleared
// session on their way out are not the test's errors.
async function signOut({ page, errors }) {
  const errorsBefore = errors.length;
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.waitForSelector('[data-view="login"]');
  await eventually(
    () => !running.service.control.connections().some((connection) => connection.active),
    'the socket of the signed-out page to close',
    { detail: () => JSON.stringify(running.service.control.connections()) },
  );
  running.service.control.setMember(null);
  errors.splice(errorsBefore);
}

const accessOf = async ({ token }) =>
  (await fetch(running.service.origin + '/access', { headers: { authorization: 'Bearer ' + token } })).json();

for (const place of placesOf(running)) {
  describe('in ' + place.name, () => {
    test('a member the service refuses sees the restricted screen and not the application', async () => {
      running.service.control.setAccess({ allowed: false });
      const opened = await openSignedIn(place, { id: 'member-r', name: 'Rita' });
      const screen = await opened.page.waitForSelector('[data-view="restricted"]');
      assert.match(await screen.innerText(), /Acceso restringido/);
      assert.equal(await opened.page.locator('[data-view="application"]').count(), 0);
      await signOut(opened);
      assert.deepEqual(opened.errors, []);
    });

    test('pending legal texts open only once both boxes are ticked and the acceptance is saved', async () => {
      running.service.control.setAccess({ currentLegalVersion: '2', acceptedLegalVersion: '1' });
      const opened = await openSignedIn(place, { id: 'member-l', name: 'Lea' });
      const gate = opened.page.locator('[data-view="legal-gate"]');
      await gate.waitFor();
      const accept = gate.getByRole('button', { name: 'Aceptar y continuar' });
      const boxes = gate.getByRole('checkbox');
      assert.equal(await boxes.count(), 2);
      for (const box of await boxes.all()) {
        assert.equal(await accept.isDisabled(), true);
        await box.check();
      }
      await accept.click();
      await opened.page.waitForSelector('[data-view="application"]');
      assert.equal((await accessOf(opened)).acceptedLegalVersion, '2');
      // The next check confirms it: the gate stays closed.
      const checked = opened.page.waitForResponse((response) => response.url().endsWith('/access'));
      await opened.page.evaluate(() => window.dispatchEvent(new Event('tolvo:me-updated')));
      await checked;
      assert.equal(await gate.count(), 0);
      await signOut(opened);
      assert.deepEqual(opened.errors, []);
    });

    test('a running role preview shows its banner until "Volver a mis roles" ends it', async () => {
      const control = running.service.control;
      control.setRoles([
        { id: 'r1', name: 'Policía', color: 0x3366ff, position: 1, icon: '🚓', groupId: null },
        { id: 'r2', name: 'Bomberos', color: 0xff3300, position: 2, icon: null, groupId: null },
      ]);
      control.setPreviewable(['r1', 'r2']);
      control.setPreview(['r2']);
      const opened = await openSignedIn(place, { id: 'member-p', name: 'Pau' });
      await opened.page.waitForSelector('[data-view="application"]');
      const banner = opened.page.getByText('Modo desarrollador');
      await banner.waitFor();
      assert.equal(await opened.page.getByText('Bomberos').count(), 1);
      assert.equal(await opened.page.getByText('Policía').count(), 0);
      await opened.page.getByRole('button', { name: 'Volver a mis roles' }).click();
      await banner.waitFor({ state: 'detached' });
      assert.equal((await accessOf(opened)).rolePreview, null);
      assert.equal(await opened.page.locator('[data-view="application"]').count(), 1);
      await signOut(opened);
      assert.deepEqual(opened.errors, []);
    });
  });
}
