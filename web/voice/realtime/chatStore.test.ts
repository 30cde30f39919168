import { createEffect, createRoot } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { SESSION_TOKEN_KEY } from '../../foundation/auth/authSession';
import { reconnectDelay } from './reconnectDelay';
import { realtimeUrl } from './realtimeUrl';
import { createChannelToRejoin } from '../channelToRejoin';
import { dmPeer } from './rooms';
import { storeOnFakeSockets } from './testSockets';

const sounds = vi.hoisted(() => [] as string[]);
vi.mock('../sounds/cues', () => ({
  playCue: (event: string) => sounds.push(`cue:${event}`),
  playSound: (event: string) => sounds.push(`sound:${event}`),
}));

let toasts: Toast[] = [];
let stopToasts: () => void;
let harness: ReturnType<typeof storeOnFakeSockets>;

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  sounds.length = 0;
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
});

afterEach(() => {
  harness?.stop();
  stopToasts();
  resolveConfirm(false);
  vi.useRealTimers();
});

const chatMessage = (id: string, extra: Record<string, unknown> = {}) => ({
  t: 'msg',
  id,
  room: 'global',
  userId: 'u2',
  name: 'Bea',
  avatar: '',
  content: `text ${id}`,
  ts: 1,
  ...extra,
});

describe('realtimeUrl', () => {
  it('carries a token only when one is stored, every value encoded', () => {
    // The built-in service, whatever a file before this one in the worker left in the environment.
    vi.stubEnv('VITE_SERVICE_ORIGIN', '');
    expect(new URL(realtimeUrl()).searchParams.has('token')).toBe(false);
    localStorage.setItem(SESSION_TOKEN_KEY, 'a b&c');
    const url = new URL(realtimeUrl());
    expect(url.protocol).toBe('wss:');
    expect(url.pathname).toBe('/ws/chat');
    expect(url.searchParams.get('token')).toBe('a b&c');
    expect(url.searchParams.get('platform')).toBe('web');
    expect(realtimeUrl()).toContain('token=a%20b%26c');
  });
});

describe('reconnecting', () => {
  it.each([
    [0, 0.5, 2000],
    [0, 1, 2000],
    [1, 0.5, 4000],
    [1, 0, 3200],
    [1, 1, 4800],
    [3, 0.5, 16000],
    [4, 0.5, 30000],
    [9, 1, 36000],
  ])('attempt %i with draw %d waits %i ms', (attempt, draw, wait) => {
    expect(reconnectDelay(attempt, () => draw)).toBe(wait);
  });

  it('schedules one reconnect for two closes, 2 s after the first, then waits longer until a greeting', () => {
    harness = storeOnFakeSockets();
    harness.last().open();
    harness.last().drop();
    harness.last().drop();
    vi.advanceTimersByTime(1999);
    expect(harness.sockets).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(harness.sockets).toHaveLength(2);
    harness.last().drop();
    vi.advanceTimersByTime(3999);
    expect(harness.sockets).toHaveLength(2);
    vi.advanceTimersByTime(1);
    expect(harness.sockets).toHaveLength(3);
    harness.greet();
    harness.last().drop();
    vi.advanceTimersByTime(2000);
    expect(harness.sockets).toHaveLength(4);
  });

  it('stops after "restricted", which the page hears with the whole message', () => {
    harness = storeOnFakeSockets();
    const heard: unknown[] = [];
    const listener = (event: Event) => heard.push((event as CustomEvent).detail);
    window.addEventListener('tolvo:restricted', listener);
    harness.greet();
    harness.last().receive({ t: 'restricted', reason: 'banned' });
    harness.last().drop();
    vi.advanceTimersByTime(60_000);
    window.removeEventListener('tolvo:restricted', listener);
    expect(harness.sockets).toHaveLength(1);
    expect(harness.last().closedByClient).toBe(true);
    expect(heard).toEqual([{ t: 'restricted', reason: 'banned' }]);
    expect(harness.store.connected()).toBe(false);
  });

  it('ignores bad frames and keeps working', () => {
    harness = storeOnFakeSockets();
    harness.greet();
    harness.last().receive('{not json');
    harness.last().receive({ t: 'nothing-known' });
    // Names every object has are no frame types of ours, neither the store's nor its notices'.
    for (const t of ['__proto__', 'constructor', 'toString', 'hasOwnProperty'])
      expect(() => harness.last().receive({ t })).not.toThrow();
    harness.last().receive({ t: 'dmBlocked' });
    expect(toasts.map((toast) => [toast.kind, toast.key])).toEqual([['error', 'chat.dmBlocked']]);
    expect(harness.store.me()).toEqual({ userId: 'u1', name: 'Ana', avatar: '' });
    expect(harness.store.gifsEnabled()).toBe(true);
    expect(harness.store.globalGifs()).toBe(false);
  });
});

describe('take-over', () => {
  it('declining cancels and stays away; reconnect later takes over without asking', async () => {
    harness = storeOnFakeSockets();
    harness.last().open();
    harness.last().receive({ t: 'platform_conflict', where: 'desktop', label: '  ' });
    expect(pendingConfirm()?.params).toEqual({ where: 'el escritorio' });
    resolveConfirm(false);
    await Promise.resolve();
    expect(harness.last().sentOf('platform_cancel')).toHaveLength(1);
    expect(harness.store.connected()).toBe(false);
    vi.advanceTimersByTime(60_000);
    expect(harness.sockets).toHaveLength(1);

    harness.store.reconnect();
    expect(harness.sockets).toHaveLength(2);
    harness.last().open();
    harness.last().receive({ t: 'platform_conflict', where: 'web', label: 'Linux' });
    expect(pendingConfirm()).toBeNull();
    expect(harness.last().sentOf('platform_takeover')).toHaveLength(1);
  });

  it('taken over, the page leaves its channel and rejoins it after the next greeting', () => {
    harness = storeOnFakeSockets();
    harness.greet();
    harness.setChannel('c1');
    harness.last().receive({ t: 'platform_taken_over', where: 'mobile' });
    expect(harness.store.takenOverBy()).toBe('el móvil');
    expect(harness.voice.currentChannelId()).toBeNull();
    harness.last().drop();
    vi.advanceTimersByTime(60_000);
    expect(harness.sockets).toHaveLength(1);
    harness.store.reconnect();
    harness.greet();
    expect(harness.store.takenOverBy()).toBeNull();
    expect(harness.joins).toEqual([{ channelId: 'c1', silent: undefined }]);
  });

  it('closed in a channel, a store of the same sign-in joins that channel again after its greeting', () => {
    const channelToRejoin = createChannelToRejoin();
    harness = storeOnFakeSockets({ channelToRejoin });
    harness.greet();
    harness.setChannel('c1');
    harness.stop();
    harness = storeOnFakeSockets({ channelToRejoin });
    expect(harness.joins).toEqual([]);
    harness.greet();
    expect(harness.joins).toEqual([{ channelId: 'c1', silent: undefined }]);
  });
});

describe('chat', () => {
  it('keeps 200 messages a room, shown together a frame later, and replaces an ephemeral one without telling listeners', () => {
    harness = storeOnFakeSockets();
    harness.greet();
    const heard: string[] = [];
    harness.store.onIncomingMessage(() => {
      throw new Error('listener fault');
    });
    harness.store.onIncomingMessage((message) => heard.push(message.id));
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const room = () => harness.store.messages.global;
    const updates: (number | undefined)[] = [];
    const stopWatching = createRoot((dispose) => {
      createEffect(() => updates.push(room()?.length));
      return dispose;
    });
    for (let i = 1; i <= 201; i++) harness.last().receive(chatMessage(`m${i}`));
    expect(heard).toHaveLength(201);
    expect(room()).toBeUndefined();
    vi.advanceTimersToNextFrame();
    expect(updates).toEqual([undefined, 200]);
    stopWatching();
    expect(room()).toHaveLength(200);
    expect(room()[0].id).toBe('m2');
    expect(errors).toHaveBeenCalledWith('incoming message listener failed', expect.any(Error));
    harness.last().receive(chatMessage('m5', { ephemeral: true, content: 'edited' }));
    expect(heard).toHaveLength(201);
    expect(
      room()
        .filter((message) => message.id === 'm5')
        .map((message) => message.content),
    ).toEqual(['edited']);
    errors.mockRestore();
  });

  it('takes a message the room holds already, as the history after a reconnect brings it, once', () => {
    harness = storeOnFakeSockets();
    harness.greet();
    const heard: string[] = [];
    harness.store.onIncomingMessage((message) => heard.push(message.id));
    harness.last().receive(chatMessage('m1'));
    harness.last().receive(chatMessage('m1'));
    vi.advanceTimersToNextFrame();
    harness.last().receive(chatMessage('m1'));
    harness.last().receive(chatMessage('m1', { room: 'channel_c1' }));
    harness.last().receive(chatMessage('m2'));
    vi.advanceTimersToNextFrame();
    expect(harness.store.messages.global.map((message) => message.id)).toEqual(['m1', 'm2']);
    expect(harness.store.messages.channel_c1.map((message) => message.id)).toEqual(['m1']);
    expect(heard).toEqual(['m1', 'm1', 'm2']);
  });

  it('deletes by a lone id, also in the frame its message arrived, and ignores unknown ids', () => {
    harness = storeOnFakeSockets();
    harness.greet();
    harness.last().receive(chatMessage('m1', { gif: { id: 'g' }, links: ['x'], everyone: true }));
    harness.last().receive(chatMessage('m2'));
    harness.last().receive({ t: 'msg_del', room: 'global', id: 'm1' });
    harness.last().receive({ t: 'msg_del', room: 'global', ids: ['nope'] });
    const [first, second] = harness.store.messages.global;
    expect(first).toMatchObject({ id: 'm1', deleted: true, content: '' });
    expect(first).not.toHaveProperty('gif');
    expect(first).not.toHaveProperty('links');
    expect(second.deleted).toBeUndefined();
  });

  it('refuses a direct message locally only once the online set is known', () => {
    harness = storeOnFakeSockets();
    harness.greet();
    const room = 'dm_u1_u2';
    harness.store.sendMessage(room, ' hola ');
    expect(harness.last().sentOf('msg')).toEqual([{ t: 'msg', room, content: 'hola' }]);
    harness.last().receive({ t: 'online', users: ['u1'] });
    harness.store.sendMessage(room, 'otra');
    expect(harness.last().sentOf('msg')).toHaveLength(1);
    expect(toasts.map((toast) => toast.key)).toEqual(['chat.dmPeerOffline']);
  });

  it('opens the conversation of a bot whose id holds "_"', () => {
    harness = storeOnFakeSockets();
    harness.greet('u1');
    harness.last().receive(chatMessage('m1', { room: 'dm_bot_x_u1', userId: 'u1', name: 'Ana' }));
    expect(harness.store.dmConversations()).toEqual([
      { room: 'dm_bot_x_u1', userId: 'bot_x', name: 'bot_x', avatar: '' },
    ]);
  });

  it.each([
    ['dm_bot_x_u1', 'u1', 'bot_x'],
    ['dm_u1_bot_x', 'u1', 'bot_x'],
    ['dm_a_b', 'a', 'b'],
    ['dm_a_b', 'c', null],
    ['global', 'a', null],
  ])('the peer of %s for %s is %s', (room, own, peer) => {
    expect(dmPeer(room, own)).toBe(peer);
  });
});

describe('voice state', () => {
  it('sends speaking off 250 ms after the last change, a mute change first sending the new state', () => {
    harness = storeOnFakeSockets();
    harness.greet();
    const voiceFrames = () =>
      harness
        .last()
        .sentOf('voice')
        .map((frame) => [frame.muted, frame.speaking]);
    harness.setSpeaking(true);
    harness.setSpeaking(false);
    vi.advanceTimersByTime(200);
    harness.setMuted(true);
    vi.advanceTimersByTime(249);
    expect(voiceFrames()).toEqual([
      [false, false],
      [false, true],
      [true, true],
    ]);
    vi.advanceTimersByTime(1);
    expect(voiceFrames()).toHaveLength(4);
    expect(voiceFrames()[3]).toEqual([true, false]);
  });
});

describe('presence', () => {
  const presence = (ids: string[], extra: Record<string, unknown>[] = []) => ({
    t: 'presence',
    users: [
      { userId: 'u1', channelId: 'c1' },
      ...ids.map((userId) => ({ userId, name: userId.toUpperCase(), channelId: 'c1' })),
      { name: 'no id', channelId: 'c1' },
      ...extra,
    ],
    counts: { c1: ids.length + 1 },
  });

  it('takes the first presence after connecting as the baseline, then logs joins and leaves', () => {
    harness = storeOnFakeSockets();
    harness.greet();
    harness.setChannel('c1');
    harness.last().receive(presence(['u2']));
    expect(harness.store.channelActivity()).toEqual([]);
    expect(sounds).toEqual([]);
    harness.last().receive(presence(['u3']));
    expect(harness.store.channelActivity().map((entry) => [entry.kind, entry.userId])).toEqual([
      ['leave', 'u2'],
      ['join', 'u3'],
    ]);
    expect(sounds).toEqual(['cue:channelJoin', 'cue:channelLeave']);
    expect(harness.store.presenceByChannel.c1.map((entry) => entry.identity)).toEqual(['u1', 'u3']);
    expect(harness.store.channelCounts).toEqual({ c1: 2 });
  });

  it("adds a whisperer into the member's channel and plays the whisper sound once", () => {
    harness = storeOnFakeSockets();
    harness.greet();
    harness.setChannel('c1');
    const whisperer = { userId: 'w', channelId: 'c9', whisperingTo: ['c1'], whisperDirect: true };
    harness.last().receive(presence([], [whisperer]));
    harness.last().receive(presence([], [whisperer]));
    expect(harness.store.presenceByChannel.c1.at(-1)).toMatchObject({
      identity: 'w',
      isWhisper: true,
      isSpeaking: true,
      whisperDirect: true,
    });
    expect(sounds).toEqual(['sound:whisper']);
  });

  it('ignores a move while not in a channel or joining', () => {
    harness = storeOnFakeSockets();
    harness.greet();
    harness.last().receive({ t: 'move', channelId: 'c2', by: 'Mod', from: 'A', to: 'B' });
    expect(harness.joins).toEqual([]);
    expect(toasts).toEqual([]);
    harness.setConnecting(true);
    harness.last().receive({ t: 'move', channelId: 'c2', by: 'Mod', from: 'A', to: 'B' });
    expect(harness.joins).toEqual([{ channelId: 'c2', silent: true }]);
    expect(toasts.map((toast) => [toast.key, toast.params])).toEqual([
      ['voice.movedByToast', { name: 'Mod', from: 'A', to: 'B' }],
    ]);
  });

  it('kicked, the member leaves the channel and is told by whom', () => {
    harness = storeOnFakeSockets();
    harness.greet();
    harness.setChannel('c1');
    harness.last().receive({ t: 'kicked', from: 'Dispatch', by: 'Mod', byId: 'u9' });
    expect(harness.voice.currentChannelId()).toBeNull();
    expect(toasts.map((toast) => [toast.key, toast.params])).toEqual([
      ['voice.kickedToast', { name: 'Mod', from: 'Dispatch' }],
    ]);
  });
});

describe('map feed', () => {
  const player = (name: string, x: unknown = 10) => ({
    Player: `${name}:${name.toUpperCase()}`,
    Team: 'police',
    Location: { LocationX: x, LocationZ: 20 },
  });

  it.each([
    ['without hidden, every vanished player', undefined, ['b']],
    ['with hidden, only the players it names', ['A '], []],
  ])('%s becomes a lost signal for 30 s', (_case, hidden, lost) => {
    harness = storeOnFakeSockets();
    harness.greet();
    harness.store.subscribeMap();
    harness.last().receive({ t: 'map', players: [player('a'), player('b'), player('c', 'x')] });
    harness.last().receive({ t: 'map', players: [player('a')], ...(hidden ? { hidden } : {}) });
    expect(harness.store.mapLostSignals().map((entry) => entry.id)).toEqual(lost);
    if (lost.length)
      expect(harness.store.mapLostSignals()[0]).toMatchObject({ name: 'b', team: 'police', x: 10, y: 20 });
    vi.advanceTimersByTime(30_000);
    harness.last().receive({ t: 'map', players: [player('a')] });
    expect(harness.store.mapLostSignals()).toEqual([]);
  });

  it.each([
    ['a player list that is no list', { players: 'unavailable', alarms: 'unavailable' }],
    ['a player list of nulls', { players: [null, null], alarms: [null] }],
  ])('keeps its players, calls and lost signals through %s', (_case, broken) => {
    harness = storeOnFakeSockets();
    harness.greet();
    harness.store.subscribeMap();
    const call = { CallNumber: 7, Position: [100, 100] };
    harness.last().receive({ t: 'map', players: [player('a'), player('b')], alarms: [call] });
    harness.last().receive({ t: 'map', players: [player('a')], alarms: [call] });
    const lost = harness.store.mapLostSignals();
    harness.last().receive({ t: 'map', ...broken });
    expect(harness.store.mapPlayers().map((entry) => entry.Player)).toEqual(['a:A']);
    expect(harness.store.mapAlarms()).toEqual([call]);
    expect(harness.store.mapLostSignals()).toBe(lost);
  });

  it('loses no one whose record only lies off the map, and places them again once back', () => {
    harness = storeOnFakeSockets();
    harness.greet();
    harness.store.subscribeMap();
    harness.last().receive({ t: 'map', players: [player('a'), player('b')] });
    harness.last().receive({ t: 'map', players: [player('a'), player('b', 1e12)] });
    expect(harness.store.mapPlayers().map((entry) => entry.Player)).toEqual(['a:A']);
    expect(harness.store.mapLostSignals()).toEqual([]);
    harness.last().receive({ t: 'map', players: [player('a'), player('b')] });
    expect(harness.store.mapPlayers()).toHaveLength(2);
  });
});

describe('remote control', () => {
  it('is taken only from the socket the service greeted', () => {
    harness = storeOnFakeSockets();
    const heard: unknown[] = [];
    const listener = (event: Event) => heard.push((event as CustomEvent).detail);
    window.addEventListener('tolvo:control', listener);
    harness.last().open();
    harness.last().receive({ t: 'control', action: 'mute' });
    harness.last().receive({ t: 'ready', userId: 'u1', name: 'Ana', avatar: '' });
    harness.last().receive({ t: 'control', action: 7 });
    harness.last().receive({ t: 'control', action: 'deafen' });
    window.removeEventListener('tolvo:control', listener);
    expect(heard).toEqual([{ t: 'control', action: 'deafen' }]);
  });
});
