// The main window's feeder over a fake shell, a fake realtime store and a fake service: what each pop-out
// hears, when viewer tokens are fetched, and the map feed's subscription.
import { cleanup } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useI18n, type Locale } from '../../i18n/I18nProvider';
import { createFakeBus, setInDesktopHost, type FakeBus } from '../../shell/fakeShell';
import { setShellForTests } from '../../shell/shell';
import type { Frame } from '../../voice/realtime/fields';
import { SESSION_TOKEN_KEY } from '../../foundation/auth/authSession';
import { renderInApp } from '../../foundation/feedback/inApp';
import { PopoutFeeder } from './PopoutFeeder';
import { openPopout } from '../../foundation/popout/popoutWindows';

const fakes = vi.hoisted(() => ({
  canView: true,
  subscribeMap: () => {},
  unsubscribeMap: () => {},
  players: (() => []) as () => Frame[],
}));
vi.mock('../../voice/realtime/ChatProvider', async () => {
  const { fakeMapChat } = await import('../../map/fixtures/mapChatFixture');
  return {
    useChat: () => ({
      ...fakeMapChat([]),
      mapPlayers: () => fakes.players(),
      subscribeMap: () => fakes.subscribeMap(),
      unsubscribeMap: () => fakes.unsubscribeMap(),
    }),
  };
});
vi.mock('../../channels/roles/RoleProvider', () => ({ useRoles: () => ({ can: () => fakes.canView }) }));
vi.mock('../../bodycam/BodycamProvider', () => ({ useBodycam: () => ({ canView: () => fakes.canView }) }));

const claims = (exp: number) => btoa(JSON.stringify({ exp })).replace(/=+$/, '');

let bus: FakeBus;
let requests: { url: string; init: RequestInit }[];
let answer: (instance: string) => Response | Promise<Response>;
let heard: Record<string, Frame[]>;
const [players, setPlayers] = createSignal<Frame[]>([]);
const settle = async () => {
  for (let pass = 0; pass < 20; pass++) await Promise.resolve();
};
const ready = async (kind: string) => {
  await bus.window('popout-' + kind).emit('popout:ready', { kind });
  await settle();
};
const last = (label: string) => heard[label].at(-1);

beforeEach(async () => {
  setInDesktopHost(true);
  bus = createFakeBus();
  setShellForTests(bus.window('main'));
  fakes.canView = true;
  fakes.subscribeMap = vi.fn();
  fakes.unsubscribeMap = vi.fn();
  fakes.players = players;
  setPlayers([]);
  localStorage.setItem(SESSION_TOKEN_KEY, 'session-1');
  requests = [];
  answer = (instance) => Response.json({ token: 'view-' + instance, url: 'memory:bodycam' });
  vi.stubGlobal('fetch', async (url: string, init: RequestInit) => {
    requests.push({ url, init });
    return answer(new URL(url).searchParams.get('instance') ?? '');
  });
  heard = { 'popout-map': [], 'popout-bodycams': [], main: [] };
  for (const label of Object.keys(heard)) {
    for (const event of ['popout:map', 'popout:bodycams']) {
      await bus
        .window(label)
        .listen<Frame>(event, (message) => heard[label].push({ event, ...message.payload }));
    }
  }
  await openPopout('map');
  await openPopout('bodycams');
});

afterEach(() => {
  cleanup();
  setInDesktopHost(false);
  setShellForTests(undefined);
  localStorage.clear();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('PopoutFeeder', () => {
  it('fetches a viewer token per kind with the session and sends each pop-out its own snapshot', async () => {
    renderInApp(() => <PopoutFeeder />);
    await settle();
    expect(requests.map((request) => new URL(request.url).pathname + new URL(request.url).search)).toEqual([
      '/api/bodycam/token?role=view&instance=popmap',
      '/api/bodycam/token?role=view&instance=popcams',
    ]);
    expect(requests[0].init).toMatchObject({
      credentials: 'include',
      headers: { Authorization: 'Bearer session-1' },
    });
    expect(last('popout-map')).toMatchObject({
      event: 'popout:map',
      players: [],
      canViewBodycams: true,
      bodycamToken: 'view-popmap',
      bodycamUrl: 'memory:bodycam',
    });
    expect(last('popout-bodycams')).toEqual({
      event: 'popout:bodycams',
      sharers: [],
      token: 'view-popcams',
      url: 'memory:bodycam',
      canView: true,
      locale: 'en',
    });

    const before = heard['popout-bodycams'].length;
    setPlayers([{ userId: 'p1', x: 10, y: 20 }]);
    await settle();
    expect(last('popout-map')).toMatchObject({ players: [{ userId: 'p1', x: 10, y: 20 }] });
    expect(heard['popout-bodycams']).toHaveLength(before);
    expect(heard.main).toEqual([]);
  });

  it("sends both pop-outs the main window's language again as the member switches it", async () => {
    let switchTo: (locale: Locale) => void = () => {};
    const Switch = () => {
      switchTo = useI18n().setLocale;
      return null;
    };
    renderInApp(() => (
      <>
        <Switch />
        <PopoutFeeder />
      </>
    ));
    await settle();
    expect([last('popout-map')?.locale, last('popout-bodycams')?.locale]).toEqual(['en', 'en']);
    switchTo('es');
    await settle();
    expect([last('popout-map')?.locale, last('popout-bodycams')?.locale]).toEqual(['es', 'es']);
  });

  it('subscribes to the map feed at the first map request only, answers each request, and ends it and the pop-outs on unmount', async () => {
    const view = renderInApp(() => <PopoutFeeder />);
    await settle();
    const sent = heard['popout-map'].length;
    await ready('map');
    await ready('map');
    await ready('bodycams');
    expect(fakes.subscribeMap).toHaveBeenCalledTimes(1);
    expect(heard['popout-map']).toHaveLength(sent + 2);
    expect(requests).toHaveLength(2);
    view.unmount();
    expect(fakes.unsubscribeMap).toHaveBeenCalledTimes(1);
    await settle();
    expect([...bus.openWindows.keys()]).toEqual(['main']);
  });

  it('requests no token for a member without the bodycam right, and says so in the snapshot', async () => {
    fakes.canView = false;
    renderInApp(() => <PopoutFeeder />);
    await ready('map');
    expect(requests).toEqual([]);
    expect(last('popout-map')).toMatchObject({
      canViewBodycams: false,
      bodycamToken: null,
      bodycamUrl: null,
    });
  });

  it('fetches a token again at a request once its expiry is under a minute away', async () => {
    const soon = Math.floor(Date.now() / 1000) + 50;
    const later = Math.floor(Date.now() / 1000) + 3600;
    let exp = soon;
    answer = (instance) =>
      Response.json({ token: `h.${claims(exp)}.${instance}-${exp}`, url: 'memory:bodycam' });
    renderInApp(() => <PopoutFeeder />);
    await settle();
    exp = later;
    await ready('map');
    expect(last('popout-map')?.bodycamToken).toBe(`h.${claims(later)}.popmap-${later}`);
    await ready('map');
    await ready('bodycams');
    // The map's renewed token is fresh; the bodycams' one was renewed at its own request.
    expect(requests.map((request) => new URL(request.url).searchParams.get('instance'))).toEqual([
      'popmap',
      'popcams',
      'popmap',
      'popcams',
    ]);
  });

  it('ignores a refusal and warns of a network failure, trying again at the next request', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    answer = () => new Response('no', { status: 503 });
    renderInApp(() => <PopoutFeeder />);
    await settle();
    expect(last('popout-map')).toMatchObject({ bodycamToken: null });
    expect(warn).not.toHaveBeenCalled();
    answer = () => Promise.reject(new TypeError('Failed to fetch'));
    await ready('map');
    expect(warn).toHaveBeenCalledWith('pop-out bodycam token failed', 'Failed to fetch');
    answer = (instance) => Response.json({ token: 'view-' + instance, url: 'memory:bodycam' });
    await ready('map');
    expect(last('popout-map')).toMatchObject({ bodycamToken: 'view-popmap' });
  });
});
