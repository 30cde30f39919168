import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { showHiddenCalls } from '../../dispatch/cadCallHelpers';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { setShellForTests } from '../../shell/shell';
import type { Frame } from '../../voice/realtime/fields';
import { recordCanvases } from '../fixtures/canvasRecorder';
import { fakeMapChat } from '../fixtures/mapChatFixture';
import { fixedMapData } from '../fixtures/mapDataFixture';
import { mountLiveMap } from '../fixtures/mountLiveMap';
import { mapDataFromChat, useMapData, type MapData, type MapNavigation } from './mapData';
import { setGroupingDistance } from './groupingDistance';
import { AMBER } from './markerSprites';

// The map picture, which tests take away to see the map say it still loads.
const picture = vi.hoisted(() => ({ setMissing: (_missing: boolean) => {} }));
vi.mock('../mapImageCache', async () => {
  const { createSignal } = await import('solid-js');
  const [style, setStyle] = createSignal<'plain' | 'postals'>('plain');
  const [missing, setMissing] = createSignal(false);
  picture.setMissing = setMissing;
  return {
    mapImageUrl: () => '',
    mapImageMissing: missing,
    mapImageBroken: () => {},
    mapStyle: style,
    setMapStyle: setStyle,
  };
});

// The bodycam views the player card holds.
const views = vi.hoisted(() => ({
  acquireView: vi.fn(),
  releaseView: vi.fn(),
  videoTrackFor: () => undefined,
}));
vi.mock('../../bodycam/BodycamProvider', () => ({ useBodycam: () => views }));

// In jsdom the view measures 0 × 0: the fitted camera has zoom 0.12 with the map's centre at the view's top left.
const CENTRE = 5355 / 2;
const at = (dx: number, dy: number) => ({ LocationX: CENTRE + dx, LocationY: CENTRE + dy });
const player = (id: string, location: Record<string, number>, extra: Frame = {}): Frame => ({
  Player: `Player ${id}:${id}`,
  Team: 'police',
  Callsign: `1-${id}`,
  Location: location,
  ...extra,
});
const call = (number: number, extra: Frame = {}): Frame => ({
  CallNumber: number,
  Team: 'police',
  Description: 'Pothole',
  Position: [100, 100],
  ...extra,
});

function fakeData(overrides: Partial<MapData> = {}) {
  const [players, setPlayers] = createSignal<Frame[]>([]);
  const [alarms, setAlarms] = createSignal<unknown[]>([]);
  const data = fixedMapData({
    players,
    alarms,
    subscribe: vi.fn(),
    unsubscribe: vi.fn(),
    refresh: vi.fn(),
    ...overrides,
  });
  return { data, setPlayers, setAlarms };
}

const mountMap = mountLiveMap;

const root = () => document.querySelector('[data-view="live-map"]') as HTMLElement;
const clickAt = (clientX: number, clientY: number) => {
  fireEvent.pointerDown(root(), { clientX, clientY, pointerId: 1, button: 0 });
  fireEvent.pointerUp(root(), { clientX, clientY, pointerId: 1, button: 0 });
};
const hoverAt = (clientX: number, clientY: number) =>
  fireEvent.pointerMove(root(), { clientX, clientY, pointerId: 1 });
const doubleClickAt = (clientX: number, clientY: number) => {
  fireEvent.pointerDown(root(), { clientX, clientY, pointerId: 1, button: 0 });
  fireEvent.pointerUp(root(), { clientX, clientY, pointerId: 1, button: 0 });
  fireEvent.dblClick(root(), { clientX, clientY });
};

function fakeNavigation(destination: ReturnType<MapNavigation['destination']> = null): MapNavigation {
  return { route: () => null, destination: () => destination, start: vi.fn(), stop: vi.fn() };
}

let canvases: ReturnType<typeof recordCanvases>;
beforeEach(() => {
  canvases = recordCanvases();
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  setShellForTests(null);
  setGroupingDistance(48);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  showHiddenCalls();
  setShellForTests(undefined);
});

describe('useMapData', () => {
  it('fails outside its provider', () => {
    const Reader = () => {
      useMapData();
      return null;
    };
    expect(() => render(() => <Reader />)).toThrow('useMapData must be used within a MapDataProvider');
  });
});

describe('mapDataFromChat', () => {
  it('reads the realtime feeds, the team-calls preference and the viewing rights', () => {
    const chat = fakeMapChat([{ Player: 'a:1' }]);
    const data = mapDataFromChat(chat, { teamCallsOnly: () => true }, (flag) => flag === 'View Bodycams');
    expect(data.players()).toEqual([{ Player: 'a:1' }]);
    expect([data.canViewBodycams(), data.canViewCivilians(), data.teamCallsOnly()]).toEqual([
      true,
      false,
      true,
    ]);
    data.subscribe();
    data.refresh();
    data.unsubscribe();
    expect(
      [chat.subscribeMap, chat.refreshMap, chat.unsubscribeMap].map((spy) => spy.mock.calls.length),
    ).toEqual([1, 1, 1]);
    expect(data.navigation).toBeUndefined();
  });

  it.each([
    ['Manage Road Alerts', [true, false]],
    ['Manage Police Alerts', [false, true]],
  ])('manages the road alerts of a group by its right: %s', (right, expected) => {
    const chat = fakeMapChat([]);
    const actions = mapDataFromChat(
      chat,
      { teamCallsOnly: () => false },
      (flag) => flag === right,
    ).roadAlertActions!;
    expect([actions.canManage('dt'), actions.canManage('police')]).toEqual(expected);
    actions.add({ kind: 'oil' });
    actions.clear('a');
    actions.extend('a', 30);
    actions.saveOptions([{ id: 'radar', kind: 'radar' }]);
    expect([
      chat.addRoadAlert.mock.calls,
      chat.clearRoadAlert.mock.calls,
      chat.extendRoadAlert.mock.calls,
      chat.saveRoadAlertOptions.mock.calls,
    ]).toEqual([[[{ kind: 'oil' }]], [['a']], [['a', 30]], [[[{ id: 'radar', kind: 'radar' }]]]]);
    expect(actions.options()).toBe(chat.roadAlertOptions());
  });
});

describe('MapView', () => {
  it('subscribes once, asks for a refresh every 3 s until data comes, and unsubscribes when it goes', () => {
    vi.useFakeTimers();
    const { data, setPlayers } = fakeData();
    const view = mountMap(data);
    expect(data.subscribe).toHaveBeenCalledTimes(1);
    expect(screen.getByText('Waiting for data from the game…')).toBeTruthy();
    vi.advanceTimersByTime(6000);
    expect(data.refresh).toHaveBeenCalledTimes(2);
    setPlayers([player('a', at(0, 0))]);
    vi.advanceTimersByTime(9000);
    expect(data.refresh).toHaveBeenCalledTimes(2);
    expect(screen.queryByText('Waiting for data from the game…')).toBeNull();
    view.unmount();
    expect(data.unsubscribe).toHaveBeenCalledTimes(1);
  });

  it('draws each lost signal on one canvas, its countdown running with the clock', () => {
    vi.useFakeTimers();
    const lost = Array.from({ length: 3 }, (_, i) => ({
      id: `gone${i}`,
      name: `Gone ${i}`,
      team: 'police',
      ...{ x: CENTRE + 100 * i, y: CENTRE },
      at: Date.now(),
    }));
    mountMap(fakeData({ lostSignals: () => lost }).data);
    expect(document.querySelector('[data-lost-signal]')).toBeNull();
    const canvas = document.querySelector<HTMLCanvasElement>('[data-lost-signals]');
    const texts = () =>
      canvases
        .log(canvas)
        .filter(([name]) => name === 'fillText')
        .map(([, text]) => String(text));
    vi.advanceTimersToNextFrame();
    expect(texts()).toHaveLength(3);
    expect(texts()[0]).toMatch(/Gone 0.*30/);
    vi.advanceTimersByTime(5000);
    vi.advanceTimersToNextFrame();
    expect(texts().at(-3)).toMatch(/Gone 0.*25/);
  });

  it('needs no realtime store: on a pop-out-style provider it shows the snapshot and offers no navigation', () => {
    vi.useFakeTimers();
    const { data, setAlarms } = fakeData({ subscribe: () => {}, unsubscribe: () => {}, refresh: () => {} });
    mountMap(data);
    setAlarms([call(5)]);
    vi.advanceTimersByTime(10_000);
    fireEvent.click(screen.getByRole('button', { name: 'Call #5' }));
    expect(screen.getByRole('button', { name: 'Hide this call' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Route here' })).toBeNull();
  });

  it('searches players: 8 results, Enter takes the first, Escape clears, and the list closes 120 ms after blur', () => {
    vi.useFakeTimers();
    const { data, setPlayers } = fakeData();
    setPlayers(Array.from({ length: 10 }, (_, i) => player(`p${i}`, at(i * 100, 0))));
    mountMap(data);
    const field = screen.getByRole('searchbox', { name: 'Search players…' }) as HTMLInputElement;
    fireEvent.focus(field);
    fireEvent.input(field, { target: { value: 'player' } });
    expect(screen.getAllByRole('option')).toHaveLength(8);
    fireEvent.input(field, { target: { value: 'nobody' } });
    expect(screen.getByText('No player found')).toBeTruthy();
    fireEvent.input(field, { target: { value: '1-p3' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(screen.getByRole('dialog', { name: 'Player p3' })).toBeTruthy();
    fireEvent.input(field, { target: { value: 'player' } });
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(field.value).toBe('');
    fireEvent.input(field, { target: { value: 'player' } });
    fireEvent.blur(field);
    vi.advanceTimersByTime(100);
    expect(screen.queryAllByRole('option')).toHaveLength(8);
    vi.advanceTimersByTime(20);
    expect(screen.queryAllByRole('option')).toHaveLength(0);
  });

  it('hides a call for the session and shows the hidden ones again from the toolbar', () => {
    const { data, setAlarms } = fakeData();
    setAlarms([call(5), call(6, { Position: [200, 200] })]);
    mountMap(data);
    fireEvent.click(screen.getByRole('button', { name: 'Call #5' }));
    fireEvent.click(screen.getByRole('button', { name: 'Hide this call' }));
    expect(screen.queryByRole('button', { name: 'Call #5' })).toBeNull();
    const shower = screen.getByRole('button', { name: '1 hidden call' });
    expect(shower.getAttribute('title')).toBe('Show hidden calls');
    fireEvent.click(shower);
    expect(screen.getByRole('button', { name: 'Call #5' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: '1 hidden call' })).toBeNull();
  });

  it('sets the grouping from its menu, which closes on Escape and on a click outside', () => {
    const { data, setPlayers } = fakeData();
    // 40 map units apart: 4.8 px at zoom 0.12, a group while grouping is on.
    setPlayers([player('a', at(0, 0)), player('b', at(40, 0))]);
    mountMap(data);
    const cardOfClick = () => {
      // 3 px left of a: on a's own marker, or on the group's 24 px disc round the pair's middle.
      clickAt(-3, 0);
      const card = screen.queryByRole('dialog', { name: /^Player|^Players here/ });
      clickAt(-3, 0);
      return card?.getAttribute('aria-label');
    };
    expect(cardOfClick()).toBe('Players here: 2');
    const open = () => fireEvent.click(screen.getByRole('button', { name: 'Grouping' }));
    open();
    const menu = screen.getByRole('dialog', { name: 'Group nearby players' });
    expect(menu.querySelector('output')?.textContent).toBe('48 px');
    fireEvent.click(screen.getByRole('button', { name: 'No grouping' }));
    expect(localStorage.getItem('tolvo-map-group-px')).toBe('0');
    expect(menu.querySelector('output')?.textContent).toBe('No grouping');
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'Group nearby players' })).toBeNull();
    expect(cardOfClick()).toBe('Player a');
    open();
    fireEvent.input(screen.getByRole('slider'), { target: { value: '96' } });
    clickAt(300, 300);
    expect(screen.queryByRole('dialog', { name: 'Group nearby players' })).toBeNull();
    expect(cardOfClick()).toBe('Players here: 2');
  });

  it('opens a group card from a click on the group, and its choice selects the player', () => {
    const { data, setPlayers } = fakeData();
    setPlayers([player('a', at(0, 0)), player('b', at(40, 0))]);
    mountMap(data);
    // The group sits at its centroid, 2.4 px right of the view's corner at zoom 0.12; its disc is 24 px wide.
    clickAt(10, 6);
    const card = screen.getByRole('dialog', { name: 'Players here: 2' });
    fireEvent.click(card.querySelectorAll('button')[1]);
    expect(screen.getByRole('dialog', { name: 'Player b' })).toBeTruthy();
  });

  it('shows the card of the player under the pointer, and keeps it once the marker is clicked', () => {
    const { data, setPlayers } = fakeData();
    // 1200 map units apart: 144 px at zoom 0.12.
    setPlayers([player('a', at(0, 0)), player('b', at(1200, 0))]);
    mountMap(data);
    const card = () => screen.queryByRole('dialog', { name: /^Player/ })?.getAttribute('aria-label');
    hoverAt(148, 3);
    expect(card()).toBe('Player b');
    hoverAt(160, 3);
    expect(card()).toBeUndefined();
    clickAt(-3, 4);
    hoverAt(60, 60);
    expect(card()).toBe('Player a');
    clickAt(60, 60);
    expect(card()).toBeUndefined();
  });

  it.each([
    [true, ['u7']],
    [false, []],
  ])("plays a sharing player's bodycam in the card while it shows (may view: %s)", (may, shown) => {
    const { data, setPlayers } = fakeData({
      bodycamSharers: () => [{ userId: 'u7', robloxId: 'A', since: 1 }],
      canViewBodycams: () => may,
    });
    views.acquireView.mockClear();
    views.releaseView.mockClear();
    setPlayers([player('a', at(0, 0))]);
    mountMap(data);
    hoverAt(2, 2);
    const tiles = () =>
      [...document.querySelectorAll('[data-bodycam-tile]')].map((tile) =>
        tile.getAttribute('data-bodycam-tile'),
      );
    expect(tiles()).toEqual(shown);
    hoverAt(100, 100);
    expect(tiles()).toEqual([]);
    expect([views.acquireView.mock.calls, views.releaseView.mock.calls]).toEqual([
      shown.map((id) => [id]),
      shown.map((id) => [id]),
    ]);
  });

  it.each([
    ['outside the map square', 400, 10, false],
    ['inside it', 10, 10, true],
  ])('navigates on a double click %s only there', (_, x, y, starts) => {
    const navigation = fakeNavigation();
    const toasts: Toast[] = [];
    const stop = onToast((toast) => toasts.push(toast));
    mountMap(fakeData({ navigation }).data);
    doubleClickAt(x, y);
    stop();
    if (!starts) {
      expect(navigation.start).not.toHaveBeenCalled();
      expect(toasts).toEqual([]);
      return;
    }
    const round = (value: number) => Math.round(value * 10) / 10;
    expect(navigation.start).toHaveBeenCalledWith({
      x: round((x + (5355 * 0.12) / 2) / 0.12),
      y: round((y + (5355 * 0.12) / 2) / 0.12),
      label: 'Point on the map',
    });
    expect(toasts.map((toast) => [toast.kind, toast.key])).toEqual([['info', 'map.navigatingToPoint']]);
  });

  it('routes to a call from its card, and offers to cancel a route that leads there', () => {
    const navigation = fakeNavigation();
    const { data, setAlarms } = fakeData({ navigation });
    setAlarms([call(5)]);
    mountMap(data);
    fireEvent.click(screen.getByRole('button', { name: 'Call #5' }));
    fireEvent.click(screen.getByRole('button', { name: 'Route here' }));
    expect(navigation.start).toHaveBeenCalledWith({
      x: 100,
      y: 100,
      label: '# 5 · Bache en la carretera',
      callNumber: 5,
    });

    const routed = fakeNavigation({ x: 100, y: 100, label: '', callNumber: 5 });
    const second = fakeData({ navigation: routed });
    second.setAlarms([call(5)]);
    cleanup();
    mountMap(second.data);
    fireEvent.click(screen.getByRole('button', { name: 'Call #5' }));
    fireEvent.click(screen.getByRole('button', { name: 'Cancel route' }));
    expect(routed.stop).toHaveBeenCalledTimes(1);
  });

  it('says it loads the map picture, and only once it has it that it waits for the game', () => {
    const { data } = fakeData();
    picture.setMissing(true);
    mountMap(data);
    expect(screen.getByText('Loading the map…')).toBeTruthy();
    expect(screen.queryByText('Waiting for data from the game…')).toBeNull();
    picture.setMissing(false);
    expect(screen.queryByText('Loading the map…')).toBeNull();
    expect(screen.getByText('Waiting for data from the game…')).toBeTruthy();
  });

  it('leaves the player count, the zoom and the close button out when embedded', () => {
    const onClose = vi.fn();
    const { data, setPlayers } = fakeData();
    setPlayers([player('a', at(0, 0))]);
    const full = mountMap(data, { onClose });
    expect(screen.getByText('1 player online')).toBeTruthy();
    expect(screen.getByRole('button', { name: '+' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(onClose).toHaveBeenCalledTimes(1);
    full.unmount();
    mountMap(data, { embedded: true, onClose });
    expect(screen.queryByText('1 player online')).toBeNull();
    expect(screen.queryByRole('button', { name: '+' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Close' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Reset view' })).toBeTruthy();
  });

  it('shows a responding unit on the call card and draws its line along the roads once the call is pinned', async () => {
    const { data, setPlayers, setAlarms } = fakeData({
      dutyStatuses: () => ({ u1: { userId: 'u1', robloxId: 'A', status: 'Responding to call #5' } }),
    });
    setPlayers([
      player('a', { LocationX: 0, LocationY: 0 }),
      player('b', { LocationX: 900, LocationY: 900 }),
    ]);
    setAlarms([call(5, { Position: [200, 200] })]);
    // A view of 1000 × 700, so that the markers are drawn.
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(1000);
    vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(700);
    mountMap(data);
    expect(document.querySelector('[data-responder-line]')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Call #5' }));
    const card = screen.getByRole('dialog', { name: 'Call #5' });
    expect(card.textContent).toContain('1-a · Player a');
    expect(card.textContent).not.toContain('Player b');
    const line = () => document.querySelector('[data-responder-line="a"]')?.getAttribute('points') ?? '';
    expect(line().split(' ')).toHaveLength(2);
    await vi.waitFor(() => expect(line().split(' ').length).toBeGreaterThan(2));
    // The unit on duty is drawn with an amber ring and glow, the other in plain team colours.
    const view = document.querySelector<HTMLCanvasElement>('[data-player-markers]');
    const looks = () =>
      canvases.drawnOn(view).map((picture) =>
        canvases
          .log(picture)
          .filter(([name]) => name === 'shadowColor=' || name === 'strokeStyle=')
          .map(([, value]) => value),
      );
    await vi.waitFor(() => expect(looks()).toHaveLength(2));
    expect(looks()).toEqual([
      [AMBER, 'transparent', AMBER],
      ['rgba(59,130,246,0.65)', 'transparent', 'rgba(0,0,0,0.7)'],
    ]);
  });
});
