// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { AVENUE_END } from './fixtures/guidanceFixture';
import { guidedDrive } from './fixtures/guidedDrive';
import type { RoadAlert } from './roadAlerts';

// Trees down across the avenue's middle stretch (edge 2), which Camino del Sur goes round, about 2000 px longer.
const treesDown: RoadAlert = {
  id: 'a1',
  kind: 'tree',
  group: 'dt',
  shape: 'point',
  points: [[1500, 0]],
  blocks: 'closed',
  visibility: 'public',
  by: 'Ana',
  since: 0,
  expiresAt: Infinity,
};
const works: RoadAlert = { ...treesDown, id: 'a2', kind: 'works', blocks: 'slow', label: 'Asfaltado' };
// The avenue's last stretch (edge 3): every route to its end runs there.
const atTheEnd = (alert: RoadAlert): RoadAlert => ({ ...alert, points: [[2500, 0]] });

const usesEdge = (route: { edgeIds: number[] } | null, edge: number) =>
  route?.edgeIds.includes(edge) ?? false;

/** Guidance along the avenue to its end with a first fix at x = 100, then the alerts set and a second fix. */
function alertAppears(alerts: RoadAlert[], autoReroute = true) {
  const drive = guidedDrive(AVENUE_END);
  drive.session.setAutoReroute(autoReroute);
  drive.fixAt(0, { x: 100, y: 0 });
  const first = drive.session.route()!;
  drive.session.setRoadAlerts(alerts);
  drive.fixAt(1000, { x: 122, y: 0 });
  return { ...drive, first };
}

describe('road alerts ahead', () => {
  it('goes round a closed road at once with auto-reroute on, with a "rerouted" notice of the time it costs', () => {
    const { session, clock } = alertAppears([treesDown]);
    expect(usesEdge(session.route(), 2)).toBe(false);
    expect(usesEdge(session.route(), 5)).toBe(true);
    const notice = session.notice()!;
    expect(notice).toMatchObject({ type: 'rerouted', kind: 'tree', road: 'Avenida Larga' });
    // Some 2000 px more at 50 km/h, with the turns on the way.
    expect(notice.deltaS).toBeGreaterThan(80);
    expect(session.offer()).toBeNull();
    clock.advanceBy(8999);
    expect(session.notice()).toBe(notice);
    clock.advanceBy(1);
    expect(session.notice()).toBeNull();
  });

  it('offers the way round a closed road with auto-reroute off, for 30 s', () => {
    const { session, clock, first } = alertAppears([treesDown], false);
    expect(session.route()).toBe(first);
    expect(session.notice()).toBeNull();
    const offer = session.offer()!;
    expect(offer).toMatchObject({ alertId: 'a1', kind: 'tree', road: 'Avenida Larga', expiresAt: 31_000 });
    expect(usesEdge(offer.route, 2)).toBe(false);
    expect(offer.deltaS).toBeGreaterThan(80);
    expect(session.ahead()).toMatchObject({
      id: 'a1',
      kind: 'tree',
      blocks: 'closed',
      road: 'Avenida Larga',
    });
    expect(session.ahead()!.distanceM).toBeCloseTo((1500 - 122) * 0.628);
    clock.advanceTo(30_999);
    expect(session.offer()).toBe(offer);
    clock.advanceTo(31_000);
    expect(session.offer()).toBeNull();
  });

  it('never re-routes round a slowed road by itself, and offers the way round', () => {
    const { session, first } = alertAppears([works]);
    expect(session.route()).toBe(first);
    expect(session.notice()).toBeNull();
    expect(session.offer()).toMatchObject({ alertId: 'a2', kind: 'works', label: 'Asfaltado' });
  });

  it.each([
    ['a closed road gives "no-way-round"', atTheEnd(treesDown), { type: 'no-way-round', kind: 'tree' }],
    ['a slowed road gives nothing', atTheEnd(works), null],
  ])('keeps the route when no way goes round: %s', (_, alert, notice) => {
    const { session, first } = alertAppears([alert]);
    expect(session.route()).toBe(first);
    expect(session.offer()).toBeNull();
    if (notice) expect(session.notice()).toMatchObject({ ...notice, road: 'Avenida Larga' });
    else expect(session.notice()).toBeNull();
  });

  it('handles an alert once while it stays listed, and again after it went and came back', () => {
    const { session, fixAt, clock } = alertAppears([treesDown], false);
    const offer = session.offer();
    session.setRoadAlerts([treesDown, works]);
    fixAt(2000, { x: 144, y: 0 });
    // The slowed road is behind the closed one and the closed one was handled: the offer stays.
    expect(session.offer()).toBe(offer);
    clock.advanceTo(40_000);
    session.setRoadAlerts([treesDown]);
    fixAt(41_000, { x: 166, y: 0 });
    expect(session.offer()).toBeNull();
    session.setRoadAlerts([]);
    fixAt(42_000, { x: 188, y: 0 });
    session.setRoadAlerts([treesDown]);
    fixAt(43_000, { x: 210, y: 0 });
    expect(session.offer()).toMatchObject({ alertId: 'a1', expiresAt: 73_000 });
  });

  it('drops the offer when its alert leaves the list', () => {
    const { session } = alertAppears([treesDown], false);
    session.setRoadAlerts([works]);
    expect(session.offer()).toBeNull();
  });

  it('offers the open road after a detour once the alert is gone, and takes it on acceptance', () => {
    const { session, fixAt } = alertAppears([treesDown]);
    const detour = session.route();
    session.setRoadAlerts([]);
    fixAt(2000, { x: 144, y: 0 });
    expect(session.route()).toBe(detour);
    const offer = session.offer()!;
    expect(offer.alertId).toBeUndefined();
    expect(usesEdge(offer.route, 2)).toBe(true);
    expect(offer.deltaS).toBeLessThan(-30);

    expect(session.acceptOffer()).toBe(true);
    expect(session.route()).toBe(offer.route);
    expect(session.notice()).toMatchObject({ type: 'road-open', deltaS: offer.deltaS });
    expect(session.offer()).toBeNull();
    // The update ran again on the new route.
    expect(session.progress()!.remainingS).toBeCloseTo(offer.route.totalTimeS, 0);
    expect(session.acceptOffer()).toBe(false);
  });

  it('makes no road-open offer when the fresh route is not 30 s faster', () => {
    // With the trees still down the fresh route is the detour again.
    const { session, fixAt } = alertAppears([treesDown]);
    session.setRoadAlerts([treesDown, { ...works, points: [[500, 3000]] }]);
    fixAt(2000, { x: 144, y: 0 });
    expect(session.offer()).toBeNull();
  });

  it('takes an accepted way round with a "rerouted" notice of its alert', () => {
    const { session } = alertAppears([works], false);
    const offer = session.offer()!;
    expect(session.acceptOffer()).toBe(true);
    expect(session.route()).toBe(offer.route);
    expect(session.notice()).toMatchObject({
      type: 'rerouted',
      kind: 'works',
      label: 'Asfaltado',
      road: 'Avenida Larga',
      deltaS: offer.deltaS,
    });
    expect(session.status()).toBe('active');
  });
});
