import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { Dynamic } from 'solid-js/web';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { I18nProvider } from '../i18n/I18nProvider';
import { roadFixture } from '../map/fixtures/roadFixture';
import { ROAD_NETWORK_STORAGE_KEY } from '../map/roadNetwork';
import { createFakeBus } from '../shell/fakeShell';
import { setShellForTests, type Shell } from '../shell/shell';
import { gpsOverlayView } from './gpsOverlayView';
import { overlayEvents } from './overlayEventBus';

let main: Shell;
let bus: ReturnType<typeof createFakeBus>;
let heard: [string, unknown][];
let version = 100;

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(async () => {
  localStorage.setItem('tolvo-locale', 'en');
  version += 1;
  localStorage.setItem(
    ROAD_NETWORK_STORAGE_KEY,
    JSON.stringify({ version, updatedAt: 0, network: roadFixture }),
  );
  Object.assign(window, { __NIMBRA_INTERNALS__: {} });
  bus = createFakeBus();
  bus.openWindows.set('overlay-hud', {});
  main = bus.window('main');
  setShellForTests(bus.window('overlay-hud'));
  heard = [];
  for (const event of [overlayEvents.ready, overlayEvents.gpsCommand])
    await main.listen(event, (message) => heard.push([event, message.payload]));
});

afterEach(() => {
  cleanup();
  delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
  setShellForTests(undefined);
});

const commands = () =>
  heard.filter(([event]) => event === overlayEvents.gpsCommand).map(([, payload]) => payload);

// Driving east along the fixture's top road from node 1 towards node 3, then south.
const guiding = (fields: Record<string, unknown> = {}) => ({
  mode: 'full',
  status: 'active',
  me: { x: 20, y: 0, heading: 90, speedKmh: 56 },
  route: {
    id: 4,
    points: [
      [0, 0],
      [100, 0],
      [200, 0],
      [200, 100],
    ],
    limits: [50, 50, 30, 30],
  },
  along: 20,
  followRoute: true,
  maneuvers: [
    {
      type: 'right',
      at: 200,
      road: 'South Road',
      lanes: [
        { turns: ['straight'], use: false },
        { turns: ['right'], use: true },
      ],
    },
    { type: 'arrive', at: 300 },
  ],
  places: [],
  dest: { x: 200, y: 100, label: 'Harbour' },
  destOffRoadM: 0,
  remaining: { distanceM: 176, timeS: 30 },
  view: { tilt: true, headingUp: true, zoom: 7, units: false },
  alerts: [],
  notice: null,
  offer: null,
  ahead: null,
  roadVersion: version,
  ...fields,
});

async function mount(payload: Record<string, unknown>) {
  const view = render(() => (
    <I18nProvider>
      <Dynamic component={gpsOverlayView} />
    </I18nProvider>
  ));
  await flush();
  await main.emit(overlayEvents.gps, payload);
  return view;
}

describe('the GPS view', () => {
  it('guides with the next manoeuvre, its lanes, the then line, the speed over the limit and the road name', async () => {
    const { container } = await mount(guiding());
    const next = container.querySelector('[data-next]')!;
    expect(next.textContent).toContain('Turn right onto South Road');
    expect(
      [...container.querySelectorAll('[data-lane]')].map((lane) => lane.getAttribute('data-lane')),
    ).toEqual(['other', 'use']);
    expect(container.querySelector('[data-then] [data-maneuver-icon="arrive"]')).not.toBeNull();
    expect(container.querySelector('[data-limit-sign]')!.textContent).toBe('50');
    expect(container.querySelector('[data-over]')!.textContent).toBe('Over the speed limit');
    expect(container.querySelector('[data-road-name]')!.textContent).toBe('Calle Norte');
    expect(container.querySelector('[data-remaining]')!.textContent).toMatch(/^\S.* · 200 m · \d/);
    expect(container.querySelectorAll('[data-route]').length).toBeGreaterThan(0);
    expect(container.querySelector('[data-connector]')).toBeNull();
  });

  it('draws the dashed connector to a destination 8 m off the road', async () => {
    const { container } = await mount(
      guiding({ destOffRoadM: 8, dest: { x: 200, y: 130, label: 'Harbour' } }),
    );
    expect(container.querySelector('[data-connector]')).not.toBeNull();
  });

  it.each([
    [
      'an offer over a notice and an alert',
      {
        offer: { deltaS: -90, kind: 'crash', key: 'F6' },
        notice: { id: 1, type: 'rerouted' },
        ahead: { kind: 'crash', distanceM: 300 },
      },
      'offer',
      'F6',
    ],
    [
      'an offer without its alert',
      { offer: { deltaS: -30, key: null } },
      'offer',
      'A faster route is available',
    ],
    [
      'a notice over an alert',
      { notice: { id: 1, type: 'no-way-round', label: 'Flood' }, ahead: { kind: 'crash', distanceM: 300 } },
      'no-way-round',
      'No way around: Flood',
    ],
    [
      'a reroute round an alert',
      { notice: { id: 1, type: 'rerouted', label: 'Flood' } },
      'rerouted',
      'Route changed to avoid: Flood',
    ],
    ['an open road', { notice: { id: 1, type: 'road-open' } }, 'road-open', 'Route changed'],
    [
      'the alert ahead',
      { ahead: { kind: 'crash', label: 'Pile-up', distanceM: 300 } },
      'ahead',
      'Pile-up in 300 m',
    ],
  ])('shows %s', async (_, fields, kind, text) => {
    const { container } = await mount(guiding(fields));
    const banner = container.querySelectorAll('[data-banner-kind]');
    expect(banner).toHaveLength(1);
    expect(banner[0].getAttribute('data-banner-kind')).toBe(kind);
    expect(banner[0].textContent).toContain(text);
  });

  it.each([
    ['routing', 'Calculating the route…'],
    ['no-route', 'No route found'],
    ['no-network', 'No roads available yet'],
    ['no-position', 'Waiting for your position…'],
    ['arrived', "You've arrivedHarbour"],
  ])('tells the status %s', async (status, text) => {
    const { container } = await mount(guiding({ status }));
    expect(container.querySelector(`[data-status="${status}"]`)!.textContent).toBe(text);
  });

  it('shows only the next manoeuvre in directions mode', async () => {
    const { container } = await mount(guiding({ mode: 'directions' }));
    expect(container.querySelector('[data-directions] [data-next]')!.textContent).toContain('Turn right');
    expect(container.querySelector('[data-gps-plane]')).toBeNull();
    expect(container.querySelector('[data-guidance]')).toBeNull();
  });
});

describe('the GPS view commands', () => {
  it('sends cancel and accept-offer', async () => {
    const { container } = await mount(guiding({ mode: 'map', offer: { deltaS: -60, key: null } }));
    expect(container.querySelector('[data-guidance]')).toBeNull();
    fireEvent.click(container.querySelector('[data-cancel-route]')!);
    fireEvent.click(container.querySelector('[data-accept-offer]')!);
    await flush();
    expect(commands()).toEqual([{ type: 'cancel' }, { type: 'accept-offer' }]);
  });

  it('lists the places by the search text, nearest first, and routes to the one chosen', async () => {
    const places = [
      { name: 'Muelle Sur', x: 900, y: 0 },
      { name: 'Muelle Norte', x: 100, y: 0 },
      { name: 'Faro', x: 30, y: 0 },
    ];
    const { container } = await mount(
      guiding({ dest: null, status: 'idle', route: null, maneuvers: null, places }),
    );
    fireEvent.click(screen.getByText('Where to?'));
    fireEvent.input(container.querySelector('[data-search-text]')!, { target: { value: 'MUELLÉ' } });
    const shown = [...container.querySelectorAll('[data-place]')].map((place) => place.textContent);
    expect(shown).toEqual(['Muelle Norte', 'Muelle Sur']);
    fireEvent.click(screen.getByText('Muelle Sur'));
    await flush();
    expect(commands()).toEqual([{ type: 'navigate', x: 900, y: 0, label: 'Muelle Sur' }]);
  });

  it('holds the keyboard while the search is open and gives it back to the game when it closes', async () => {
    await mount(guiding({ dest: null, status: 'idle', route: null, maneuvers: null }));
    const focusable = () =>
      bus.calls
        .filter((call) => call.command === 'plugin:window|set_focusable')
        .map((call) => [call.window, call.args.value]);
    await flush();
    expect(focusable()).toEqual([]);
    fireEvent.click(screen.getByText('Where to?'));
    await flush();
    expect(focusable()).toEqual([['overlay-hud', true]]);
    fireEvent.click(screen.getByText('Pick on the map'));
    await flush();
    expect(focusable()).toHaveLength(1);
    fireEvent.keyDown(window, { key: 'Escape' });
    await flush();
    expect(focusable()).toEqual([
      ['overlay-hud', true],
      ['overlay-hud', false],
    ]);
  });

  it('picks a point on the map, goes back to the list and closes on Escape', async () => {
    const { container } = await mount(guiding({ dest: null, status: 'idle', route: null, maneuvers: null }));
    fireEvent.click(screen.getByText('Where to?'));
    fireEvent.click(screen.getByText('Pick on the map'));
    expect(container.querySelector('[data-gps-view]')!.getAttribute('data-panel')).toBe('pick');
    // A click 44 px right of the centre at pick zoom 0.35 × S = 0.35 moves the point 125.7 px east of the pose.
    fireEvent.pointerDown(container.querySelector('[data-gps-view]')!, {
      button: 0,
      clientX: 264,
      clientY: 110,
    });
    fireEvent.pointerUp(container.querySelector('[data-gps-view]')!, { clientX: 264, clientY: 110 });
    fireEvent.click(screen.getByText('Go here'));
    await flush();
    expect(commands()).toEqual([{ type: 'navigate', x: 145.7, y: 0, label: 'Point on the map' }]);
    fireEvent.click(screen.getByText('Cancel'));
    expect(container.querySelector('[data-gps-search-panel]')).not.toBeNull();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(container.querySelector('[data-gps-view]')!.getAttribute('data-panel')).toBe('closed');
  });
});
