import { createRoot } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeBus, type FakeBus } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { createFakeOverlaySources } from './fakeOverlaySources';
import { createOverlayController } from './overlayController';
import type { HudLayout, OverlayAlert, OverlayEditInit } from './overlayEventBus';
import { createOverlayWindowManager } from './overlayWindowManager';

const start = new Date('2026-05-01T10:00:00Z').getTime();
const monitor = {
  name: 'DP-1',
  position: { x: 0, y: 0 },
  size: { width: 1920, height: 1080 },
  scaleFactor: 1,
};
const windowedGame = { title: 'Roblox', app: 'RobloxPlayerBeta', x: 100, y: 50, width: 1280, height: 720 };
const otherWindow = { title: 'Terminal', app: 'xterm', x: 0, y: 0, width: 800, height: 600 };
const hudWindow = { title: 'Corvane Overlay — HUD', app: 'corvane', x: 100, y: 50, width: 1280, height: 720 };

type Foreground = typeof windowedGame | null | 'throws';

let bus: FakeBus;
let foreground: Foreground;
let heard: Record<string, unknown[]>;
let fakes: ReturnType<typeof createFakeOverlaySources>;
let controller: ReturnType<typeof createOverlayController>;
let dispose: () => void;

const inDesktop = (on: boolean) => {
  if (on) Object.assign(window, { __NIMBRA_INTERNALS__: {} });
  else delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
};

beforeEach(async () => {
  vi.useFakeTimers({ now: start });
  inDesktop(true);
  bus = createFakeBus();
  setShellForTests(bus.window('main'));
  for (const command of ['set_overlay_hit_regions', 'configure_overlay_window'])
    bus.handle(command, () => null);
  foreground = null;
  bus.handle('foreground_window', () => {
    if (foreground === 'throws') throw new Error('no foreground window here');
    return foreground;
  });
  bus.handle('plugin:window|primary_monitor', () => monitor);
  bus.handle('plugin:window|available_monitors', () => [monitor]);
  heard = {};
  const overlay = bus.window('overlay-hud');
  for (const event of ['hud-layout', 'alert', 'voice', 'map', 'street', 'responding', 'bolo', 'edit-init']) {
    heard[event] = [];
    await overlay.listen('overlay:' + event, (message) => heard[event].push(message.payload));
  }
  fakes = createFakeOverlaySources();
});

afterEach(() => {
  dispose?.();
  inDesktop(false);
  setShellForTests(undefined);
  vi.useRealTimers();
});

function startController() {
  createRoot((stop) => {
    dispose = stop;
    controller = createOverlayController(fakes.sources, { manager: createOverlayWindowManager() });
  });
}

// Waits out a pass already running, then runs one that sees the current foreground.
const tick = async () => {
  await controller.syncSlots();
  await controller.syncSlots();
};
const lastLayout = () => (heard['hud-layout'].at(-1) as HudLayout | undefined)?.slots ?? {};
const hudExists = () => bus.openWindows.has('overlay-hud');
const alerts = () => heard.alert as OverlayAlert[];
const hudBounds = () =>
  bus.calls
    .filter((call) => call.command === 'plugin:window|set_position' && call.args.label === 'overlay-hud')
    .map((call) => [call.args.x, call.args.y])
    .at(-1);

// The voice overlay switched on, the member in a channel, and the game in the foreground once.
async function voiceOverGame(game: Foreground = windowedGame) {
  fakes.set('overlayEnabled', true);
  startController();
  foreground = game;
  await tick();
}

describe('placing the slots by the foreground window', () => {
  it.each([
    ['a game in a window', windowedGame, [100, 50], { x: 30, y: 380 }],
    [
      'a game filling its monitor',
      { ...windowedGame, x: 0, y: 0, width: 1920, height: 1080 },
      [0, 0],
      { x: 25, y: 375 },
    ],
    [
      'a game within 2 px of its monitor',
      { ...windowedGame, x: 1, y: 0, width: 1919, height: 1082 },
      [1, 0],
      { x: 25, y: 375 },
    ],
  ])('puts the voice slot over %s', async (_name, game, bounds, place) => {
    await voiceOverGame(game);
    expect(hudBounds()).toEqual(bounds);
    expect(lastLayout().voice).toEqual({ ...place, w: 280, h: 380, visible: true });
  });

  it('waits for the game before anything shows', async () => {
    fakes.set('overlayEnabled', true);
    startController();
    foreground = otherWindow;
    await tick();
    expect(hudExists()).toBe(false);
    foreground = windowedGame;
    await tick();
    expect(hudExists()).toBe(true);
  });

  it('shows the GPS slot over the game while the member navigates', async () => {
    fakes.set('gpsOverlayEnabled', true);
    await voiceOverGame();
    expect(lastLayout().gps?.visible ?? false).toBe(false);
    fakes.fake.navigating.set(true);
    await tick();
    expect(lastLayout().gps?.visible).toBe(true);
    fakes.fake.navigating.set(false);
    await tick();
    expect(lastLayout().gps?.visible).toBe(false);
  });

  it('moves on every tick the host sends', async () => {
    await voiceOverGame();
    foreground = { ...windowedGame, x: 300 };
    bus.hostEmit('overlay:tick', null, 'main');
    await vi.waitFor(() => expect(hudBounds()).toEqual([300, 50]));
  });

  it('keeps the slots over the game while the HUD has the focus, and hides them for another program', async () => {
    await voiceOverGame();
    foreground = hudWindow;
    await tick();
    expect(lastLayout().voice?.visible).toBe(true);
    foreground = otherWindow;
    await tick();
    expect(lastLayout().voice?.visible).toBe(false);
    foreground = windowedGame;
    await tick();
    expect(lastLayout().voice).toEqual({ x: 30, y: 380, w: 280, h: 380, visible: true });
  });

  it('removes every slot after 120 s away from the game and waits for it again', async () => {
    fakes.set('alertOverlayEnabled', true);
    await voiceOverGame();
    foreground = otherWindow;
    vi.setSystemTime(start + 119_000);
    await tick();
    expect(hudExists()).toBe(true);
    vi.setSystemTime(start + 121_000);
    await tick();
    expect(hudExists()).toBe(false);
    await tick();
    expect(hudExists()).toBe(false);
    foreground = windowedGame;
    await tick();
    expect(Object.keys(lastLayout())).toEqual(['voice', 'alert']);
  });

  it('places on the primary monitor for the rest of the run once the lookup throws', async () => {
    const lookups = () => bus.calls.filter((call) => call.command === 'foreground_window').length;
    await voiceOverGame('throws');
    expect(hudBounds()).toEqual([0, 0]);
    expect(lastLayout().voice).toEqual({ x: 30, y: 30, w: 280, h: 380, visible: true });
    const asked = lookups();
    foreground = windowedGame;
    await tick();
    expect(hudBounds()).toEqual([0, 0]);
    expect(lookups()).toBe(asked);
  });

  it('falls back to a 100 ms timer when the tick cannot be heard', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const shell = bus.window('main');
    setShellForTests({
      ...shell,
      listen: (event, handler) =>
        event === 'overlay:tick' ? Promise.reject(new Error('no such event')) : shell.listen(event, handler),
    });
    fakes.set('overlayEnabled', true);
    startController();
    foreground = windowedGame;
    await vi.advanceTimersByTimeAsync(250);
    expect(warn).toHaveBeenCalledWith('overlay tick unavailable, falling back to a timer');
    expect(lastLayout().voice?.visible).toBe(true);
  });

  it('leaves nothing behind when disposed', async () => {
    await voiceOverGame();
    dispose();
    await vi.waitFor(() => expect(hudExists()).toBe(false));
  });
});

const call = (callNumber: number, startedAt: number, extra: Record<string, unknown> = {}) => ({
  CallNumber: callNumber,
  Team: 'police',
  Description: 'Pothole',
  Position: [100, 100],
  StartedAt: startedAt,
  ...extra,
});

describe('call alerts', () => {
  it('never alerts a call that was on the map before the alert overlay was on, and a new one once', async () => {
    startController();
    fakes.fake.alarms.set([call(1, start / 1000 - 5)]);
    vi.setSystemTime(start + 10_000);
    fakes.set('alertOverlayEnabled', true);
    fakes.fake.respondKeyName.set('Ctrl + R');
    fakes.fake.alarms.set([call(1, start / 1000 - 5), call(2, start / 1000 + 5), call(3, start / 1000 + 20)]);
    fakes.fake.alarms.set([call(3, start / 1000 + 20), call(4, start / 1000 + 20, { Team: 'fire' })]);
    expect(alerts()).toEqual([
      {
        id: 3,
        team: 'police',
        description: 'Bache en la carretera',
        location: '',
        color: '#3b82f6',
        durationMs: 10_000,
        respondKey: 'Ctrl + R',
      },
    ]);
    expect(fakes.fake.alerted).toEqual([3]);
  });

  it('plays the event sound of a new call heard in a dispatch channel', async () => {
    startController();
    fakes.fake.inDispatchChannel.set(true);
    fakes.fake.alarms.set([call(7, start / 1000 + 1, { Description: 'Automatic Residential Fire Alarm' })]);
    expect(fakes.fake.sounds).toEqual([
      { sound: 'event', name: 'Automatic Residential Fire Alarm', volume: 0.5 },
    ]);
  });
});

describe('BOLO, zone and QRR alerts', () => {
  beforeEach(() => {
    fakes.set('alertOverlayEnabled', true);
    startController();
  });

  it('alerts a fresh BOLO for police with its sound, and never one older than 20 s', () => {
    fakes.fake.bolos.set([
      {
        id: 'b2',
        since: start - 1000,
        vehicleModel: 'Falcon',
        vehicleColorName: 'rojo',
        plate: 'AB-12',
        location: 'Puerto',
      },
      { id: 'b1', since: start - 21_000, personDesc: 'hombre alto' },
    ]);
    expect(
      alerts().map(({ id, description, location, kind }) => ({ id, description, location, kind })),
    ).toEqual([{ id: 800001, description: 'rojo Falcon', location: 'AB-12 · Puerto', kind: 'bolo' }]);
    expect(fakes.fake.sounds).toEqual([{ sound: 'bolo', volume: 0.5 }]);
  });

  it('alerts entering and leaving a zone of the member’s team, with their sounds', () => {
    fakes.fake.zones.set([
      {
        id: 'z1',
        name: 'Base',
        label: 'Base naval',
        team: 'Police',
        color: '#00ff00',
        text: 'Entras en la base',
        exitText: 'Sales de la base',
        audioEntrance: 'in.wav',
        audioExit: 'out.wav',
        corners: [
          [0, 0],
          [100, 0],
          [100, 100],
          [0, 100],
        ],
      },
    ]);
    fakes.fake.mapSelf.set({ x: 50, y: 50 });
    fakes.fake.mapSelf.set({ x: 60, y: 50 });
    fakes.fake.mapSelf.set({ x: 500, y: 50 });
    expect(alerts().map(({ id, team, description }) => [id, team, description])).toEqual([
      [900001, 'Base naval', 'Entras en la base'],
      [900002, 'Base naval', 'Sales de la base'],
    ]);
    expect(fakes.fake.sounds.map((sound) => sound.name)).toEqual(['in.wav', 'out.wav']);
  });

  it('alerts each QRR sender once while the call for help lasts, with priority', () => {
    const qrr = { userId: 'u2', name: 'Luis', team: 'sheriff', x: 10, y: 10, since: start };
    fakes.fake.qrrs.set([qrr]);
    fakes.fake.qrrs.set([qrr, { userId: 'u1', name: 'Ana', since: start }]);
    fakes.fake.qrrs.set([]);
    fakes.fake.qrrs.set([qrr]);
    expect(
      alerts().map(({ id, description, accent, kind, priority }) => [
        id,
        description,
        accent,
        kind,
        priority,
      ]),
    ).toEqual([
      [900001, 'qrr.overlayBy {"name":"Luis"}', '#3b82f6', 'qrr', true],
      [900002, 'qrr.overlayMine', undefined, 'qrr', true],
      [900003, 'qrr.overlayBy {"name":"Luis"}', '#3b82f6', 'qrr', true],
    ]);
    expect(fakes.fake.sounds.filter((sound) => sound.sound === 'qrr')).toHaveLength(3);
  });
});

describe('card payloads', () => {
  it('sends the responding call with its distance rounded to 10 m', async () => {
    fakes.set('respondingOverlayEnabled', true);
    startController();
    foreground = windowedGame;
    fakes.fake.mapSelf.set({ x: 0, y: 0 });
    fakes.fake.dutyStatuses.set({ u1: { userId: 'u1', status: 'Responding to call #5' } });
    fakes.fake.alarms.set([call(5, start / 1000 - 60, { Position: [1234 / 0.628, 0] })]);
    await tick();
    expect(heard.responding.at(-1)).toMatchObject({
      callNumber: 5,
      distanceM: 1230,
      startedAt: start - 60_000,
    });
    expect(lastLayout().responding?.visible).toBe(true);
  });

  it('keeps the street for 20 s after the position loses it, then sends null', async () => {
    fakes.set('streetOverlayEnabled', true);
    startController();
    foreground = windowedGame;
    fakes.fake.mapSelf.set({ x: 1, y: 1, street: 'Calle Mayor', postal: 204 });
    await tick();
    expect(heard.street).toEqual([{ street: 'Calle Mayor', postal: '204', area: null }]);
    fakes.fake.mapSelf.set({ x: 2, y: 1 });
    await vi.advanceTimersByTimeAsync(19_990);
    expect(heard.street).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(100);
    expect(heard.street).toEqual([{ street: 'Calle Mayor', postal: '204', area: null }, null]);
  });

  it('sends a payload again only when it changed', async () => {
    await voiceOverGame();
    const sent = heard.voice.length;
    fakes.fake.transmitting.set(true);
    fakes.fake.transmitting.set(false);
    fakes.fake.transmitting.set(false);
    fakes.fake.inputMode.set('ptt');
    expect(heard.voice.slice(sent).map((voice) => (voice as { transmitting: unknown }).transmitting)).toEqual(
      ['ptt', null],
    );
  });
});

describe("the overlay's requests", () => {
  beforeEach(async () => {
    fakes.fake.rights.set(['View Map']);
    fakes.set('mapOverlayEnabled', true);
    startController();
    foreground = windowedGame;
    await tick();
  });

  it('responds to a call double-clicked on the mini map, with its toast and acknowledgement', async () => {
    const acks: unknown[] = [];
    await bus.window('overlay-hud').listen('overlay:alert-ack', (message) => acks.push(message.payload));
    fakes.fake.alarms.set([call(9, start / 1000)]);
    await bus.window('overlay-hud').emit('overlay:map-command', { type: 'respond', callNumber: 9 });
    fakes.fake.respondAnswer = false;
    await bus.window('overlay-hud').emit('overlay:map-command', { type: 'respond', callNumber: 9 });
    await bus.window('overlay-hud').emit('overlay:map-command', { type: 'respond', callNumber: 10 });
    expect(fakes.fake.responded.map((entry) => entry.CallNumber)).toEqual([9, 9]);
    expect(fakes.fake.toasts).toEqual([
      { kind: 'success', key: 'respond.started', params: { call: 9 } },
      { kind: 'info', key: 'respond.stopped', params: { call: 9 } },
    ]);
    expect(acks).toEqual([{ id: 9 }]);
  });

  it('expands the shown mini map into the middle of the game on the expand key, and back', async () => {
    const small = lastLayout().map!;
    window.dispatchEvent(new CustomEvent('tolvo:map-expand', { detail: 'toggle' }));
    await tick();
    const big = lastLayout().map!;
    expect(big.h).toBe(576);
    expect([big.x + big.w / 2, big.y + big.h / 2]).toEqual([640, 360]);
    expect((heard.map.at(-1) as { expanded: boolean }).expanded).toBe(true);
    window.dispatchEvent(new CustomEvent('tolvo:map-expand', { detail: 'release' }));
    await tick();
    expect(lastLayout().map).toEqual(small);
  });
});

describe('the layout editor', () => {
  it('opens over the game, turns the boxes it gets back into positions, scales and sizes, and closes', async () => {
    await voiceOverGame();
    window.dispatchEvent(new CustomEvent('tolvo:edit-overlay'));
    await vi.waitFor(() => expect(bus.openWindows.has('overlay-edit')).toBe(true));
    expect(lastLayout().voice?.visible).toBe(false);
    bus.window('overlay-edit').emit('overlay:ready', { kind: 'edit' });
    const init = heard['edit-init'].at(-1) as OverlayEditInit;
    expect(init.areaW).toBe(1280);
    expect(init.items.map((item) => item.kind)).toEqual(['voice', 'map', 'alert', 'gps']);
    expect(init.items[0]).toEqual({
      kind: 'voice',
      xFrac: 30 / 1000,
      yFrac: 1,
      hFrac: 380 / 720,
      aspect: 280 / 380,
      label: 'overlay.edit.voice',
    });

    bus.window('overlay-edit').emit('overlay:edit-update', {
      reset: false,
      items: [
        { kind: 'voice', xFrac: 0.5, yFrac: 0.25, hFrac: 0.5 },
        { kind: 'map', xFrac: 1, yFrac: 1, hFrac: 0.2 },
        { kind: 'alert', xFrac: 0.5, yFrac: 0, hFrac: 0.25 },
      ],
    });
    const prefs = fakes.sources.preferences;
    expect(prefs.voiceOverlayPos()).toEqual({ xFrac: 0.5, yFrac: 0.25 });
    expect(prefs.voiceOverlayScale()).toBeCloseTo(360 / 380);
    expect(prefs.alertOverlayScale()).toBeCloseTo(180 / 200);
    expect(prefs.mapOverlaySize()).toBe(20);

    bus.window('overlay-edit').emit('overlay:edit-update', { reset: true, items: [] });
    expect(fakes.fake.layoutResets).toBe(1);
    expect(heard['edit-init']).toHaveLength(2);

    bus.window('overlay-edit').emit('overlay:edit-close', {});
    await vi.waitFor(() => expect(bus.openWindows.has('overlay-edit')).toBe(false));
    await tick();
    expect(lastLayout().voice?.visible).toBe(true);
  });
});

describe('the map feed', () => {
  it('is asked for once while anything needs it, however many switch on, and given back when none does', () => {
    fakes.set('eventSoundsEnabled', false);
    fakes.set('proximityAlertsEnabled', false);
    startController();
    const { feed } = fakes.fake;
    expect([feed.subscribes, feed.unsubscribes]).toEqual([0, 0]);
    fakes.set('alertOverlayEnabled', true);
    expect([feed.subscribes, feed.unsubscribes]).toEqual([1, 0]);
    // Another user of the feed switching on or off is no new need: the feed and what it brought stay.
    fakes.set('eventSoundsEnabled', true);
    fakes.set('eventSoundsEnabled', false);
    expect([feed.subscribes, feed.unsubscribes]).toEqual([1, 0]);
    fakes.set('alertOverlayEnabled', false);
    expect([feed.subscribes, feed.unsubscribes]).toEqual([1, 1]);
  });
});
