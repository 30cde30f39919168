// The engine over in-page memory rooms, on a fake clock.
import { createRoot, createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { memoryJournal, memoryRooms, type MemoryRoom } from '../rooms/memoryRoom';
import { testPreferences } from './testPreferences';
import { createVoiceEngine, type VoiceEngine } from './voiceEngine';

const cues = vi.hoisted(() => [] as string[]);
const processorChoices = vi.hoisted(() => [] as unknown[]);
const micFailure = vi.hoisted(() => ({ error: null as Error | null }));

vi.mock('../sounds/cues', () => ({ playCue: (event: string) => cues.push(event) }));
vi.mock('../audio/volumeMeter', () => ({ createVolumeMeter: () => ({ volume: () => 0, cleanup() {} }) }));
vi.mock('../audio/micProcessor', async (original) => {
  const real = await original<typeof import('../audio/micProcessor')>();
  return {
    ...real,
    applyMicProcessor: (...args: Parameters<typeof real.applyMicProcessor>) => {
      processorChoices.push(args[2]);
      return real.applyMicProcessor(...args);
    },
  };
});
vi.mock('livekit-client', async (original) => ({
  ...(await original<typeof import('livekit-client')>()),
  // A microphone without a device: what the engine does with a LiveKit local audio track.
  createLocalAudioTrack: async () => {
    if (micFailure.error) throw micFailure.error;
    const track = {
      isMuted: false,
      mediaStreamTrack: { readyState: 'live', enabled: true },
      mute: async () => void (track.isMuted = true),
      unmute: async () => void (track.isMuted = false),
      stop: () => void (track.mediaStreamTrack.readyState = 'ended'),
      stopProcessor: async () => {},
      setProcessor: async () => {},
      setAudioContext: () => {},
      on: () => track,
    };
    return track;
  },
}));

// Token answers by channel: a status with an optional body; anything not listed answers a memory room.
let refusals: Record<string, { status: number; body?: unknown }> = {};
let tokenCalls: string[] = [];
const fetchToken = vi.fn(async (url: string) => {
  // The whisper room has a suite of its own.
  if (url.includes('/whisper-token')) return new Response(null, { status: 404 });
  const query = new URL(url).searchParams;
  const channelId = query.get('channelId') ?? '';
  tokenCalls.push(channelId + (query.get('reserve') ? '+reserve' : ''));
  const refusal = refusals[channelId];
  if (refusal) {
    return new Response(refusal.body === undefined ? null : JSON.stringify(refusal.body), {
      status: refusal.status,
    });
  }
  return new Response(JSON.stringify({ token: 't-' + channelId, url: 'memory:' + channelId }), {
    status: 200,
  });
});

let engine: VoiceEngine;
let dispose: () => void;
let toasts: Toast[];
let stopToasts: () => void;
const [releaseMs, setReleaseMs] = createSignal(250);
const [radio, setRadio] = createSignal(false);
const [noise, setNoise] = createSignal(false);

beforeEach(() => {
  vi.useFakeTimers();
  vi.stubGlobal('fetch', fetchToken);
  localStorage.clear();
  localStorage.setItem('tolvo-mic-consent', '1');
  localStorage.setItem('tolvo-input-mode', 'ptt');
  refusals = {};
  tokenCalls = [];
  cues.length = 0;
  memoryJournal.length = 0;
  memoryRooms.length = 0;
  micFailure.error = null;
  setReleaseMs(250);
  setRadio(false);
  setNoise(false);
  processorChoices.length = 0;
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
  createRoot((end) => {
    dispose = end;
    engine = createVoiceEngine(
      testPreferences({ noiseSuppressionEnabled: noise, radioEqEnabled: radio, pttReleaseMs: releaseMs }),
    );
  });
});

afterEach(() => {
  engine.dispose();
  dispose();
  stopToasts();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const settle = () => vi.advanceTimersByTimeAsync(0);
const roomOf = (channelId: string) =>
  memoryRooms.filter((room) => room.url() === 'memory:' + channelId).at(-1)!;
const calls = (room: MemoryRoom, call: string) =>
  memoryJournal
    .filter((entry) => entry.room === room.number && entry.call === call)
    .map((entry) => entry.value);
const pttMessages = (room: MemoryRoom) => calls(room, 'publishData');

async function joined(channelId: string) {
  await engine.joinChannel(channelId);
  await settle();
  return roomOf(channelId);
}

describe('push-to-talk', () => {
  it('publishes muted, sends one "on", and "off" 250 ms after the release; a re-press within it sends nothing new', async () => {
    const room = await joined('a');
    expect(room.sentTrack()).toBeNull();
    engine.setTransmitting(true);
    await settle();
    expect(room.sentTrack()).not.toBeNull();
    expect(pttMessages(room)).toEqual(['{"t":"ptt","on":true}']);

    engine.setTransmitting(false);
    expect(engine.pttReleasing()).toBe(true);
    await vi.advanceTimersByTimeAsync(100);
    engine.setTransmitting(true);
    await vi.advanceTimersByTimeAsync(500);
    expect(pttMessages(room)).toEqual(['{"t":"ptt","on":true}']);
    expect(room.sentTrack()).not.toBeNull();

    engine.setTransmitting(false);
    await vi.advanceTimersByTimeAsync(249);
    expect(pttMessages(room)).toHaveLength(1);
    expect(room.sentTrack()).not.toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(pttMessages(room)).toEqual(['{"t":"ptt","on":true}', '{"t":"ptt","on":false}']);
    expect(room.sentTrack()).toBeNull();
    expect(cues.filter((cue) => cue.startsWith('pttOwn'))).toEqual([
      'pttOwnOn',
      'pttOwnOff',
      'pttOwnOn',
      'pttOwnOff',
    ]);
  });

  it('with release delay 0 sends "off" at once and never reports releasing', async () => {
    setReleaseMs(0);
    const room = await joined('a');
    const releasing: boolean[] = [];
    engine.setTransmitting(true);
    engine.setTransmitting(false);
    releasing.push(engine.pttReleasing());
    await settle();
    expect(releasing).toEqual([false]);
    expect(pttMessages(room)).toEqual(['{"t":"ptt","on":true}', '{"t":"ptt","on":false}']);
    expect(room.sentTrack()).toBeNull();
  });

  it('plays the others\' clicks for readable "ptt" data only', async () => {
    const room = await joined('a');
    for (const payload of [
      '{"t":"ptt","on":true}',
      'not json',
      '{"t":"ptt","on":"yes"}',
      '{"t":"ptt","on":false}',
    ]) {
      room.receiveData('bo', payload);
    }
    room.receiveData('bo', new Uint8Array([0xff, 0xfe, 0x7b]));
    expect(cues.filter((cue) => cue.startsWith('pttOthers'))).toEqual(['pttOthersOn', 'pttOthersOff']);
  });
});

describe('a microphone that cannot be opened', () => {
  it.each([
    ['consent refused', () => localStorage.removeItem('tolvo-mic-consent')],
    [
      'a device error',
      () => (micFailure.error = Object.assign(new Error('busy'), { name: 'NotReadableError' })),
    ],
  ])('ends the transmission after %s, with "off" after the "on" and one toast per press', async (_, fail) => {
    const room = await joined('a');
    fail();
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    engine.setTransmitting(true);
    await settle();
    if (!localStorage.getItem('tolvo-mic-consent')) {
      // The consent prompt is up; the member says no.
      const { denyMicConsent } = await import('../audio/micConsent');
      denyMicConsent();
      await settle();
    }
    expect(engine.transmitting()).toBe(false);
    expect(engine.pttReleasing()).toBe(false);
    expect(pttMessages(room)).toEqual(['{"t":"ptt","on":true}', '{"t":"ptt","on":false}']);
    expect(toasts.filter((toast) => toast.key === 'voice.micUnavailable')).toHaveLength(1);
    expect(cues).toContain('error');
    engine.setTransmitting(false);
    await vi.advanceTimersByTimeAsync(1000);
    expect(pttMessages(room)).toHaveLength(2);
    expect(errors).toHaveBeenCalledWith('applyMainMic failed', expect.anything());
  });
});

describe('joins', () => {
  it('joining B and then C while A connects ends in C only', async () => {
    const first = engine.joinChannel('a');
    void engine.joinChannel('b');
    void engine.joinChannel('c');
    await first;
    await vi.advanceTimersByTimeAsync(10);
    expect(engine.currentChannelId()).toBe('c');
    expect(tokenCalls).toEqual(['a+reserve', 'c+reserve']);
    expect(roomOf('a').state()).toBe('disconnected');
    expect(roomOf('c').state()).toBe('connected');
  });

  it.each([
    [403, { error: 'Channel full' }, 'voice.channelFull'],
    [403, { error: 'Missing permission to connect' }, 'voice.noConnectPerm'],
    [403, { error: 'Restricted access' }, 'voice.restricted'],
    [403, undefined, 'voice.joinFailed'],
    [200, { token: 't' }, 'voice.joinFailed'],
    [200, { token: 5, url: 'memory:x' }, 'voice.joinFailed'],
  ])('a token answer %i %j shows %s and leaves no channel', async (status, body, key) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    refusals = { x: { status, body } };
    await engine.joinChannel('x');
    expect(toasts.map((toast) => [toast.kind, toast.key])).toEqual([['error', key]]);
    expect(engine.currentChannelId()).toBeNull();
    expect(engine.connecting()).toBe(false);
  });

  it('a server disconnect leaves no channel', async () => {
    const room = await joined('a');
    room.dropConnection('SERVER_SHUTDOWN');
    expect(engine.currentChannelId()).toBeNull();
  });
});

describe('pre-warm', () => {
  it('serves a second hover within 8 s from the token cache, and a join asks again', async () => {
    await engine.prewarmChannel('a');
    await vi.advanceTimersByTimeAsync(7000);
    await engine.prewarmChannel('a');
    expect(tokenCalls).toEqual(['a']);
    await engine.joinChannel('a');
    expect(tokenCalls).toEqual(['a', 'a+reserve']);
    // The warm room is the one joined.
    expect(memoryRooms).toHaveLength(1);
  });

  it('evicts the oldest of four warm rooms and drops rooms older than 20 s at the next hover', async () => {
    for (const channelId of ['a', 'b', 'c', 'd']) {
      await engine.prewarmChannel(channelId);
      await vi.advanceTimersByTimeAsync(1000);
    }
    expect(roomOf('a').state()).toBe('disconnected');
    expect(['b', 'c', 'd'].map((id) => roomOf(id).state())).toEqual(['prepared', 'prepared', 'prepared']);
    await vi.advanceTimersByTimeAsync(20_000);
    await engine.prewarmChannel('e');
    expect(['b', 'c', 'd', 'e'].map((id) => roomOf(id).state())).toEqual([
      'disconnected',
      'disconnected',
      'disconnected',
      'prepared',
    ]);
  });
});

describe('volumes', () => {
  it('routes a member at 150 % through the boost context at 1.5 times the output volume', async () => {
    const gain = { value: 1 };
    const node = () => ({ connect: (next: unknown) => next, disconnect() {} });
    vi.stubGlobal(
      'AudioContext',
      class {
        state = 'running';
        destination = {};
        createMediaStreamSource = node;
        createGain = () => ({ ...node(), gain });
        resume = async () => {};
        close = async () => {};
      },
    );
    vi.stubGlobal('MediaStream', class {});
    localStorage.setItem('tolvo-audio-output-volume', '80');
    const room = await joined('a');
    room.addRemoteTrack('bo', {} as MediaStreamTrack);
    const [remote] = room.remoteAudios();
    engine.setParticipantVolume('bo', 150);
    expect(remote.boostGain()).toBeCloseTo(1.2);
    expect(remote.elements[0].muted).toBe(true);
    expect(localStorage.getItem('tolvo-user-volumes')).toBe('{"bo":150}');
    engine.setParticipantVolume('bo', 100);
    expect(remote.boostGain()).toBeNull();
    expect(remote.elements[0].volume).toBeCloseTo(0.8);
    expect(localStorage.getItem('tolvo-user-volumes')).toBe('{}');
  });

  it.each([
    ['{"bo":"loud"}', 100],
    ['{"bo":500}', 200],
    ['[1,2]', 100],
    ['not json', 100],
  ])('reads stored volumes %s as %i', (stored, percent) => {
    localStorage.setItem('tolvo-user-volumes', stored);
    createRoot((end) => {
      const fresh = createVoiceEngine(testPreferences());
      expect(fresh.participantVolume('bo')).toBe(percent);
      fresh.setParticipantVolume('bo', Number.NaN);
      expect(fresh.participantVolume('bo')).toBe(percent);
      end();
    });
  });
});

describe('mute and deafen', () => {
  it('undeafening after muting leaves the member unmuted; mute does nothing while deafened', async () => {
    const room = await joined('a');
    engine.toggleMute();
    await settle();
    engine.toggleDeafen();
    await settle();
    engine.toggleMute();
    expect([engine.muted(), engine.deafened()]).toEqual([true, true]);
    engine.toggleDeafen();
    expect([engine.muted(), engine.deafened()]).toEqual([false, false]);
    await settle();
    expect(cues.filter((cue) => /^(mute|deafen)/.test(cue))).toEqual(['muteOn', 'deafenOn', 'deafenOff']);
    expect(calls(room, 'setMetadata')).toEqual([
      '{"deafened":false}',
      '{"deafened":true}',
      '{"deafened":false}',
    ]);
  });

  it('deafened, push-to-talk sends nothing and clicks nothing', async () => {
    const room = await joined('a');
    engine.toggleDeafen();
    engine.setTransmitting(true);
    await settle();
    expect(room.sentTrack()).toBeNull();
    expect(cues).not.toContain('pttOwnOn');
  });
});

it('the microphone chain never runs two steps at once', async () => {
  const room = await joined('a');
  let running = 0;
  let most = 0;
  const unmute = room.setMicMuted.bind(room);
  room.setMicMuted = async (state) => {
    most = Math.max(most, ++running);
    await new Promise((resolve) => setTimeout(resolve, 5));
    await unmute(state);
    running--;
  };
  for (let i = 0; i < 5; i++) {
    engine.setTransmitting(true);
    engine.setTransmitting(false);
  }
  await vi.advanceTimersByTimeAsync(2000);
  // The synchronous mute of a closing decision runs beside the chain; the chain's own steps never overlap.
  expect(most).toBeLessThanOrEqual(2);
  expect(room.sentTrack()).toBeNull();
});

it('reads connection statistics from the room, and nothing without a room', async () => {
  expect(await engine.sampleConnectionStats()).toBeNull();
  const room = await joined('a');
  room.setStatistics([
    {
      id: 'p',
      timestamp: 0,
      type: 'candidate-pair',
      state: 'succeeded',
      currentRoundTripTime: 0.05,
    } as RTCStats,
    {
      id: 'r',
      timestamp: 0,
      type: 'remote-inbound-rtp',
      roundTripTime: 0.2,
      fractionLost: 0.02,
      packetsLost: 3,
    } as RTCStats,
    { id: 'o', timestamp: 0, type: 'outbound-rtp', kind: 'audio', packetsSent: 900 } as RTCStats,
  ]);
  expect(await engine.sampleConnectionStats()).toEqual({
    rttMs: 50,
    lossPct: 2,
    packetsSent: 900,
    packetsLost: 3,
  });
  room.setStatistics([]);
  expect(await engine.sampleConnectionStats()).toEqual({
    rttMs: null,
    lossPct: null,
    packetsSent: 0,
    packetsLost: 0,
  });
});

it('applies the processors again when the radio effect changes, and on noise suppression only without it', async () => {
  await joined('a');
  engine.setTransmitting(true);
  await settle();
  const published = processorChoices.length;
  setNoise(true);
  setRadio(true);
  setNoise(false);
  setRadio(false);
  await settle();
  expect(processorChoices.slice(published)).toEqual([
    { radioEffect: false, noiseSuppression: true },
    { radioEffect: true, noiseSuppression: true },
    { radioEffect: false, noiseSuppression: false },
  ]);
});
