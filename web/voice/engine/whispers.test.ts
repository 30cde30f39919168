// Whispers over in-page memory rooms and a scripted /api/whisper, on a fake clock.
import { createRoot } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { memoryJournal, memoryRooms, type MemoryRoom } from '../rooms/memoryRoom';
import { DUPLICATE_IDENTITY } from '../rooms/RoomAdapter';
import { testPreferences } from './testPreferences';
import { createVoiceEngine, type VoiceEngine } from './voiceEngine';

const cues = vi.hoisted(() => [] as string[]);

vi.mock('../sounds/cues', () => ({ playCue: (event: string) => cues.push(event) }));
vi.mock('../audio/volumeMeter', () => ({ createVolumeMeter: () => ({ volume: () => 0, cleanup() {} }) }));
vi.mock('livekit-client', async (original) => {
  const fakeTrack = (mediaStreamTrack: unknown) => {
    const track = {
      isMuted: false,
      mediaStreamTrack,
      mute: async () => void (track.isMuted = true),
      unmute: async () => void (track.isMuted = false),
      stop: () => {},
      stopProcessor: async () => {},
      setProcessor: async () => {},
      getProcessor: () => undefined,
      setAudioContext: () => {},
      on: () => track,
    };
    return track;
  };
  const microphone = () => ({ readyState: 'live', enabled: true, clone: () => ({ copyOf: 'microphone' }) });
  return {
    ...(await original<typeof import('livekit-client')>()),
    createLocalAudioTrack: async () => fakeTrack(microphone()),
    // The whisper track: a page-provided copy of the microphone.
    LocalAudioTrack: function LocalAudioTrack(mediaStreamTrack: unknown) {
      return fakeTrack(mediaStreamTrack);
    },
  };
});

type Answer = { status?: number; body?: unknown } | 'network';
let whisperAnswers: Answer[] = [];
let whisperBodies: Record<string, unknown>[] = [];
let whisperTokenStatus = 200;
let preferencesAnswer: { status: number; body?: unknown } = { status: 200, body: {} };
let preferencesBodies: unknown[] = [];
let preferencesGate: Promise<void> = Promise.resolve();
let whisperGate: Promise<void> = Promise.resolve();

const respond = (status: number, body?: unknown) =>
  new Response(body === undefined ? null : JSON.stringify(body), { status });

const service = vi.fn(async (url: string, init: RequestInit = {}) => {
  const { pathname, searchParams } = new URL(url);
  if (pathname === '/api/livekit/token') {
    const channelId = searchParams.get('channelId');
    return respond(200, { token: 't-' + channelId, url: 'memory:' + channelId });
  }
  if (pathname === '/api/livekit/whisper-token') {
    return respond(whisperTokenStatus, { token: 'w', url: 'memory:whisper' });
  }
  if (pathname === '/api/whisper') {
    const body = JSON.parse(String(init.body)) as Record<string, unknown>;
    whisperBodies.push(body);
    await whisperGate;
    if (Array.isArray(body.channelIds) && body.channelIds.length === 0 && !body.reply && !body.userIds) {
      return respond(200, { ok: true });
    }
    const answer = whisperAnswers.shift() ?? {
      body: { targets: body.channelIds, userTargets: body.userIds, listeners: ['listener'] },
    };
    if (answer === 'network') throw new TypeError('Failed to fetch');
    return respond(answer.status ?? 200, answer.body);
  }
  if (pathname === '/api/preferences') {
    if (init.method === 'PUT') {
      preferencesBodies.push(JSON.parse(String(init.body)));
      await preferencesGate;
    }
    return respond(preferencesAnswer.status, preferencesAnswer.body);
  }
  return respond(404);
});

let engine: VoiceEngine;
let dispose: () => void;
let toasts: string[];
let stopToasts: () => void;

beforeEach(() => {
  vi.useFakeTimers();
  vi.stubGlobal('fetch', service);
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  localStorage.clear();
  localStorage.setItem('tolvo-mic-consent', '1');
  localStorage.setItem('tolvo-input-mode', 'ptt');
  whisperAnswers = [];
  whisperBodies = [];
  whisperTokenStatus = 200;
  preferencesAnswer = { status: 200, body: {} };
  preferencesBodies = [];
  preferencesGate = Promise.resolve();
  whisperGate = Promise.resolve();
  cues.length = 0;
  memoryJournal.length = 0;
  memoryRooms.length = 0;
  toasts = [];
  stopToasts = onToast((toast: Toast) => toasts.push(toast.key ?? ''));
  createRoot((end) => {
    dispose = end;
    engine = createVoiceEngine(testPreferences({ pttReleaseMs: () => 250 }));
  });
});

afterEach(() => {
  engine.dispose();
  dispose();
  stopToasts();
  vi.restoreAllMocks();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const settle = () => vi.advanceTimersByTimeAsync(0);
const roomAt = (url: string) => memoryRooms.filter((room) => room.url() === url).at(-1)!;
const starts = () => whisperBodies.filter((body) => body.reply || (body.channelIds as string[]).length > 0);
const stops = () => whisperBodies.length - starts().length;

async function inChannel(channelId = 'own'): Promise<{ channel: MemoryRoom; whisper: MemoryRoom }> {
  await engine.joinChannel(channelId);
  await settle();
  return { channel: roomAt('memory:' + channelId), whisper: roomAt('memory:whisper') };
}

describe('a whisper', () => {
  it('is sent in the whisper room to the listeners only, and ends after the release delay', async () => {
    const { channel, whisper } = await inChannel();
    expect(whisper.subscribers()).toEqual([]);
    engine.notePresence([{ userId: 'present', channelId: 'b', deafened: false, whisperingTo: [] }]);
    engine.startWhisper(['b'], [], { private: true });
    expect(engine.whisperingTo()).toEqual(['b']);
    expect(engine.whisperPrivate()).toBe(true);
    await settle();
    expect(whisperBodies).toEqual([{ channelIds: ['b'], userIds: [], private: true }]);
    expect(whisper.sentTrack()).toEqual({ copyOf: 'microphone' });
    expect(whisper.subscribers()).toEqual(['listener', 'present']);
    // A private whisper reaches the whisper room only.
    expect(channel.sentTrack()).toBeNull();
    expect(engine.whisperHistory()).toMatchObject([{ dir: 'out', channelIds: ['b'], reply: false }]);

    engine.stopWhisper();
    expect(engine.whisperingTo()).toEqual([]);
    await vi.advanceTimersByTimeAsync(249);
    expect(whisper.sentTrack()).not.toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(whisper.sentTrack()).toBeNull();
    expect(whisper.subscribers()).toEqual([]);
    expect(stops()).toBe(1);
  });

  it('to the own channel alone does nothing', async () => {
    await inChannel('own');
    engine.startWhisper(['own', ''], ['']);
    await settle();
    expect(whisperBodies).toEqual([]);
    expect(engine.whisperingTo()).toEqual([]);
  });

  it('without a channel is refused with a toast', async () => {
    engine.startWhisper(['b']);
    await settle();
    expect(toasts).toEqual(['whisper.needChannel']);
    expect(cues).toContain('error');
    expect(whisperBodies).toEqual([]);
  });

  it('pressed again within the release delay goes on without a request', async () => {
    await inChannel();
    engine.startWhisper(['b']);
    await settle();
    engine.stopWhisper();
    await vi.advanceTimersByTimeAsync(100);
    engine.startWhisper(['b']);
    await vi.advanceTimersByTimeAsync(1000);
    expect(engine.whisperingTo()).toEqual(['b']);
    expect(whisperBodies).toHaveLength(1);
  });

  it('of another shortcut within the release delay stops the first and starts the second', async () => {
    await inChannel();
    engine.startWhisper(['b']);
    await settle();
    engine.stopWhisper();
    await vi.advanceTimersByTimeAsync(100);
    engine.startWhisper(['c']);
    await settle();
    expect(whisperBodies).toEqual([
      { channelIds: ['b'], userIds: [] },
      { channelIds: [] },
      { channelIds: ['c'], userIds: [] },
    ]);
    expect(engine.whisperingTo()).toEqual(['c']);
  });

  it('asks once more 300 ms after a "no-source-channel" answer', async () => {
    await inChannel();
    whisperAnswers = [{ body: { targets: [], reason: 'no-source-channel' } }];
    engine.startWhisper(['b']);
    await vi.advanceTimersByTimeAsync(299);
    expect(starts()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(starts()).toHaveLength(2);
    expect(engine.whisperingTo()).toEqual(['b']);
    expect(roomAt('memory:whisper').sentTrack()).not.toBeNull();
  });

  it.each([
    ['a refused reply', 'reply', { targets: [] }, ['whisper.noReplyTarget']],
    ['users without the right', 'user', { targets: [], userTargets: [] }, ['whisper.userNotAllowed']],
    ['channels nobody may reach', 'channel', { targets: [] }, []],
    ['an answer whose lists hold no texts', 'channel', { targets: [1], userTargets: 'u' }, []],
  ])('with no permitted targets (%s) ends with its toast', async (_, kind, body, shown) => {
    await inChannel();
    whisperAnswers = [{ body }];
    if (kind === 'reply') engine.startWhisperReply();
    else if (kind === 'user') engine.startWhisper([], ['u1']);
    else engine.startWhisper(['b']);
    expect(
      kind === 'reply'
        ? engine.replyPending()
        : engine.whisperingTo().length > 0 || engine.whisperingToUsers().length > 0,
    ).toBe(true);
    await settle();
    expect(toasts).toEqual(shown);
    expect([engine.whisperingTo(), engine.whisperingToUsers(), engine.replyPending()]).toEqual([
      [],
      [],
      false,
    ]);
    expect(roomAt('memory:whisper').sentTrack()).toBeNull();
  });

  it('tells "no listeners" once within 3 s', async () => {
    await inChannel();
    whisperAnswers = [
      { body: { targets: ['b'] } },
      { body: { targets: ['c'] } },
      { body: { targets: ['d'] } },
    ];
    for (const [target, wait] of [
      ['b', 2000],
      ['c', 1500],
      ['d', 0],
    ] as const) {
      engine.startWhisper([target]);
      await settle();
      expect(engine.whisperHasListeners()).toBe(false);
      engine.stopWhisper();
      await vi.advanceTimersByTimeAsync(250 + wait);
    }
    expect(toasts).toEqual(['whisper.noListeners', 'whisper.noListeners']);
  });
});

describe('a whisper that cannot start', () => {
  it.each([
    ['the request fails', () => (whisperAnswers = [{ status: 500 }])],
    ['the network fails', () => (whisperAnswers = ['network'])],
    ['there is no whisper room', () => (whisperTokenStatus = 503)],
  ])('is ended and told when %s', async (_, fail) => {
    fail();
    const { channel } = await inChannel();
    let answer = () => {};
    whisperGate = new Promise((resolve) => (answer = resolve));
    engine.startWhisper(['b']);
    await settle();
    expect(channel.sentTrack()).not.toBeNull();
    answer();
    await settle();
    expect(toasts).toEqual(['whisper.failed']);
    expect(cues).toContain('error');
    expect([engine.whisperingTo(), engine.whisperPrivate(), engine.replyPending()]).toEqual([
      [],
      false,
      false,
    ]);
    expect(channel.sentTrack()).toBeNull();
    const stopsBefore = stops();
    engine.stopWhisper();
    await vi.advanceTimersByTimeAsync(1000);
    expect(stops()).toBe(stopsBefore);
  });

  it('keeps the channel microphone open for a held push-to-talk', async () => {
    whisperAnswers = [{ status: 500 }];
    const { channel } = await inChannel();
    engine.setTransmitting(true);
    engine.startWhisper(['b']);
    await settle();
    expect(toasts).toEqual(['whisper.failed']);
    expect(channel.sentTrack()).not.toBeNull();
  });
});

describe('the whisper room', () => {
  it.each([
    ['reconnects 1000 ms after a lost connection', undefined, 2],
    ['stays away when the member connected elsewhere', DUPLICATE_IDENTITY, 1],
  ])('%s', async (_, reason, rooms) => {
    const { whisper } = await inChannel();
    whisper.dropConnection(reason);
    await vi.advanceTimersByTimeAsync(999);
    expect(memoryRooms.filter((room) => room.url() === 'memory:whisper')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(memoryRooms.filter((room) => room.url() === 'memory:whisper')).toHaveLength(rooms);
  });

  it("plays an incoming whisper only while its sender's presence whispers to the member's channel", async () => {
    vi.stubGlobal('MediaStream', class {});
    const { whisper } = await inChannel('own');
    const make = (whisperingTo: string[]) => [
      { userId: 'sender', channelId: 'x', deafened: false, whisperingTo },
    ];
    engine.notePresence(make(['elsewhere']));
    whisper.addRemoteTrack('sender', { id: 'voice' } as unknown as MediaStreamTrack);
    const [audio] = whisper.remoteAudios();
    expect(audio.volume).toBe(0);
    engine.notePresence(make(['own']));
    expect(audio.volume).toBe(1);
    engine.setParticipantVolume('sender', 50);
    expect(audio.volume).toBe(0.5);
    engine.toggleDeafen();
    expect(audio.volume).toBe(0);
  });
});

describe('the whisper history', () => {
  it.each([
    [10_000, 1],
    [20_000, 2],
  ])('merges a whisper from the same member %i ms later into %i entries', (later, entries) => {
    const received = { fromUserId: 'u1', fromName: 'Ana', fromChannelId: 'x', toChannelId: 'own' };
    engine.noteWhisperReceived({ ...received, ts: 1_000 });
    engine.noteWhisperReceived({ ...received, ts: 1_000 + later });
    expect(engine.whisperHistory()).toHaveLength(entries);
    expect(engine.whisperHistory()[0]).toMatchObject({ dir: 'in', userId: 'u1', ts: 1_000 + later });
  });
});

describe('whisper blocks', () => {
  it('loads the list once and keeps the list sent when the answer has none', async () => {
    preferencesAnswer = { status: 200, body: { whisperBlocks: ['a'] } };
    await Promise.all([engine.loadWhisperBlocks(), engine.loadWhisperBlocks()]);
    expect(service.mock.calls.filter(([url]) => String(url).endsWith('/preferences'))).toHaveLength(1);
    expect(engine.isWhisperBlocked('a')).toBe(true);
    preferencesAnswer = { status: 200, body: { theme: 'dark' } };
    await engine.setWhisperBlock('b', true);
    expect(preferencesBodies).toEqual([{ whisperBlocks: ['a', 'b'] }]);
    expect(engine.blockedWhisperers()).toEqual(['a', 'b']);
  });

  it('brings the old list back when the change fails', async () => {
    preferencesAnswer = { status: 200, body: { whisperBlocks: ['a'] } };
    await engine.loadWhisperBlocks();
    preferencesAnswer = { status: 500 };
    let answer = () => {};
    preferencesGate = new Promise((resolve) => (answer = resolve));
    const change = engine.setWhisperBlocked('a', false);
    await settle();
    expect(engine.blockedWhisperers()).toEqual([]);
    answer();
    await expect(change).rejects.toThrow();
    expect(engine.blockedWhisperers()).toEqual(['a']);
  });
});
