// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { EditDocument } from './editDocument';
import { segment, testEdit } from './editFixtures';
import { FakeAudioContext, type FakeGain } from './fakeAudioContext';
import { censorBox, placeDecoded, renderEditSound, scheduleEditSound, type EditAudio } from './editRenderer';

afterEach(() => vi.unstubAllGlobals());

const buffer = (name: string, duration = 300) => ({ name, duration }) as unknown as AudioBuffer;

const edit = testEdit;

const music = (offset: number, more: Record<string, unknown> = {}) => ({
  id: 'm1',
  token: 'import:1',
  name: 'song.mp3',
  size: 1,
  offset,
  trimStart: 0,
  gain: 0.6,
  ...more,
});

const schedule = (document: EditDocument, audio: EditAudio, from = 0, delay = 0, now = 0) => {
  const context = new FakeAudioContext(now);
  const scheduled = scheduleEditSound(context as unknown as BaseAudioContext, document, audio, from, delay);
  return { context, scheduled };
};

describe('the sound graph', () => {
  it('plays no source sound in a muted segment, while music under it plays past the master gain', () => {
    const document = edit({
      segments: [segment(0, 10), segment(20, 30, { mute: true })],
      tracks: [
        { index: 0, role: 'mic', gain: 1.5, muted: false },
        { index: 1, role: 'desktop', gain: 1, muted: true },
        { index: 2, role: 'audio', gain: 1, muted: false },
      ],
      extra: [music(5)],
    });
    const song = buffer('song', 12);
    const { context, scheduled } = schedule(document, {
      tracks: [buffer('mic'), buffer('desktop'), null],
      extra: new Map([['import:1', song]]),
    });
    const played = context.played();
    // Both decoded tracks play the first segment (a muted track too, so that it can be unmuted live);
    // the track without sound plays nothing, and the muted segment nothing at all.
    expect(played.map(({ buffer, when, offset, duration }) => [buffer, when, offset, duration])).toEqual([
      ['mic', 0, 0, 10],
      ['desktop', 0, 0, 10],
      ['song', 5, 0, 12],
    ]);
    expect([...scheduled.trackGains.keys()]).toEqual([0, 1, 2]);
    expect(scheduled.trackGains.get(0)!.gain.value).toBe(1.5);
    expect(scheduled.trackGains.get(1)!.gain.value).toBe(0);
    expect(played[0].through.outputs).toEqual([context.master]);
    const songGain = scheduled.musicGains.get('m1') as unknown as FakeGain;
    expect(played[2].through).toBe(songGain);
    expect(songGain.gain.value).toBe(0.6);
    expect(songGain.outputs).toEqual([context.destination]);
    expect(scheduled.nodes).toHaveLength(3);
  });

  it('plays a bleep that spans a cut as two tones and keeps the source silent across both', () => {
    const document = edit({
      segments: [segment(0, 10), segment(20, 30)],
      ranges: [{ id: 'r1', kind: 'bleep', start: 8, end: 22 }],
    });
    const { context } = schedule(document, { tracks: [buffer('track')], extra: new Map() });
    expect(context.bleeps()).toEqual([
      { hz: 1000, from: 8, to: 10, level: 0.25, direct: true },
      { hz: 1000, from: 10, to: 12, level: 0.25, direct: true },
    ]);
    expect(context.master.gain.events).toEqual([
      [0, 8],
      [1, 12],
    ]);
  });

  it('keeps overlapping silenced ranges silent until the last one ends', () => {
    const document = edit({
      ranges: [
        { id: 'r1', kind: 'mute', start: 1, end: 3 },
        { id: 'r2', kind: 'mute', start: 2, end: 4 },
        { id: 'r3', kind: 'mute', start: 6, end: 7 },
      ],
    });
    const { context } = schedule(document, { tracks: [buffer('track')], extra: new Map() });
    expect(context.master.gain.events).toEqual([
      [0, 1],
      [1, 4],
      [0, 6],
      [1, 7],
    ]);
    expect(context.bleeps()).toEqual([]);
  });

  it('plays a 2× segment at double rate from its place in the decoded window', () => {
    const document = edit({ window: { start: 5, end: 60 }, segments: [segment(10, 20, { speed: 2 })] });
    const { context } = schedule(document, { tracks: [buffer('track')], extra: new Map() });
    expect(
      context.played().map(({ rate, when, offset, duration }) => ({ rate, when, offset, duration })),
    ).toEqual([{ rate: 2, when: 0, offset: 5, duration: 10 }]);
  });

  it('stops music at the end of the edit', () => {
    const document = edit({ segments: [segment(0, 20)], extra: [music(2, { trimStart: 1 })] });
    const { context } = schedule(document, {
      tracks: [null],
      extra: new Map([['import:1', buffer('song', 100)]]),
    });
    expect(context.played().map(({ when, offset, duration }) => [when, offset, duration])).toEqual([
      [2, 1, 18],
    ]);
  });

  it('scheduled from the middle, leaves out what lies before and starts the rest where it stands', () => {
    const document = edit({
      segments: [segment(0, 10), segment(20, 30, { speed: 2 })],
      ranges: [
        { id: 'r1', kind: 'bleep', start: 2, end: 4 },
        { id: 'r2', kind: 'bleep', start: 26, end: 28 },
      ],
      extra: [
        music(5, { id: 'running' }),
        music(0, { id: 'over', token: 'import:2' }),
        // Entries as a hand-edited sidecar may hold them cannot be placed and are left out.
        music(Number.NaN, { id: 'broken' }),
        music(1, { id: 'trimmed away', trimStart: 90 }),
      ],
    });
    const { context, scheduled } = schedule(
      document,
      {
        tracks: [buffer('track')],
        extra: new Map([
          ['import:1', buffer('song', 30)],
          ['import:2', buffer('short', 5)],
        ]),
      },
      12,
      0.5,
      100,
    );
    expect(
      context
        .played()
        .map(({ buffer, rate, when, offset, duration }) => [buffer, rate, when, offset, duration]),
    ).toEqual([
      ['track', 2, 100.5, 24, 6],
      ['song', 1, 100.5, 7, 3],
    ]);
    expect(context.bleeps().map(({ from, to }) => [from, to])).toEqual([[101.5, 102.5]]);
    expect(context.master.gain.events).toEqual([
      [0, 101.5],
      [1, 102.5],
    ]);
    expect([...scheduled.musicGains.keys()]).toEqual(['running']);
  });
});

describe('the offline mix', () => {
  const rendered = buffer('mix');
  const contexts: unknown[] = [];
  class FakeOffline extends FakeAudioContext {
    constructor(readonly options: unknown) {
      super();
      contexts.push(this);
    }
    startRendering = async () => rendered;
  }

  it.each([
    ['every track muted and no music', [{ muted: true, gain: 1 }], [buffer('t')], false, false],
    ['a track at gain 0', [{ muted: false, gain: 0 }], [buffer('t')], false, false],
    ['an unmuted track without decoded sound', [{ muted: false, gain: 1 }], [null], false, false],
    ['music whose file is gone', [{ muted: true, gain: 1 }], [buffer('t')], true, false],
    ['an unmuted track', [{ muted: false, gain: 1 }], [buffer('t')], false, true],
    ['music under muted tracks', [{ muted: true, gain: 1 }], [buffer('t')], 'import:1', true],
  ])('with %s renders %#', async (_, tracks, decoded, withMusic, renders) => {
    contexts.length = 0;
    vi.stubGlobal('OfflineAudioContext', FakeOffline);
    const document = edit({
      segments: [segment(0, 10), segment(20, 20.5)],
      tracks: tracks.map((track, index) => ({ index, role: 'audio' as const, ...track })),
      extra: withMusic ? [music(0)] : [],
    });
    const extra = new Map(withMusic === 'import:1' ? [['import:1', buffer('song')]] : []);
    const mix = await renderEditSound(document, { tracks: decoded, extra });
    expect(mix).toBe(renders ? rendered : null);
    expect(contexts).toHaveLength(renders ? 1 : 0);
    if (renders)
      expect((contexts[0] as FakeOffline).options).toEqual({
        numberOfChannels: 2,
        length: 504000,
        sampleRate: 48000,
      });
  });
});

describe('the frame geometry', () => {
  const whole = { x: 0, y: 0, w: 1, h: 1 };
  it.each([
    ['rounds outward', { x: 0.1004, y: 0.2, w: 0.1, h: 0.1 }, whole, { x0: 128, y0: 144, x1: 257, y1: 216 }],
    [
      'maps through the crop',
      { x: 0.5, y: 0.5, w: 0.25, h: 0.25 },
      { x: 0.5, y: 0.5, w: 0.5, h: 0.5 },
      { x0: 0, y0: 0, x1: 640, y1: 360 },
    ],
    [
      'cuts at the output',
      { x: 0.9, y: 0.9, w: 0.2, h: 0.2 },
      whole,
      { x0: 1152, y0: 648, x1: 1280, y1: 720 },
    ],
    ['skips one outside the crop', { x: 0, y: 0, w: 0.2, h: 0.2 }, { x: 0.5, y: 0.5, w: 0.5, h: 0.5 }, null],
    ['skips one cut to under 2 pixels', { x: 0.9995, y: 0.5, w: 0.1, h: 0.2 }, whole, null],
  ])('%s', (_, rect, crop, box) => {
    expect(censorBox(rect, crop, 1280, 720)).toEqual(box);
  });
});

describe('placing decoded sound', () => {
  const planes = (channels: number[][]) => ({
    length: channels[0].length,
    numberOfChannels: channels.length,
    getChannelData: (c: number) => Float32Array.from(channels[c]),
  });
  const target = () => {
    const data = [new Float32Array(4), new Float32Array(4)];
    return {
      data,
      buffer: {
        length: 4,
        numberOfChannels: 2,
        getChannelData: (c: number) => data[c],
      } as unknown as AudioBuffer,
    };
  };

  it.each([
    [
      'a stereo piece inside',
      [
        [1, 2],
        [3, 4],
      ],
      1,
      [
        [0, 1, 2, 0],
        [0, 3, 4, 0],
      ],
    ],
    [
      'a mono piece into both channels',
      [[5, 6]],
      0,
      [
        [5, 6, 0, 0],
        [5, 6, 0, 0],
      ],
    ],
    [
      'a piece that starts before the window',
      [[1, 2, 3]],
      -2,
      [
        [3, 0, 0, 0],
        [3, 0, 0, 0],
      ],
    ],
    [
      'a piece cut at the end',
      [
        [1, 2, 3],
        [4, 5, 6],
      ],
      2,
      [
        [0, 0, 1, 2],
        [0, 0, 4, 5],
      ],
    ],
    [
      'a piece past the end',
      [[1, 2]],
      4,
      [
        [0, 0, 0, 0],
        [0, 0, 0, 0],
      ],
    ],
  ])('%s', (_, piece, index, expected) => {
    const { data, buffer } = target();
    placeDecoded(buffer, planes(piece) as unknown as AudioBuffer, index);
    expect(data.map((channel) => [...channel])).toEqual(expected);
  });
});
