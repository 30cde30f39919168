import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeBus, type FakeBus } from '../shell/fakeShell';
import { setShellForTests, type Shell } from '../shell/shell';
import {
  announceReady,
  sendGpsCommand,
  sendMapCommand,
  sendOverlayAlert,
  sendOverlayAlertAck,
  sendOverlayBolo,
  sendOverlayEditInit,
  sendOverlayGps,
  sendOverlayMap,
  sendOverlayResponding,
  sendOverlayStreet,
  sendOverlayVoice,
} from './overlayEventBus';

const inDesktop = (on: boolean) => {
  if (on) Object.assign(window, { __NIMBRA_INTERNALS__: {} });
  else delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
};

let bus: FakeBus;
let heard: [string, unknown][];

beforeEach(async () => {
  inDesktop(true);
  bus = createFakeBus();
  setShellForTests(bus.window('main'));
  heard = [];
});

afterEach(() => {
  inDesktop(false);
  setShellForTests(undefined);
  vi.useRealTimers();
});

async function hear(label: string, ...events: string[]) {
  for (const event of events) {
    await bus.window(label).listen(event, (message) => heard.push([label + ' ' + event, message.payload]));
  }
}

const senders: [() => Promise<void>, string, unknown][] = [
  [
    () =>
      sendOverlayVoice({
        channelName: 'Patrol',
        showChannel: true,
        participants: [],
        transmitting: 'ptt',
        transmittingLabel: 'Transmitting',
      }),
    'overlay:voice',
    {
      channelName: 'Patrol',
      showChannel: true,
      participants: [],
      transmitting: 'ptt',
      transmittingLabel: 'Transmitting',
    },
  ],
  [() => sendOverlayMap({ interactive: true }), 'overlay:map', { interactive: true }],
  [
    () =>
      sendOverlayAlert({
        id: 7,
        team: 'police',
        description: 'Robbery',
        location: '',
        color: '#fff',
        durationMs: 8000,
      }),
    'overlay:alert',
    { id: 7, team: 'police', description: 'Robbery', location: '', color: '#fff', durationMs: 8000 },
  ],
  [() => sendOverlayAlertAck(7), 'overlay:alert-ack', { id: 7 }],
  [() => sendOverlayStreet(null), 'overlay:street', null],
  [() => sendOverlayResponding(null), 'overlay:responding', null],
  [() => sendOverlayBolo(null), 'overlay:bolo', null],
  [
    () => sendOverlayEditInit({ areaW: 1600, areaH: 900, items: [] }),
    'overlay:edit-init',
    { areaW: 1600, areaH: 900, items: [] },
  ],
  [() => sendOverlayGps({ mode: 'directions' }), 'overlay:gps', { mode: 'directions' }],
  [() => sendGpsCommand({ type: 'cancel' }), 'overlay:gps-command', { type: 'cancel' }],
  [
    () => sendMapCommand({ type: 'search', open: true }),
    'overlay:map-command',
    { type: 'search', open: true },
  ],
];

describe('the overlay senders', () => {
  it('send each payload to every page', async () => {
    for (const [send, event, payload] of senders) {
      heard = [];
      await hear('main', event);
      await hear('overlay-hud', event);
      await send();
      expect(heard).toEqual([
        ['main ' + event, payload],
        ['overlay-hud ' + event, payload],
      ]);
    }
  });

  it('swallow a failed emit', async () => {
    const failing: Shell = {
      ...bus.window('main'),
      emit: () => Promise.reject(new Error('bridge gone')),
    };
    setShellForTests(failing);
    for (const [send] of senders) await expect(send()).resolves.toBeUndefined();
    setShellForTests({
      ...failing,
      emit: () => {
        throw new Error('no bridge');
      },
    });
    await expect(sendOverlayAlertAck(1)).resolves.toBeUndefined();
  });

  it('are silent outside the desktop host', async () => {
    inDesktop(false);
    await hear('main', ...senders.map(([, event]) => event), 'overlay:ready');
    for (const [send] of senders) await send();
    announceReady('hud', () => false)();
    expect(heard).toEqual([]);
  });
});

describe('announceReady', () => {
  it('announces at once and every second until the data is there', async () => {
    vi.useFakeTimers();
    await hear('main', 'overlay:ready');
    let hasData = false;
    announceReady('gps', () => hasData);
    expect(heard).toEqual([['main overlay:ready', { kind: 'gps' }]]);
    vi.advanceTimersByTime(999);
    expect(heard).toHaveLength(1);
    vi.advanceTimersByTime(2001);
    expect(heard).toHaveLength(4);
    hasData = true;
    vi.advanceTimersByTime(5000);
    expect(heard).toHaveLength(4);
  });

  it('stops when told to', async () => {
    vi.useFakeTimers();
    await hear('main', 'overlay:ready');
    const stop = announceReady('hud', () => false);
    vi.advanceTimersByTime(1000);
    stop();
    vi.advanceTimersByTime(5000);
    expect(heard).toEqual([
      ['main overlay:ready', { kind: 'hud' }],
      ['main overlay:ready', { kind: 'hud' }],
    ]);
  });
});
