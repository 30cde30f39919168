import { afterEach, describe, expect, it, vi } from 'vitest';
import { PermissionFlag } from '../channels/permissions';
import { AVENUE_END } from './fixtures/guidanceFixture';
import { mountController } from './fixtures/mountGpsController';

type Fake = ReturnType<typeof mountController>;
const lastSent = (fake: Fake) => fake.sent.at(-1)!;
/** A fix of the member's own position after `ms` more. */
const fixAfter = (fake: Fake, ms: number, x: number, y = 0) => {
  fake.clock.advanceBy(ms);
  fake.mapSelf.set({ x, y });
};

afterEach(() => vi.useRealTimers());

describe('the GPS controller', () => {
  it('guides from the feed own position and sends the GPS view its payload', () => {
    const fake = mountController();
    fake.session.startNavigation(AVENUE_END);
    fixAfter(fake, 0, 100);
    const payload = lastSent(fake);
    expect(payload).toMatchObject({
      mode: 'directions',
      status: 'active',
      dest: { x: 3000, y: 0, label: AVENUE_END.label },
      places: [{ name: 'Plaza', x: 5, y: 6 }],
      followRoute: true,
      next: { type: 'arrive' },
      view: { tilt: true, headingUp: true, units: true },
      offer: null,
      roadVersion: 1,
    });
    expect(payload.route).toMatchObject({ id: fake.session.route()!.id });
    expect((payload.maneuvers as unknown[]).at(-1)).toMatchObject({ type: 'arrive' });
    expect((payload.remaining as { distanceM: number }).distanceM).toBeCloseTo(2900 * 0.628, 0);
    fake.dispose();
  });

  it("follows the member's player when the feed has no own position, by game id and LocationZ", () => {
    const fake = mountController();
    fake.players.set([
      { Player: 'Other:zz99', Location: { LocationX: 900, LocationZ: 0 } },
      { Player: 'Ana:AB12', Location: { LocationX: 400, LocationZ: 0 } },
    ]);
    expect(fake.session.pose()).toMatchObject({ x: 400, y: 0 });
    fake.dispose();
  });

  it('holds the map feed while navigating, or with the GPS overlay always shown', () => {
    const fake = mountController();
    expect(fake.subscriptions).toBe(0);
    fake.session.startNavigation(AVENUE_END);
    expect(fake.subscriptions).toBe(1);
    fake.session.cancelNavigation();
    expect(fake.subscriptions).toBe(0);
    fake.prefs.setGpsOverlayAlways(true);
    expect(fake.subscriptions).toBe(1);
    fake.dispose();
    expect(fake.subscriptions).toBe(0);
  });

  it('routes around the feed alerts and the calls of fallen trees, and takes unchanged lists as unchanged', () => {
    const fake = mountController();
    const setRoadAlerts = vi.spyOn(fake.session, 'setRoadAlerts');
    const works = { id: 'a1', kind: 'works', expiresAt: 5 };
    fake.roadAlerts.set([works]);
    fake.alarms.set([
      {
        CallNumber: 7,
        Team: 'dot',
        Description: 'Fallen trees on the road',
        Position: [10, 20],
        StartedAt: 3,
      },
      { CallNumber: 8, Team: 'police', Description: 'Robbery', Position: [10, 20] },
    ]);
    expect(setRoadAlerts.mock.calls.at(-1)![0]).toMatchObject([
      works,
      { id: 'call-7', kind: 'tree', points: [[10, 20]], since: 3000 },
    ]);
    const calls = setRoadAlerts.mock.calls.length;
    fake.roadAlerts.set([{ ...works }]);
    expect(setRoadAlerts).toHaveBeenCalledTimes(calls);
    fake.roadAlerts.set([{ ...works, expiresAt: 6 }]);
    expect(setRoadAlerts).toHaveBeenCalledTimes(calls + 1);
    fake.dispose();
  });

  it('passes the automatic re-route preference to the session', () => {
    const fake = mountController((prefs) => prefs.setGpsAutoReroute(false));
    const setAutoReroute = vi.spyOn(fake.session, 'setAutoReroute');
    fake.prefs.setGpsAutoReroute(true);
    expect(setAutoReroute).toHaveBeenLastCalledWith(true);
    fake.dispose();
  });

  it.each([
    ['merged with the map overlay on and the map right', true, true, [PermissionFlag.VIEW_MAP], 'full', true],
    ['merged without the map right', true, true, [], 'directions', false],
    ['merged with the map overlay off', true, false, [PermissionFlag.VIEW_MAP], 'directions', true],
    ['not merged', false, true, [PermissionFlag.VIEW_MAP], 'directions', true],
  ])('shows the %s mode and units', (_, merged, mapOn, rights, mode, units) => {
    const fake = mountController((prefs) => {
      prefs.setGpsMapMerged(merged);
      prefs.setMapOverlayEnabled(mapOn);
    });
    fake.rights.set(rights);
    expect(lastSent(fake)).toMatchObject({ mode, view: { units } });
    fake.dispose();
  });

  it('sends nothing while the GPS overlay is off, and again at once when a GPS view is ready', () => {
    const fake = mountController((prefs) => prefs.setGpsOverlayEnabled(false));
    fixAfter(fake, 0, 100);
    expect(fake.sent).toEqual([]);
    fake.prefs.setGpsOverlayEnabled(true);
    const count = fake.sent.length;
    expect(count).toBeGreaterThan(0);
    fake.emit('overlay:ready', { kind: 'map' });
    expect(fake.sent).toHaveLength(count);
    fake.emit('overlay:ready', { kind: 'gps' });
    expect(fake.sent).toHaveLength(count + 1);
    expect(fake.sent.at(-1)).toEqual(fake.sent.at(-2));
    fake.dispose();
  });

  it('carries out the GPS view commands, ignoring a destination that is no pair of numbers', () => {
    const fake = mountController();
    const start = vi.spyOn(fake.session, 'startNavigation');
    const accept = vi.spyOn(fake.session, 'acceptOffer');
    fake.emit('overlay:gps-command', { type: 'navigate', x: '12', y: 40, label: 'Text x' });
    fake.emit('overlay:gps-command', { type: 'navigate', x: 12, y: Infinity });
    expect(start).not.toHaveBeenCalled();
    fake.emit('overlay:gps-command', { type: 'navigate', x: 12, y: 40, label: 'é'.repeat(200) });
    expect(start).toHaveBeenLastCalledWith({ x: 12, y: 40, label: 'é'.repeat(80) });
    fake.emit('overlay:gps-command', { type: 'navigate', x: 12, y: 40 });
    expect(start).toHaveBeenLastCalledWith({ x: 12, y: 40, label: '' });
    fake.emit('overlay:gps-command', { type: 'accept-offer' });
    expect(accept).toHaveBeenCalledTimes(1);
    fake.emit('overlay:gps-command', { type: 'cancel' });
    expect(fake.session.navigating()).toBe(false);
    fake.dispose();
  });

  it("loads the voice of the interface's language while the voice is on", () => {
    const fake = mountController((prefs) => prefs.setGpsVoice(true));
    expect(fake.voice.loaded).toEqual(['es']);
    fake.locale.set('en');
    expect(fake.voice.loaded).toEqual(['es', 'en']);
    fake.prefs.setGpsVoice(false);
    expect(fake.voice.unloads).toBe(1);
    fake.dispose();
    expect(fake.voice.unloads).toBe(2);
  });

  it('speaks the prompts due at the voice volume, and stays silent with the voice off', () => {
    const fake = mountController((prefs) => {
      prefs.setGpsVoice(true);
      prefs.setGpsVoiceVolume(60);
    });
    fake.session.startNavigation(AVENUE_END);
    fixAfter(fake, 0, 100);
    fixAfter(fake, 1000, 2990);
    expect(fake.session.status()).toBe('arrived');
    expect(fake.voice.played).toEqual([{ keys: ['arrive.now'], volume: 0.6 }]);

    const silent = mountController();
    silent.session.startNavigation(AVENUE_END);
    fixAfter(silent, 0, 100);
    fixAfter(silent, 1000, 2990);
    expect(silent.voice.played).toEqual([]);
    fake.dispose();
    silent.dispose();
  });

  it('asks for prompts every 250 ms between fixes while guiding with the voice on', () => {
    vi.useFakeTimers();
    const fake = mountController((prefs) => prefs.setGpsVoice(true));
    const live = vi.spyOn(fake.session, 'liveProgress');
    fake.session.startNavigation(AVENUE_END);
    fixAfter(fake, 0, 100);
    const before = live.mock.calls.length;
    vi.advanceTimersByTime(1000);
    expect(live.mock.calls.length - before).toBe(4);
    fake.prefs.setGpsVoice(false);
    const stopped = live.mock.calls.length;
    vi.advanceTimersByTime(1000);
    expect(live.mock.calls.length).toBe(stopped);
    fake.dispose();
  });
});
