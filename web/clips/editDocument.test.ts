import { describe, expect, it } from 'vitest';
import { audioTrackRoles, loadEditDocument, newEditDocument, type EditSource } from './editDocument';
import { outputSize } from './editTimeline';

const current: EditSource = {
  size: 5000,
  mtimeMs: 1_700_000_000_000,
  duration: 60,
  width: 1920,
  height: 1080,
};

/** A stored edit of `current` as the editor writes it, with some members replaced. */
const stored = (changes: Record<string, unknown> = {}) => ({
  v: 1,
  source: { ...current },
  window: { start: 0, end: 60 },
  segments: [{ id: 's1', start: 0, end: 60, speed: 1 }],
  crop: null,
  height: 0,
  tracks: [{ index: 0, role: 'audio', gain: 1, muted: false }],
  extra: [],
  ranges: [],
  censor: [],
  ...changes,
});

const censorWithKeys = (keys: unknown) => [{ id: 'c1', kind: 'box', start: 0, end: 5, keys }];

describe('newEditDocument', () => {
  it('makes one segment over the window, members in order, the rest empty', () => {
    const document = newEditDocument({ ...current, duration: 400 }, ['audio']);
    expect(Object.keys(document)).toEqual([
      'v',
      'source',
      'window',
      'segments',
      'crop',
      'height',
      'tracks',
      'extra',
      'ranges',
      'censor',
    ]);
    expect(document.window).toEqual({ start: 0, end: 300 });
    expect(document.segments).toEqual([
      { id: expect.stringMatching(/^s[0-9a-z]+$/), start: 0, end: 300, speed: 1 },
    ]);
    expect(document).toMatchObject({ v: 1, crop: null, height: 0, extra: [], ranges: [], censor: [] });
    expect(newEditDocument(current, [], { start: 100, end: 130 }).segments[0]).toMatchObject({
      start: 100,
      end: 130,
    });
  });

  it.each([
    ['mix, mic and desktop', ['mix', 'mic', 'desktop'], [true, false, false]],
    ['a mix beside the microphone only', ['mix', 'mic'], [false, false]],
    ['a mix beside the desktop only', ['desktop', 'mix'], [false, false]],
    ['plain audio tracks', ['audio', 'audio'], [false, false]],
  ] as const)('mutes the mix only when both separate tracks are there: %s', (_name, roles, muted) => {
    const tracks = newEditDocument(current, [...roles]).tracks;
    expect(tracks.map((track) => track.muted)).toEqual(muted);
    expect(tracks[0]).toEqual({ index: 0, role: roles[0], gain: 1, muted: muted[0] });
    expect(tracks.map((track) => track.index)).toEqual(roles.map((_, i) => i));
  });
});

describe('audioTrackRoles', () => {
  it.each([
    [
      'the recorder names every track',
      { audioTracks: ['mix', 'mic', 'desktop'] },
      3,
      ['mix', 'mic', 'desktop'],
    ],
    ['the count differs from the file', { audioTracks: ['mix', 'mic', 'desktop'] }, 2, ['audio', 'audio']],
    ['no sidecar', null, 1, ['audio']],
    ['a sidecar that is an array', ['mix'], 1, ['audio']],
    ['a role that is not known', { audioTracks: ['mix', 'music'] }, 2, ['audio', 'audio']],
    ['a file without sound', { audioTracks: [] }, 0, []],
  ])('%s', (_name, meta, count, roles) => {
    expect(audioTrackRoles(meta, count)).toEqual(roles);
  });
});

describe('loadEditDocument', () => {
  it.each([
    ['the size is one byte off', stored({ source: { ...current, size: 5001 } })],
    ['the time is 2001 ms off', stored({ source: { ...current, mtimeMs: current.mtimeMs - 2001 } })],
    ['the time is text', stored({ source: { ...current, mtimeMs: String(current.mtimeMs) } })],
    ['the version is 2', stored({ v: 2 })],
    ['the segment list is empty', stored({ segments: [] })],
    ['the segment list is not a list', stored({ segments: { id: 's1' } })],
    [
      'no segment is an object with a text id',
      stored({ segments: [5, null, [], { id: 7, start: 0, end: 9 }] }),
    ],
    ['every segment ends up empty', stored({ segments: [{ id: 's1', start: 70, end: 80, speed: 1 }] })],
    ['the source is missing', stored({ source: undefined })],
    ['the source is null', stored({ source: null })],
    ['the stored frame has no width', stored({ source: { ...current, width: 0 } })],
    ['the stored frame height is text', stored({ source: { ...current, height: '1080' } })],
    ['it is a list', [stored()]],
    ['it is null', null],
    ['it is text', 'edit'],
  ])('discards a stored edit when %s', (_name, value) => {
    expect(loadEditDocument(value, current)).toBeNull();
  });

  it('keeps an edit whose time is 2000 ms off, with its source as stored', () => {
    const source = { ...current, mtimeMs: current.mtimeMs + 2000, duration: 59.5, width: 1280, height: 720 };
    expect(loadEditDocument(stored({ source }), current)?.source).toEqual(source);
  });

  const segment = (changes: Record<string, unknown>) => ({
    id: 's1',
    start: 0,
    end: 20,
    speed: 1,
    ...changes,
  });

  it.each([
    ['speed 10 becomes 4', [segment({ speed: 10 })], [segment({ speed: 4 })]],
    ['speed "fast" becomes 1', [segment({ speed: 'fast' })], [segment({ speed: 1 })]],
    ['speed 0.1 becomes 0.25', [segment({ speed: 0.1 })], [segment({ speed: 0.25 })]],
    ['one past the window is cut at its end', [segment({ end: 45 })], [segment({ end: 30 })]],
    ['a missing start is the window start', [segment({ start: undefined })], [segment({})]],
    [
      'one left empty is dropped',
      [segment({ start: 35, end: 50 }), segment({ id: 's2' })],
      [segment({ id: 's2' })],
    ],
    [
      'mute stays only when truthy, as true',
      [segment({ mute: 1 }), segment({ id: 's2', mute: false }), segment({ id: 's3', mute: 0 })],
      [segment({ mute: true }), segment({ id: 's2' }), segment({ id: 's3' })],
    ],
    ['other members are not kept', [{ ...segment({}), note: 'x' }], [segment({})]],
  ])('segments: %s', (_name, segments, expected) => {
    const loaded = loadEditDocument(stored({ window: { start: 0, end: 30 }, segments }), current);
    expect(loaded?.segments).toEqual(expected);
  });

  it.each([
    ['numbers within the source are kept', { start: 5, end: 50 }, 60, { start: 5, end: 50 }],
    ['numbers are held to the source', { start: -5, end: 1000 }, 60, { start: 0, end: 60 }],
    ['text gives the first 300 s', { start: '5', end: 50 }, 400, { start: 0, end: 300 }],
    ['no window gives the whole of a short source', undefined, 60, { start: 0, end: 60 }],
  ])('window: %s', (_name, window, duration, expected) => {
    const loaded = loadEditDocument(
      stored({ source: { ...current, duration }, window, segments: [segment({ start: 10, end: 40 })] }),
      { ...current, duration },
    );
    expect(loaded?.window).toEqual(expected);
  });

  it.each([
    ['10000', 10000, 4320],
    ['-5', -5, 0],
    ['text', '720', 0],
    ['720', 720, 720],
  ])('height %s loads as %s', (_name, height, expected) => {
    expect(loadEditDocument(stored({ height }), current)?.height).toBe(expected);
  });

  it.each([
    ['gain -1 becomes 0', [{ index: 0, gain: -1, muted: false }], [{ index: 0, gain: 0, muted: false }]],
    ['gain 5 becomes 2', [{ index: 0, gain: 5, muted: true }], [{ index: 0, gain: 2, muted: true }]],
    ['gain text becomes 1', [{ index: 0, gain: 'loud', muted: 1 }], [{ index: 0, gain: 1, muted: true }]],
    [
      'entries that are not objects are dropped',
      [5, null, ['x'], { role: 'mic' }],
      [{ role: 'mic', gain: 1, muted: false }],
    ],
    ['a track list that is not a list is empty', { index: 0 }, []],
  ])('tracks: %s', (_name, tracks, expected) => {
    expect(loadEditDocument(stored({ tracks }), current)?.tracks).toEqual(expected);
  });

  it.each([
    ['null', null, null],
    ['{w: 0}', { w: 0 }, null],
    ['one with text for x', { x: 'a', y: 0, w: 0.5, h: 0.5 }, null],
    ['[]', [], null],
    ['text', 'center', null],
    ['one reaching out of the frame', { x: 0.9, y: 0.1, w: 0.5, h: 0.5 }, { x: 0.5, y: 0.1, w: 0.5, h: 0.5 }],
    ['one of zero sides', { x: 0, y: 0, w: 0, h: 0 }, { x: 0, y: 0, w: 0.02, h: 0.02 }],
  ])('crop: %s', (_name, crop, expected) => {
    const loaded = loadEditDocument(stored({ crop }), current);
    expect(loaded?.crop).toEqual(expected);
    expect(Number.isFinite(outputSize(loaded!).width)).toBe(true);
  });

  it.each([
    [
      'lists that are not lists are empty',
      { extra: 'x', ranges: { id: 'r1' }, censor: 7 },
      { extra: [], ranges: [], censor: [] },
    ],
    [
      'entries that are not objects are dropped',
      { ranges: [null, { id: 'r1', kind: 'mute', start: 1, end: 2 }], extra: [[1]] },
      { ranges: [{ id: 'r1', kind: 'mute', start: 1, end: 2 }], extra: [] },
    ],
    [
      'a censor without a key list is dropped',
      { censor: [{ id: 'c1', kind: 'box', start: 0, end: 5 }, ...censorWithKeys([])] },
      { censor: censorWithKeys([]) },
    ],
    [
      'censor keys without four finite sides or a time are dropped, the others held to the frame',
      {
        censor: censorWithKeys([
          { t: 1, x: 0.95, y: 0, w: 0.1, h: 0.1 },
          { t: 2, x: 'a', y: 0, w: 0.1, h: 0.1 },
          { t: 3, x: 0, y: 0, w: 0.1 },
          { t: '4', x: 0, y: 0, w: 0.1, h: 0.1 },
          null,
        ]),
      },
      { censor: censorWithKeys([{ t: 1, x: 0.9, y: 0, w: 0.1, h: 0.1 }]) },
    ],
  ])('music, ranges and censors: %s', (_name, changes, expected) => {
    expect(loadEditDocument(stored(changes), current)).toMatchObject(expected);
  });
});
