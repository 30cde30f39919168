// The realtime store against the fake community service on loopback: each message the service sends, what the
// store makes of it, and the wire form of each message the store sends.
import { createRoot } from 'solid-js';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { SESSION_TOKEN_KEY } from '../../foundation/auth/authSession';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { pageCount } from '../../settings/pageCounters';
import { NodeWebSocket, startServiceProcess, type ServiceProcess } from '../../../test/service/process.mjs';
import { createChatStore, type ChatStore } from './chatStore';
import { fakeVoice, testPreferences } from './testSockets';

vi.mock('../sounds/cues', () => ({ playCue: () => {}, playSound: () => {} }));

// The fake service runs as its own program, steered over HTTP; the store talks to it through Node's socket client,
// since the test environment's own socket class is not the one a page has.
let service: ServiceProcess;
const control = (name: string, ...args: unknown[]) => service.control(name, ...args);
let store: ChatStore;
let disposeRoot: () => void;
let voice: ReturnType<typeof fakeVoice>;
let toasts: Toast[];
let stopToasts: () => void;
const events: { name: string; detail: unknown }[] = [];
const watched = [
  'tolvo:channels-updated',
  'tolvo:channels-deleted',
  'tolvo:me-updated',
  'tolvo:profiles-changed',
  'tolvo:profile-style',
  'tolvo:banner-review',
  'tolvo:reports-changed',
  'tolvo:feedback-updated',
  'tolvo:beta-board',
  'tolvo:structure-proposals',
  'tolvo:gps-proposals',
  'tolvo:session-revoked',
  'tolvo:control',
];
const record = (event: Event) => events.push({ name: event.type, detail: (event as CustomEvent).detail });

beforeAll(async () => {
  service = await startServiceProcess();
  for (const name of watched) window.addEventListener(name, record);
});
afterAll(async () => {
  for (const name of watched) window.removeEventListener(name, record);
  await service.stop();
});

beforeEach(async () => {
  await control('reset');
  vi.stubEnv('VITE_SERVICE_ORIGIN', service.origin);
  localStorage.setItem(SESSION_TOKEN_KEY, (await control('addMember', { id: 'u1', name: 'Ana' })) as string);
  events.length = 0;
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
  voice = fakeVoice();
  createRoot((dispose) => {
    disposeRoot = dispose;
    store = createChatStore({
      voice: voice.voice,
      preferences: testPreferences,
      openSocket: (url) => new NodeWebSocket(url),
    });
  });
  await vi.waitFor(() => expect(store.me()?.userId).toBe('u1'));
});

afterEach(() => {
  store.dispose();
  disposeRoot();
  stopToasts();
  vi.unstubAllEnvs();
  localStorage.clear();
});

const push = (message: object) => control('pushTo', message, { userId: 'u1' });
const received = () => control('received', { userId: 'u1' });

type Check = (store: ChatStore) => unknown;
// Type, the frame, then what follows: a store reading with its value, a toast [kind, key], a window event.
const serverTable: [string, object, [Check, unknown] | null, [string, string] | null, string | null][] = [
  [
    'sys',
    { t: 'sys', room: 'global', kind: 'join', name: 'Bo' },
    [(s) => s.messages.global?.[0]?.kind, 'join'],
    null,
    null,
  ],
  ['online', { t: 'online', users: ['u1'] }, [(s) => s.dmPeerOffline('dm_u1_u2'), true], null, null],
  ['tap', { t: 'tap', fromName: 'Bo' }, null, ['info', ''], null],
  ['qrrs', { t: 'qrrs', list: [{ userId: 'u2' }] }, [(s) => s.qrrs().length, 1], null, null],
  ['qrr_failed', { t: 'qrr_failed', reason: 'cooldown', retryIn: 5 }, null, ['info', 'qrr.cooldown'], null],
  ['road_alerts', { t: 'road_alerts', list: [{ id: 'a' }] }, [(s) => s.roadAlerts().length, 1], null, null],
  [
    'road_alert_options',
    { t: 'road_alert_options', options: [] },
    [(s) => s.roadAlertOptions(), []],
    null,
    null,
  ],
  [
    'road_alert_failed',
    { t: 'road_alert_failed', reason: 'nope' },
    null,
    ['error', 'roadAlert.failed.invalid'],
    null,
  ],
  [
    'duty',
    { t: 'duty', statuses: [{ userId: 'u2', status: 'on' }] },
    [(s) => s.dutyStatuses().u2?.status, 'on'],
    null,
    null,
  ],
  [
    'chstatus',
    { t: 'chstatus', statuses: [{ channelId: 'c1', text: 'x' }] },
    [(s) => s.channelStatuses().c1?.text, 'x'],
    null,
    null,
  ],
  ['chstatus_denied', { t: 'chstatus_denied' }, null, ['error', 'sidebar.statusNotInChannel'], null],
  [
    'bolo',
    { t: 'bolo', bolos: [{ id: 'a', since: 1 }, { id: 'b', since: 2 }, { id: 3 }] },
    [(s) => s.bolos().map((b) => b.id), ['b', 'a']],
    null,
    null,
  ],
  [
    'bodycam',
    {
      t: 'bodycam',
      sharers: [
        { userId: 'b', since: 2 },
        { userId: 'a', since: 1 },
      ],
    },
    [(s) => s.bodycamSharers().map((b) => b.userId), ['a', 'b']],
    null,
    null,
  ],
  ['channels', { t: 'channels', deleted: ['c1'] }, null, null, 'tolvo:channels-deleted'],
  [
    'timeouts',
    { t: 'timeouts', users: [{ userId: 'u2', until: Date.now() + 60_000 }] },
    [(s) => s.isTimedOut('u2'), true],
    null,
    null,
  ],
  [
    'timeout_me',
    { t: 'timeout_me', until: Date.now() + 60_000, reason: 7 },
    [(s) => s.myTimeout()?.reason, null],
    null,
    null,
  ],
  ['dmBlocked', { t: 'dmBlocked' }, null, ['error', 'chat.dmBlocked'], null],
  ['me', { t: 'me' }, null, null, 'tolvo:me-updated'],
  ['profile-renamed', { t: 'profile-renamed' }, null, null, 'tolvo:profiles-changed'],
  [
    'profile-style',
    { t: 'profile-style', banner: 'approved' },
    null,
    ['success', 'profileStyle.toast.approved'],
    'tolvo:profile-style',
  ],
  ['badge', { t: 'badge', badge: 'mentor', granted: true }, null, ['success', 'badges.mentor.toast'], null],
  [
    'report',
    { t: 'report', new: true, kind: 'user' },
    null,
    ['info', 'reports.newUser'],
    'tolvo:reports-changed',
  ],
  [
    'feedback-update',
    { t: 'feedback-update', title: 'T', status: 'done' },
    null,
    ['success', 'feedback.toast.done'],
    'tolvo:feedback-updated',
  ],
  [
    'beta-board',
    { t: 'beta-board', what: 'polls', title: 'P', toast: 'poll' },
    null,
    ['info', 'beta.toast.newPoll'],
    'tolvo:beta-board',
  ],
  [
    'structure-proposals',
    { t: 'structure-proposals', pending: 3 },
    [() => pageCount('structureProposals'), 3],
    null,
    'tolvo:structure-proposals',
  ],
  [
    'gps-proposal',
    { t: 'gps-proposal', status: 'accepted' },
    null,
    ['success', 'gps.proposal.toastAccepted'],
    'tolvo:gps-proposals',
  ],
  ['session-revoked', { t: 'session-revoked' }, null, null, 'tolvo:session-revoked'],
  ['control', { t: 'control', action: 'mute' }, null, null, 'tolvo:control'],
];

describe('messages from the service', () => {
  it.each(serverTable)('%s', async (_type, frame, reading, toast, event) => {
    await push(frame);
    await vi.waitFor(() => {
      if (reading) expect(reading[0](store)).toEqual(reading[1]);
      if (toast) expect(toasts.map((t) => [t.kind, t.key ?? ''])).toContainEqual(toast);
      if (event) expect(events.map((e) => e.name)).toContain(event);
    });
  });
});

const dutyStatus = {
  status: 'on',
  plate: 'P',
  vehicle: 'V',
  vehicleColor: '#fff',
  vehicleColorName: 'white',
  notes: '',
};

// Operation, then the frame the service should receive.
const clientTable: [string, (store: ChatStore) => void, object][] = [
  [
    'sendMessage',
    (s) => s.sendMessage('global', ' hi ', undefined, 'r1'),
    { t: 'msg', room: 'global', content: 'hi', replyToId: 'r1' },
  ],
  [
    'sendAction',
    (s) => s.sendAction('global', 'waves'),
    { t: 'msg', room: 'global', content: 'waves', action: true },
  ],
  ['subscribeMap', (s) => s.subscribeMap(), { t: 'submap', callMaxAgeS: 180 }],
  ['setQrr', (s) => s.setQrr(true), { t: 'qrr', on: true }],
  ['addRoadAlert', (s) => s.addRoadAlert({ kind: 'radar', x: 1 }), { t: 'road_alert', kind: 'radar', x: 1 }],
  ['clearRoadAlert', (s) => s.clearRoadAlert('a'), { t: 'road_alert_clear', id: 'a' }],
  ['extendRoadAlert', (s) => s.extendRoadAlert('a', 30), { t: 'road_alert_extend', id: 'a', minutes: 30 }],
  [
    'saveRoadAlertOptions',
    (s) => s.saveRoadAlertOptions([{ id: 'x', kind: 'radar' }]),
    { t: 'road_alert_options', options: [{ id: 'x', kind: 'radar' }] },
  ],
  ['setDutyStatus', (s) => s.setDutyStatus(dutyStatus), { t: 'duty', ...dutyStatus }],
  [
    'setChannelStatus',
    (s) => s.setChannelStatus('c1', 'busy'),
    { t: 'chstatus', channelId: 'c1', text: 'busy' },
  ],
  [
    'createBolo',
    (s) => s.createBolo({ plate: 'AB1', reason: 'stolen', id: 'mine', t: 'msg' }),
    { t: 'bolo', plate: 'AB1', reason: 'stolen' },
  ],
  ['clearBolo', (s) => s.clearBolo('b'), { t: 'bolo_clear', id: 'b' }],
  ['setBodycamSharing', (s) => s.setBodycamSharing(true), { t: 'bodycam', on: true }],
  [
    'sendControlEvent',
    (s) => s.sendControlEvent('muted'),
    { t: 'control_event', event: 'muted', payload: null },
  ],
];

describe('messages to the service', () => {
  it.each(clientTable)('%s', async (_operation, run, frame) => {
    run(store);
    await vi.waitFor(async () => expect(await received()).toContainEqual(frame));
  });

  it('subscribes to the channel room and sends the voice state on open', async () => {
    await vi.waitFor(async () =>
      expect(await received()).toContainEqual({
        t: 'voice',
        channelId: null,
        muted: false,
        deafened: false,
        whisperingTo: [],
        speaking: false,
      }),
    );
    voice.setChannel('c1');
    await vi.waitFor(async () => expect(await received()).toContainEqual({ t: 'sub', room: 'channel_c1' }));
  });
});
