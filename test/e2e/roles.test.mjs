// The roles editor in Debian's Chromium against the fake community service, driven with real pointer
// events: dragging a role by its handle onto another sends the new order, and a role the member may not edit
// shows the lock and does not move.
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, beforeEach, test } from 'node:test';
import { eventually, startBrowser, startSuiteService } from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const MANAGE_ROLES = String(1 << 2);
let service;
let browser;
let desk;
before(async () => {
  desk = await buildTestBundle(path.join(here, 'rolesDesk/desk.tsx'), 'rolesDesk');
  service = await startSuiteService();
  browser = await startBrowser({ service });
});
after(async () => {
  await browser?.stop();
  await service?.stop();
});
beforeEach(() => service.control.reset());

const role = (id, position) => ({ id, name: id, color: 0x3498db, position, permissions: '0', groupId: null });

// The editor open in a page of a member who manages roles from the second rank, with the reorders it sends.
async function openEditor() {
  const token = service.control.setMember({ id: 'u1', name: 'Ana' });
  service.control.setRoles([
    role('Chief', 0),
    { ...role('Sergeant', 1), permissions: MANAGE_ROLES },
    role('Officer', 2),
    role('Cadet', 3),
    role('Recruit', 4),
  ]);
  service.control.setUserRoles('u1', ['Sergeant']);
  const page = await browser.context.newPage();
  const reorders = [];
  page.on('request', (request) => {
    if (new URL(request.url()).pathname === '/api/roles/reorder') reorders.push(request.postDataJSON());
  });
  await page.goto(browser.origin + '/index.html');
  await page.evaluate((token) => {
    localStorage.setItem('tolvo.session-token', token);
    localStorage.setItem('tolvo-locale', 'en');
  }, token);
  await page.evaluate(desk);
  await page.locator('[data-role-id="Recruit"] [data-testid="role-handle"]').waitFor();
  return { page, reorders };
}

const row = (page, id) => page.locator(`[data-role-id="${id}"]`);
const order = () =>
  service.control
    .roleState()
    .roles.slice()
    .sort((a, b) => a.position - b.position)
    .map((entry) => entry.id);

// Presses on `from`, moves in small steps to the middle of `to` and lets go there.
async function drag(page, from, to) {
  // A box is read only once the row is there: a busy machine may still be drawing the list.
  await from.waitFor();
  await to.waitFor();
  const start = await from.boundingBox();
  const end = await to.boundingBox();
  await page.mouse.move(start.x + start.width / 2, start.y + start.height / 2);
  await page.mouse.down();
  await page.mouse.move(end.x + end.width / 2, end.y + end.height / 2, { steps: 12 });
  await page.mouse.up();
}

test('dragging a role by its handle onto another sends the new order', async () => {
  const { page, reorders } = await openEditor();
  await drag(page, row(page, 'Recruit').getByTestId('role-handle'), row(page, 'Officer'));
  await eventually(() => reorders.length === 1, 'the reorder');
  assert.deepEqual(reorders, [{ orderedIds: ['Chief', 'Sergeant', 'Recruit', 'Officer', 'Cadet'] }]);
  await eventually(() => order().join() === 'Chief,Sergeant,Recruit,Officer,Cadet', 'the service order');
  assert.deepEqual(
    await page.locator('[data-role-id]').evaluateAll((rows) => rows.map((element) => element.dataset.roleId)),
    ['Chief', 'Sergeant', 'Recruit', 'Officer', 'Cadet'],
  );
  assert.deepEqual(browser.errorsOf(page), []);
  await page.close();
});

test('a role the member may not edit shows the lock and cannot be dragged or dropped on', async () => {
  const { page, reorders } = await openEditor();
  const lock = row(page, 'Chief').getByTestId('role-lock');
  assert.equal(
    await lock.getAttribute('title'),
    "You can't edit this role: it's at or above your highest role.",
  );
  assert.equal(await row(page, 'Sergeant').getByTestId('role-handle').count(), 0);

  await drag(page, row(page, 'Chief'), row(page, 'Cadet'));
  // A drop on a locked role is refused too; the drag that follows shows the list still answers.
  await drag(page, row(page, 'Cadet').getByTestId('role-handle'), row(page, 'Chief'));
  await drag(page, row(page, 'Cadet').getByTestId('role-handle'), row(page, 'Officer'));
  await eventually(() => reorders.length === 1, 'the reorder');
  assert.deepEqual(reorders, [{ orderedIds: ['Chief', 'Sergeant', 'Cadet', 'Officer', 'Recruit'] }]);
  assert.deepEqual(browser.errorsOf(page), []);
  await page.close();
});
