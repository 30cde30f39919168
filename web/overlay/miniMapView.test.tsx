import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { Dynamic } from 'solid-js/web';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MAP_SIZE } from '../map/MapBaseLayer';
import { createFakeBus } from '../shell/fakeShell';
import { setShellForTests, type Shell } from '../shell/shell';
import { I18nProvider } from '../i18n/I18nProvider';
import { miniMapView } from './miniMapView';
import { overlayEvents } from './overlayEventBus';

let main: Shell;
let heard: [string, unknown][];

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
const NOW_S = 1_800_000_000;

beforeEach(async () => {
  localStorage.setItem('tolvo-locale', 'en');
  Object.assign(window, { __NIMBRA_INTERNALS__: {} });
  const bus = createFakeBus();
  main = bus.window('main');
  setShellForTests(bus.window('overlay-hud'));
  heard = [];
  for (const event of [overlayEvents.ready, overlayEvents.mapCommand, overlayEvents.gpsCommand])
    await main.listen(event, (message) => heard.push([event, message.payload]));
});

afterEach(() => {
  cleanup();
  delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
  setShellForTests(undefined);
  vi.useRealTimers();
});

const sent = (event: string) => heard.filter(([name]) => name === event).map(([, payload]) => payload);
const readyKinds = () => sent(overlayEvents.ready).map((ready) => (ready as { kind: string }).kind);

const player = (id: string, team: string, x: number, y: number) => ({
  Player: `${id.toUpperCase()} name:${id}`,
  Team: team,
  Callsign: `1-${id}`,
  Location: { LocationX: x, LocationY: y },
});
const call = (n: number, x: number, y: number, startedAt = NOW_S - 10) => ({
  CallNumber: n,
  Team: 'police',
  Description: 'Shots fired',
  Position: [x, y],
  StartedAt: startedAt,
});

const payload = (fields: Record<string, unknown> = {}) => ({
  players: [],
  alarms: [],
  lostSignals: [],
  qrrs: [],
  me: null,
  interactive: true,
  follow: false,
  followZoom: 3,
  expanded: false,
  compass: false,
  callMaxAgeS: 180,
  respondingTo: null,
  selfId: 'me',
  selfMarker: 'dot',
  roadAlerts: [],
  merged: false,
  ...fields,
});

async function mount() {
  const view = render(() => (
    <I18nProvider>
      <Dynamic component={miniMapView} />
    </I18nProvider>
  ));
  await flush();
  return view;
}

// The camera of the 320 × 280 container showing the whole map.
const z = 280 / MAP_SIZE;
const screenOf = (x: number, y: number) => ({ clientX: 20 + x * z, clientY: y * z });

describe('the mini map', () => {
  it('waits for the game while there are no players and no calls', async () => {
    await mount();
    await main.emit(overlayEvents.map, payload({ lostSignals: [] }));
    expect(screen.getByText('Waiting for data from the game…')).toBeInTheDocument();
    await main.emit(overlayEvents.map, payload({ alarms: [call(3, 100, 100)] }));
    expect(screen.queryByText('Waiting for data from the game…')).toBeNull();
  });

  it('leaves the drawing as it is for a payload equal to the last one', async () => {
    const { container } = await mount();
    const players = [player('p1', 'police', 100, 100), player('p2', 'ems', 300, 200)];
    await main.emit(overlayEvents.map, payload({ players }));
    const dots = [...container.querySelectorAll('[data-player]')];
    expect(dots).toHaveLength(2);
    // The map picture's address comes on its own time, and its arrival redraws the base layer.
    await vi.waitFor(() => expect(container.querySelector('[data-map-picture]')).not.toBeNull());
    const changes: MutationRecord[] = [];
    const observer = new MutationObserver((records) => changes.push(...records));
    observer.observe(container, { subtree: true, childList: true, attributes: true, characterData: true });
    await main.emit(overlayEvents.map, payload({ players }));
    await flush();
    expect(changes).toEqual([]);
    await main.emit(overlayEvents.map, payload({ players: [players[0], player('p2', 'ems', 320, 200)] }));
    await flush();
    expect(changes.length).toBeGreaterThan(0);
    observer.disconnect();
  });

  it('asks for its payloads until the first map payload with data and the first GPS payload', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
    await mount();
    vi.advanceTimersByTime(1000);
    expect(readyKinds()).toEqual(['map', 'gps', 'map', 'gps']);
    // Nothing to draw yet: the view keeps asking.
    await main.emit(overlayEvents.map, payload());
    await main.emit(overlayEvents.gps, { status: 'idle', roadVersion: 1 });
    vi.advanceTimersByTime(1000);
    expect(readyKinds()).toEqual(['map', 'gps', 'map', 'gps', 'map']);
    await main.emit(overlayEvents.map, payload({ me: { x: 10, y: 10 } }));
    vi.advanceTimersByTime(3000);
    expect(readyKinds()).toHaveLength(5);
  });

  it('draws other players, the own marker, fresh calls with the responded one outlined, and recent losses', async () => {
    vi.useFakeTimers({ toFake: ['Date'], now: NOW_S * 1000 });
    const { container } = await mount();
    await main.emit(
      overlayEvents.map,
      payload({
        players: [player('a', 'police', 100, 100), player('me', 'sheriff', 200, 200)],
        alarms: [call(7, 300, 300), call(8, 400, 400), call(9, 500, 500, NOW_S - 181)],
        respondingTo: 7,
        lostSignals: [
          { id: 'gone', name: 'Gone', team: 'police', x: 50, y: 50, at: NOW_S * 1000 - 29_000 },
          { id: 'old', name: 'Old', team: 'police', x: 60, y: 60, at: NOW_S * 1000 - 30_000 },
        ],
      }),
    );
    const ids = (selector: string, attribute: string) =>
      [...container.querySelectorAll(selector)].map((node) => node.getAttribute(attribute));
    expect(ids('[data-player]', 'data-player')).toEqual(['a']);
    expect(ids('[data-own-marker]', 'data-own-marker')).toEqual(['dot']);
    expect(ids('[data-call]', 'data-call')).toEqual(['7', '8']);
    expect(ids('[data-responding]', 'data-call')).toEqual(['7']);
    expect(ids('[data-lost-signal]', 'data-lost-signal')).toEqual(['gone']);
  });

  it('shows the card of a pointed call below it in the upper half and above it in the lower half', async () => {
    const { container } = await mount();
    await main.emit(
      overlayEvents.map,
      payload({
        alarms: [call(7, 1000, 1000, Date.now() / 1000), call(8, 1000, 4000, Date.now() / 1000)],
        calls: {
          7: { type: 'Shots fired', where: 'Harbour', team: 'Police', responders: ['1-a · a'] },
          8: {},
        },
        respondingTo: 7,
      }),
    );
    for (const [n, placement, hint] of [
      ['7', 'below', 'Double-click to stop responding'],
      ['8', 'above', 'Double-click to respond'],
    ]) {
      fireEvent.pointerEnter(container.querySelector(`[data-call="${n}"]`)!);
      const card = container.querySelector(`[data-call-card="${n}"]`)!;
      expect(card.getAttribute('data-placement')).toBe(placement);
      expect(card.textContent).toContain(hint);
      fireEvent.pointerLeave(container.querySelector(`[data-call="${n}"]`)!);
    }
    fireEvent.pointerEnter(container.querySelector('[data-call="7"]')!);
    expect(container.querySelector('[data-call-card="7"]')!.textContent).toContain('Responding: 1-a · a');
  });
});

describe('the mini map commands', () => {
  it('responds to a call on a double click and routes to a map point only inside the map', async () => {
    const { container } = await mount();
    await main.emit(overlayEvents.map, payload({ alarms: [call(7, 2000, 2000, Date.now() / 1000)] }));
    const map = container.querySelector('[data-mini-map]')!;
    fireEvent.dblClick(container.querySelector('[data-call="7"]')!);
    fireEvent.dblClick(map, screenOf(1234.56, 789.01));
    fireEvent.dblClick(map, screenOf(-40, 100));
    fireEvent.dblClick(map, screenOf(100, MAP_SIZE + 40));
    await flush();
    expect(sent(overlayEvents.mapCommand)).toEqual([{ type: 'respond', callNumber: 7 }]);
    const [navigate, ...more] = sent(overlayEvents.gpsCommand) as { x: number; y: number }[];
    expect(more).toEqual([]);
    expect(navigate).toEqual({
      type: 'navigate',
      x: expect.any(Number),
      y: expect.any(Number),
      label: 'Point on the map',
    });
    expect(navigate.x).toBeCloseTo(1234.6, 1);
    expect(navigate.y).toBeCloseTo(789, 1);
    expect(Math.round(navigate.x * 10) / 10).toBe(navigate.x);
  });

  it('sends nothing while not interactive', async () => {
    const { container } = await mount();
    await main.emit(
      overlayEvents.map,
      payload({ interactive: false, alarms: [call(7, 2000, 2000, Date.now() / 1000)] }),
    );
    fireEvent.dblClick(container.querySelector('[data-call="7"]')!);
    fireEvent.dblClick(container.querySelector('[data-mini-map]')!, screenOf(1000, 1000));
    await flush();
    expect([...sent(overlayEvents.mapCommand), ...sent(overlayEvents.gpsCommand)]).toEqual([]);
  });

  it('opens the merged GPS search and tells the main window when it opens and closes', async () => {
    const { container } = await mount();
    await main.emit(overlayEvents.map, payload({ merged: true }));
    await main.emit(overlayEvents.gps, { status: 'idle', places: [{ name: 'Harbour', x: 10, y: 10 }] });
    fireEvent.click(container.querySelector('[data-gps-search]')!);
    await flush();
    expect(container.querySelector('[data-gps-search-panel]')).not.toBeNull();
    fireEvent.keyDown(window, { key: 'Escape' });
    await flush();
    expect(sent(overlayEvents.mapCommand)).toEqual([
      { type: 'search', open: true },
      { type: 'search', open: false },
    ]);
    expect(container.querySelector('[data-embedded-gps]')).toBeNull();
  });

  it('pans with a drag, zooms with the wheel and gives the camera back with its reset button', async () => {
    const { container } = await mount();
    await main.emit(overlayEvents.map, payload({ players: [player('a', 'police', 1000, 1000)] }));
    const map = container.querySelector('[data-mini-map]')!;
    const plane = () => container.querySelector<HTMLElement>('[data-map-plane]')!.style.transform;
    const fitted = plane();
    fireEvent.pointerDown(map, { button: 0, clientX: 10, clientY: 10 });
    fireEvent.pointerMove(map, { clientX: 40, clientY: 30 });
    fireEvent.pointerUp(map);
    expect(plane()).toBe(`translate(50px, 20px) scale(${z})`);
    fireEvent.wheel(map, { deltaY: -100, deltaMode: 1, clientX: 50, clientY: 20 });
    expect(plane()).toBe(`translate(50px, 20px) scale(${z * Math.exp(120 * 0.0016)})`);
    fireEvent.click(container.querySelector('[data-map-reset]')!);
    expect(plane()).toBe(fitted);
  });
});

describe('the merged GPS', () => {
  it('blends into the driving view over 900 ms, finished by its timer when frames are throttled, and closes back', async () => {
    const { container } = await mount();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance'] });
    vi.stubGlobal('requestAnimationFrame', () => 0);
    vi.stubGlobal('cancelAnimationFrame', () => undefined);
    await main.emit(overlayEvents.map, payload({ merged: true, players: [player('a', 'police', 100, 100)] }));
    const guiding = {
      status: 'active',
      mode: 'full',
      me: { x: 100, y: 0, heading: 90, speedKmh: 30 },
      dest: { x: 200, y: 100, label: 'Harbour' },
    };
    await main.emit(overlayEvents.gps, guiding);
    const gpsView = () => container.querySelector('[data-embedded-gps] [data-gps-view]');
    expect(gpsView()).not.toBeNull();
    vi.advanceTimersByTime(1299);
    expect(
      container.querySelector('[data-embedded-gps] [data-guidance], [data-embedded-gps] [data-trip]'),
    ).toBeNull();
    vi.advanceTimersByTime(1);
    expect(container.querySelector('[data-embedded-gps] [data-trip]')).not.toBeNull();
    await main.emit(overlayEvents.gps, { ...guiding, dest: null, status: 'idle' });
    vi.advanceTimersByTime(1299);
    expect(gpsView()).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(gpsView()).toBeNull();
    vi.unstubAllGlobals();
  });
});
