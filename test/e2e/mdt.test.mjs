// The MDT in Debian's Chromium against the fake community service, opened from the chat header's MDT button: at
// 1000 px wide its lists and details stand side by side, a plate of the live vehicle list shows its sample
// status, a fine issued to a sample citizen is filed in the record and gone after a reload, and responding to a
// call of the map feed sets the duty status; at 600 px the list and the detail are shown one at a time.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, storeSession, useServiceAndBrowser } from './harness.mjs';

const EVERY_MDT_RIGHT = String([22n, 23n, 24n, 25n, 26n].reduce((mask, bit) => mask | (1n << bit), 0n));

const running = useServiceAndBrowser();

// A page of `width` signed in as an officer with every MDT right, on the application.
async function officerPage(width) {
  const control = running.service.control;
  control.setRoles([{ id: 'officer', name: 'Officer', position: 1, permissions: EVERY_MDT_RIGHT }]);
  const token = control.addMember({ id: 'u1', name: 'Ana' });
  control.setUserRoles('u1', ['officer']);
  control.setVehicles([
    {
      plate: 'ABC-123',
      name: 'Falcon Interceptor',
      colorHex: '#f5f5f5',
      colorName: 'White',
      owner: 'L. Ferrer',
    },
    { plate: 'ZZ-9', name: 'Bullhorn Prancer' },
  ]);
  const page = await running.browser.context.newPage();
  await page.setViewportSize({ width, height: 800 });
  await page.goto(running.browser.origin + '/index.html');
  await storeSession(page, token, { 'tolvo-locale': 'en' });
  await page.reload();
  return page;
}

async function openMdt(page) {
  await page.getByRole('button', { name: 'MDT', exact: true }).click();
  const mdt = page.getByRole('dialog', { name: 'MDT' });
  await mdt.locator('[data-view="mdt"]').waitFor();
  return mdt;
}

const shown = (mdt) => mdt.locator('[data-mdt-section]:not([hidden])');
const box = async (locator) => {
  const found = await locator.boundingBox();
  assert.ok(found, 'the element is laid out');
  return found;
};

test('at 1000 px the lists stand beside their details; a fine is filed and a reload forgets it', async () => {
  const page = await officerPage(1000);
  const errors = running.browser.errorsOf(page);
  let mdt = await openMdt(page);
  assert.equal(await mdt.locator('[data-view="mdt"]').getAttribute('data-mdt-width'), 'wide');

  // Plates: the live list, and the sample status of a plate written another way.
  await mdt.getByLabel('Search a plate').fill('abc');
  await shown(mdt)
    .getByRole('button', { name: /ABC-123/ })
    .click();
  const vehicle = mdt.locator('[data-mdt-vehicle="ABC-123"]');
  await vehicle.getByText('Registered to').waitFor();
  assert.match(
    await vehicle.innerText(),
    /L\. Ferrer[\s\S]*Not reported stolen[\s\S]*Insured[\s\S]*Lucía Ferrer/,
  );
  const list = await box(shown(mdt).locator('[data-mdt-list]'));
  const detail = await box(shown(mdt).locator('[data-mdt-detail]'));
  assert.equal(Math.round(list.width), 320, 'the list is 20 rem wide');
  assert.ok(
    detail.x >= list.x + list.width - 1 && Math.abs(detail.y - list.y) < 1,
    'the detail is beside the list',
  );

  // A fine for the record the plate links to.
  await vehicle.getByRole('button', { name: 'Open record' }).click();
  const record = shown(mdt).locator('[data-mdt-citizen="c1"]');
  await record.getByRole('button', { name: 'Issue a fine' }).click();
  const catalogue = shown(mdt).locator('[data-mdt-catalogue]');
  await catalogue.getByRole('button', { name: /Art\. 1\.1/ }).click();
  await catalogue.getByRole('button', { name: /Art\. 8\.5/ }).click();
  await shown(mdt).locator('[data-mdt-totals]').getByText('160 €').first().waitFor();
  await mdt.getByRole('button', { name: 'Issue fine' }).click();
  const filed = shown(mdt).locator('[data-mdt-citizen="c1"] [data-mdt-fine^="m_"]');
  await filed.waitFor();
  assert.match(await filed.innerText(), /Art\. 1\.1 · Art\. 8\.5[\s\S]*160 €/);

  // Responding to a call of the map feed.
  await mdt.getByRole('tab', { name: 'Calls' }).click();
  await eventually(
    () => running.service.control.received({ userId: 'u1' }).some((frame) => frame.t === 'submap'),
    'the calls subscribe to the map feed',
  );
  running.service.control.pushMap({
    alarms: [
      {
        CallNumber: 41,
        Team: 'police',
        Description: 'Pothole',
        Position: [2000, 2000],
        StartedAt: Date.now() / 1000,
      },
    ],
  });
  await shown(mdt)
    .getByRole('button', { name: /Bache en la carretera/ })
    .click();
  await shown(mdt).locator('[data-mdt-call-map] [data-map-base]').waitFor();
  await shown(mdt).getByRole('button', { name: 'Respond' }).click();
  await shown(mdt).getByRole('button', { name: 'Stop responding' }).waitFor();
  const duty = running.service.control
    .received({ userId: 'u1' })
    .filter((frame) => frame.t === 'duty')
    .at(-1);
  assert.equal(duty.status, 'Responding to call #41');

  await page.keyboard.press('Escape');
  await mdt.waitFor({ state: 'detached' });
  assert.deepEqual(errors, []);
  // A request still on its way when the page reloads is cut off, and the browser says so; nothing else may.
  await page.reload();
  mdt = await openMdt(page);
  await mdt.getByRole('tab', { name: 'People' }).click();
  await shown(mdt)
    .getByRole('button', { name: /Lucía Ferrer/ })
    .click();
  await shown(mdt).locator('[data-mdt-citizen="c1"]').waitFor();
  assert.equal(await shown(mdt).locator('[data-mdt-fine^="m_"]').count(), 0, 'the issued fine is gone');
  assert.deepEqual(
    errors.filter((error) => !error.startsWith('Failed to load resource')),
    [],
  );
  await page.close();
});

test('at 600 px the list and the detail are shown one at a time', async () => {
  const page = await officerPage(600);
  const errors = running.browser.errorsOf(page);
  const mdt = await openMdt(page);
  assert.equal(await mdt.locator('[data-view="mdt"]').getAttribute('data-mdt-width'), 'narrow');
  const list = shown(mdt).locator('[data-mdt-list]');
  const detail = shown(mdt).locator('[data-mdt-detail]');
  await shown(mdt).getByRole('button', { name: /ZZ-9/ }).click();
  await detail.getByText('Bullhorn Prancer').first().waitFor();
  assert.equal(await list.count(), 0);
  const width = await box(detail);
  assert.ok(width.width > 500, 'the detail takes the whole width');
  await detail.getByRole('button', { name: 'Back to the list' }).click();
  await list.waitFor();
  assert.equal(await detail.count(), 0);
  assert.deepEqual(errors, []);
  await page.close();
});
