// Map, GPS and dispatch between two members against the fake community service: a manager in the desktop window
// opens the BOLO board from the chat header, posts a BOLO that a second member in Debian's Chromium sees on the
// board and pinned over the global room, and clears it; an owner's saved road change reaches the GPS of a member
// in the desktop window at once, through the realtime "roads" notice; a member who responds to a call from the
// MDT shows as its responder on another member's live map, matched by the game account their duty entry carries.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { callService } from '../service/serviceCall.mjs';
import { desktopPlace, eventually, openSignedIn, placesOf, QUIET_MAP, useBothPlaces } from './harness.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';

const running = useBothPlaces();
const { signOut } = realtimeMembers(running);
const MANAGE_BOLO = String(1n << 17n);
const VIEW_BOLO = String(1n << 34n);
const VIEW_MAP = String(1n << 27n);
const EVERY_MDT_RIGHT = [22n, 23n, 24n, 25n, 26n].reduce((mask, bit) => mask | (1n << bit), 0n);

describe('the BOLO board in the chat header', () => {
  test("a manager in the desktop window posts a BOLO that another member sees pinned and on the board, then clears it", async () => {
    const control = running.service.control;
    control.setRoles([
      { id: 'dispatch', name: 'Dispatch', position: 1, permissions: MANAGE_BOLO },
      { id: 'officer', name: 'Officer', position: 2, permissions: VIEW_BOLO },
    ]);
    control.setUserRoles('u1', ['dispatch']);
    control.setUserRoles('u2', ['officer']);
    const [chromium] = placesOf(running);
    const manager = await openSignedIn(running, desktopPlace(running), { id: 'u1', name: 'Ana' }, QUIET_MAP);
    const viewer = await openSignedIn(running, chromium, { id: 'u2', name: 'Bea' }, QUIET_MAP);

    await eventually(
      () => ['u1', 'u2'].every((id) => control.connections().some((c) => c.userId === id && c.active)),
      'both members greeted on the realtime socket',
    );
    await manager.page.getByTestId('bolo-button').click();
    await manager.page.getByTestId('bolo-panel').getByText('No active BOLOs.').waitFor();
    await manager.page.getByRole('button', { name: 'New BOLO' }).click();
    await manager.page.getByTestId('bolo-form').getByLabel('Reason', { exact: true }).fill('Armed robbery');
    await manager.page.getByRole('button', { name: 'Publish BOLO' }).click();

    const pinned = viewer.page.getByTestId('pinned-bolo');
    await pinned.getByText('Armed robbery').waitFor();
    assert.match(await pinned.innerText(), /Posted by Ana/);
    await viewer.page.getByTestId('bolo-button').click();
    const board = viewer.page.getByTestId('bolo-panel');
    await board.getByText('Armed robbery').waitFor();
    assert.equal(await board.getByRole('button', { name: 'Clear' }).count(), 0);
    assert.equal(await viewer.page.getByRole('button', { name: 'New BOLO' }).count(), 0);

    await manager.page.getByTestId('bolo-panel').getByRole('button', { name: 'Clear' }).click();
    await board.getByText('No active BOLOs.').waitFor();
    await pinned.waitFor({ state: 'detached' });
    assert.equal(await manager.page.getByTestId('pinned-bolo').count(), 0);
    assert.deepEqual(manager.errors, []);
    assert.deepEqual(viewer.errors, []);
    await signOut(manager);
    await viewer.page.close();
  });
});

// A road far from the fixture's, which only the saved network holds.
const newRoad = (network) => ({
  ...network,
  nodes: [...network.nodes, { id: 900, x: 1000, y: 1000 }, { id: 901, x: 1400, y: 1000 }],
  edges: [...network.edges, { id: 900, a: 900, b: 901, name: 'Camino Nuevo' }],
});

describe('road changes', () => {
  test("an owner's save reaches another member's GPS at once, which routes on the new road", async () => {
    const control = running.service.control;
    const owner = control.addMember({ id: 'u9', name: 'Olga', bypass: true });
    const { page } = await openSignedIn(running, desktopPlace(running), { id: 'u1', name: 'Ana' }, {
      ...QUIET_MAP,
      'tolvo-gps-overlay-enabled': 'true',
    });
    await page.evaluate(async () => {
      window.gpsPayloads = [];
      await window.__NIMBRA_INTERNALS__.listen('overlay:gps', (event) => window.gpsPayloads.push(event.payload));
    });
    const latest = () => page.evaluate(() => window.gpsPayloads.at(-1) ?? null);
    // The page's copy of the network, which the GPS routes on.
    const heldVersion = () =>
      page.evaluate(() => JSON.parse(localStorage.getItem('tolvo.roadNetwork.v1') ?? '{}').version ?? null);
    await eventually(async () => (await heldVersion()) === 1, 'the first network on the page');

    const { network } = control.roadNetwork();
    const saved = await callService(running.service.origin, owner, 'PUT', '/api/admin/map/roads', {
      baseVersion: 1,
      network: newRoad(network),
    });
    assert.equal(saved.status, 200);
    // The next network check would be 15 minutes away: only the notice brings the new version within the wait.
    await eventually(async () => (await heldVersion()) === 2, 'the saved network on the page');

    await page.evaluate(() =>
      window.__NIMBRA_INTERNALS__.emit('overlay:gps-command', { type: 'navigate', x: 1400, y: 1000, label: 'Fin' }),
    );
    await eventually(
      () => control.received({ userId: 'u1' }).some((frame) => frame.t === 'submap'),
      'navigation to hold the map feed',
    );
    let seen = null;
    await eventually(
      async () => {
        control.pushMap({ me: { x: 1010, y: 1000 }, players: [] });
        seen = await latest();
        const end = seen?.route?.points.at(-1);
        return seen?.roadVersion === 2 && seen.status === 'active' && !!end && Math.abs(end[0] - 1400) < 1 && Math.abs(end[1] - 1000) < 1;
      },
      'a route along the saved road to its east end',
      { detail: () => JSON.stringify({ ...seen, places: undefined }) },
    );
    await signOut({ page });
  });
});

describe('responding to a call', () => {
  test("a member who responds from the MDT shows as the call's responder on another member's live map", async () => {
    const control = running.service.control;
    control.setRoles([
      { id: 'officer', name: 'Officer', position: 1, permissions: String(EVERY_MDT_RIGHT | (1n << 27n)) },
      { id: 'mapper', name: 'Mapper', position: 2, permissions: VIEW_MAP },
    ]);
    control.setUserRoles('u1', ['mapper']);
    control.setUserRoles('u2', ['officer']);
    const [chromium] = placesOf(running);
    const viewer = await openSignedIn(running, desktopPlace(running), { id: 'u1', name: 'Ana' }, QUIET_MAP);
    const responder = await openSignedIn(running, chromium, { id: 'u2', name: 'Bea' }, QUIET_MAP);
    const subscribed = (userId) => control.received({ userId }).some((frame) => frame.t === 'submap');

    await viewer.page.getByRole('button', { name: 'Map', exact: true }).click();
    const map = viewer.page.getByRole('dialog', { name: 'Live map' });
    await map.locator('[data-view="live-map"]').waitFor();
    await responder.page.getByRole('button', { name: 'MDT', exact: true }).click();
    const mdt = responder.page.getByRole('dialog', { name: 'MDT' });
    await mdt.getByRole('tab', { name: 'Calls' }).click();
    await eventually(() => subscribed('u1') && subscribed('u2'), 'the map and the MDT on the map feed');
    // Bea's unit in the game, by the game account the service links to her, and a call close by.
    control.pushMap({
      players: [{ Player: 'Bea:roblox-u2', Team: 'police', Location: { LocationX: 2000, LocationY: 2000 } }],
      alarms: [
        { CallNumber: 41, Team: 'police', Description: 'Pothole', Position: [2100, 2020], StartedAt: Date.now() / 1000 },
      ],
    });

    const shown = mdt.locator('[data-mdt-section]:not([hidden])');
    await shown.getByRole('button', { name: /Bache en la carretera/ }).click();
    await shown.getByRole('button', { name: 'Respond' }).click();
    await shown.getByRole('button', { name: 'Stop responding' }).waitFor();

    await map.getByRole('button', { name: 'Call #41' }).click();
    const card = map.getByRole('dialog', { name: 'Call #41' });
    await eventually(
      async () => /Responding\s*Bea/.test(await card.innerText()),
      'Bea listed as the call\'s responder',
      { detail: () => card.innerText() },
    );
    await map.locator('[data-responder-line="roblox-u2"]').waitFor({ state: 'attached' });

    // Bea's card beside the pinned call's: near as the two markers are, neither card covers the other.
    await map.getByLabel('Search players…').fill('Bea');
    await map.getByRole('option', { name: /Bea/ }).click();
    const playerCard = map.getByRole('dialog', { name: 'Bea', exact: true });
    await playerCard.getByText('Responding to call #41').waitFor();
    let boxes = [];
    const meet = ([a, b]) =>
      a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    await eventually(
      async () => {
        boxes = [await playerCard.boundingBox(), await card.boundingBox()];
        return !meet(boxes);
      },
      'the two cards apart',
      { detail: () => JSON.stringify(boxes) },
    );
    assert.deepEqual(viewer.errors, []);
    assert.deepEqual(responder.errors, []);
    await signOut(viewer);
    await responder.page.close();
  });
});
