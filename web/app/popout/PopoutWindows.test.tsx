// The two pop-out views over a fake shell: the empty start, the readiness they announce until a snapshot lets
// them run, the data and bodycam context they give the view, and the pin.
import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useBodycam } from '../../bodycam/BodycamProvider';
import { useMapData } from '../../map/live/mapData';
import { createFakeBus, setInDesktopHost, type FakeBus } from '../../shell/fakeShell';
import { setShellForTests } from '../../shell/shell';
import { renderInApp } from '../../foundation/feedback/inApp';
import { PopoutBodycamsWindow } from './PopoutBodycamsWindow';
import { PopoutMapWindow } from './PopoutMapWindow';

// Rooms of the in-page kind, refusing the token "refused" as a service refuses an expired one.
vi.mock('../../voice/rooms/RoomAdapter', async (original) => ({
  ...(await original<typeof import('../../voice/rooms/RoomAdapter')>()),
  createRoomFor: async () => {
    const { createMemoryRoom } = await import('../../voice/rooms/memoryRoom');
    const room = createMemoryRoom();
    const connect = room.connect.bind(room);
    room.connect = async (url, token, options) => {
      if (token === 'refused') throw new Error('401');
      return connect(url, token, options);
    };
    return room;
  },
}));

// The live map itself has its own tests; here it shows what it is given.
vi.mock('../../map/live/MapView', () => ({
  MapView: () => {
    const data = useMapData();
    const bodycam = useBodycam();
    return (
      <p data-testid="map">
        {data.players().length} players, bodycams {String(bodycam.canView())}, sharing{' '}
        {String(bodycam.sharing())}
      </p>
    );
  },
}));

let bus: FakeBus;
let announced: string[];

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'setTimeout', 'clearTimeout'] });
  setInDesktopHost(true);
  bus = createFakeBus();
  await bus
    .window('popout-map')
    .invoke('plugin:webview|create_webview_window', { options: { label: 'popout-map' } });
  setShellForTests(bus.window('popout-map'));
  vi.stubGlobal('fetch', async () => new Response('null', { status: 404 }));
  announced = [];
  await bus
    .window('main')
    .listen<{ kind: string }>('popout:ready', (event) => announced.push(event.payload.kind));
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  setInDesktopHost(false);
  setShellForTests(undefined);
  localStorage.clear();
  vi.unstubAllGlobals();
});

const send = (event: string, payload: unknown) => bus.hostEmit(event, payload, 'popout-map');

describe.each([
  ['map', () => <PopoutMapWindow />],
  ['bodycams', () => <PopoutBodycamsWindow />],
] as const)('the %s pop-out', (kind, view) => {
  it("takes the main window's language from its snapshots over the one it started in", () => {
    renderInApp(view);
    const snapshot = (locale: string) => send('popout:' + kind, { locale });
    snapshot('es');
    expect(document.documentElement.lang).toBe('es');
    expect(screen.getByRole('button', { name: 'Mantener encima' })).toBeInTheDocument();
    expect(localStorage.getItem('tolvo-locale')).toBe('es');
    snapshot('klingon');
    expect(document.documentElement.lang).toBe('es');
    snapshot('en');
    expect(screen.getByRole('button', { name: 'Keep on top' })).toBeInTheDocument();
  });
});

describe('the map pop-out', () => {
  it('starts empty and asks every second until the snapshot carries credentials', async () => {
    renderInApp(() => <PopoutMapWindow />);
    expect(screen.getByTestId('map')).toHaveTextContent('0 players, bodycams false, sharing false');
    expect(announced).toEqual(['map']);
    vi.advanceTimersByTime(2000);
    expect(announced).toEqual(['map', 'map', 'map']);

    send('popout:map', { players: [{ userId: 'a' }, { userId: 'b' }], canViewBodycams: true });
    expect(screen.getByTestId('map')).toHaveTextContent('2 players, bodycams true');
    vi.advanceTimersByTime(1000);
    expect(announced).toHaveLength(4);
    send('popout:map', { players: [], canViewBodycams: true, bodycamToken: 't', bodycamUrl: 'memory:x' });
    vi.advanceTimersByTime(5000);
    expect(announced).toHaveLength(4);
    expect(screen.getByTestId('map')).toHaveTextContent('0 players');
  });

  it('keeps its fields when a snapshot brings a field of the wrong kind', () => {
    renderInApp(() => <PopoutMapWindow />);
    send('popout:map', { players: 'not a list', canViewBodycams: 'yes' });
    expect(screen.getByTestId('map')).toHaveTextContent('0 players, bodycams false');
  });

  it('applies the remembered pin at start, flips it on a click, and keeps it for the next window', async () => {
    localStorage.setItem('tolvo-popout-map-pinned', '1');
    const first = renderInApp(() => <PopoutMapWindow />);
    await vi.waitFor(() => expect(bus.onTop.has('popout-map')).toBe(true));
    const pin = screen.getByRole('button', { name: 'Stop keeping on top' });
    expect(pin).toHaveTextContent('Pinned');
    expect(pin).toHaveAttribute('aria-pressed', 'true');
    expect(pin.className).toContain('bg-sky-500');

    fireEvent.click(pin);
    await vi.waitFor(() => expect(bus.onTop.has('popout-map')).toBe(false));
    expect(pin).toHaveTextContent('Keep on top');
    expect(pin).toHaveAttribute('aria-pressed', 'false');
    expect(localStorage.getItem('tolvo-popout-map-pinned')).toBe('0');

    first.unmount();
    renderInApp(() => <PopoutMapWindow />);
    expect(screen.getByRole('button', { name: 'Keep on top' })).toHaveAttribute('aria-pressed', 'false');
  });
});

describe('the bodycams pop-out', () => {
  it('is ready at the first snapshot of a member who may not view bodycams', () => {
    renderInApp(() => <PopoutBodycamsWindow />);
    expect(announced).toEqual(['bodycams']);
    send('popout:bodycams', { sharers: [], canView: false, token: null, url: null });
    vi.advanceTimersByTime(5000);
    expect(announced).toEqual(['bodycams']);
    expect(screen.getByText("You don't have permission to view bodycams.")).toBeInTheDocument();
  });

  it('asks again when its connection is refused, so that the main window can send a renewed token', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    renderInApp(() => <PopoutBodycamsWindow />);
    const sharers = [{ userId: 'u7', name: 'Ana' }];
    send('popout:bodycams', { sharers, canView: true, token: 'refused', url: 'memory:bodycam' });
    await vi.waitFor(() => expect(console.warn).toHaveBeenCalled(), { timeout: 5000 });
    await vi.waitFor(() => expect(announced).toHaveLength(2));
    vi.advanceTimersByTime(1000);
    expect(announced).toHaveLength(3);
    send('popout:bodycams', { sharers, canView: true, token: 'renewed', url: 'memory:bodycam' });
    vi.advanceTimersByTime(5000);
    expect(announced).toHaveLength(3);
    expect(console.warn).toHaveBeenCalledWith('pop-out bodycam connect failed:', '401');
  });

  it('shows the sharers of the last snapshot in the grid', () => {
    renderInApp(() => <PopoutBodycamsWindow />);
    send('popout:bodycams', {
      sharers: [{ userId: 'u7', name: 'Ana' }],
      canView: true,
      token: null,
      url: null,
    });
    expect(screen.getByRole('listitem', { name: 'Ana' })).toBeInTheDocument();
  });
});
