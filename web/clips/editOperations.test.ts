import { describe, expect, it } from 'vitest';
import { newEditDocument, type EditDocument } from './editDocument';
import {
  addCensor,
  addMusic,
  addRange,
  deleteSelection,
  dragSpan,
  moveMusic,
  patchEntry,
  patchTrack,
  setCensorKey,
  setCrop,
  splitAtPlayhead,
  startCrop,
  trimSegment,
  type EditSelection,
} from './editOperations';

const source = { size: 1, mtimeMs: 0, duration: 60, width: 1920, height: 1080 };

/**
 * Source 10-20 s as it is (output 0-10), then 30-40 s at double speed (output 10-15), on the window 5-50 s,
 * with a censor and a range over 12-14 s (output 2-4) and one music entry.
 */
function edit(changes: Partial<EditDocument> = {}): EditDocument {
  return {
    ...newEditDocument(source, ['mix', 'mic', 'desktop'], { start: 5, end: 50 }),
    segments: [
      { id: 'a', start: 10, end: 20, speed: 1 },
      { id: 'b', start: 30, end: 40, speed: 2 },
    ],
    censor: [
      {
        id: 'c1',
        kind: 'blur',
        start: 12,
        end: 14,
        keys: [
          { t: 12, x: 0.1, y: 0.1, w: 0.2, h: 0.2 },
          { t: 13.5, x: 0.3, y: 0.1, w: 0.2, h: 0.2 },
        ],
      },
    ],
    ranges: [{ id: 'r1', kind: 'bleep', start: 12, end: 14 }],
    extra: [{ id: 'm1', token: 'import:1', name: 'song.mp3', size: 9, offset: 3, trimStart: 0, gain: 0.6 }],
    ...changes,
  };
}

const spanOf = (document: EditDocument, kind: 'range' | 'censor') => {
  const { start, end } = kind === 'range' ? document.ranges[0] : document.censor[0];
  return { start, end };
};

describe('split and delete', () => {
  it('splits at the playhead and selects the right-hand piece', () => {
    const change = splitAtPlayhead(edit(), 5)!;
    expect(change.document.segments.map(({ start, end }) => [start, end])).toEqual([
      [10, 15],
      [15, 20],
      [30, 40],
    ]);
    expect(change.selection).toEqual({ kind: 'segment', id: change.document.segments[1].id });
  });

  it.each([
    ['0.05 s after a start', 0.05],
    ['at a join', 10],
  ])('does not split %s', (_name, p) => {
    expect(splitAtPlayhead(edit(), p)).toBeNull();
  });

  it.each([
    ['the last segment, keeping the playhead within the edit', { kind: 'segment', id: 'b' }, 14, ['a'], 10],
    ['the first segment, the playhead left where it is', { kind: 'segment', id: 'a' }, 3, ['b'], 3],
  ] as const)('deletes %s', (_name, selection, p, left, playhead) => {
    const change = deleteSelection(edit(), selection, p)!;
    expect(change.document.segments.map((segment) => segment.id)).toEqual(left);
    expect(change.playhead).toBe(playhead);
  });

  it.each([
    [{ kind: 'censor', id: 'c1' }, 'censor'],
    [{ kind: 'range', id: 'r1' }, 'ranges'],
    [{ kind: 'music', id: 'm1' }, 'extra'],
  ] as const)('always deletes a selected %o', (selection, list) => {
    const change = deleteSelection(edit(), selection, 7)!;
    expect(change.document[list]).toEqual([]);
    expect(change).toMatchObject({ playhead: 7, document: { segments: edit().segments } });
  });

  it.each([
    [
      'the only segment',
      edit({ segments: [{ id: 'a', start: 10, end: 20, speed: 1 }] }),
      { kind: 'segment', id: 'a' },
    ],
    ['an entry that is not there', edit(), { kind: 'censor', id: 'gone' }],
  ] as const)('deletes nothing for %s', (_name, document, selection: EditSelection) => {
    expect(deleteSelection(document, selection, 0)).toBeNull();
  });
});

describe('adding', () => {
  it.each([
    ['in the middle of the crop', { x: 0.2, y: 0.2, w: 0.6, h: 0.6 }, { x: 0.41, y: 0.41, w: 0.18, h: 0.18 }],
    ['in the middle of the whole frame', null, { x: 0.35, y: 0.35, w: 0.3, h: 0.3 }],
  ])('places a new censor box %s, for 3 s from the playhead', (_name, crop, rect) => {
    const change = addCensor(edit({ crop }), 'pixelate', 12);
    const censor = change.document.censor[1];
    expect(change.selection).toEqual({ kind: 'censor', id: censor.id });
    expect(censor).toMatchObject({ id: expect.stringMatching(/^c/), kind: 'pixelate', start: 34, end: 37 });
    expect(censor.keys).toHaveLength(1);
    expect(censor.keys[0].t).toBe(34);
    for (const side of ['x', 'y', 'w', 'h'] as const) expect(censor.keys[0][side]).toBeCloseTo(rect[side], 9);
  });

  it.each([
    ['a censor', (document: EditDocument) => addCensor(document, 'box', 14).document.censor[1]],
    ['a range', (document: EditDocument) => addRange(document, 'bleep', 14.5).document.ranges[1]],
  ])('ends %s at the window', (_name, add) => {
    expect(add(edit({ window: { start: 5, end: 39.5 } })).end).toBe(39.5);
  });

  it('adds a bleep of 1 s from the playhead', () => {
    const change = addRange(edit(), 'bleep', 2);
    expect(change.document.ranges[1]).toEqual({ id: change.selection.id, kind: 'bleep', start: 12, end: 13 });
    expect(change.selection.id).toMatch(/^r/);
  });

  it('adds music at the playhead at 60 % gain', () => {
    const change = addMusic(edit(), { token: 'import:7', name: 'a.ogg', size: 44 }, 6);
    expect(change.document.extra[1]).toEqual({
      id: change.selection.id,
      token: 'import:7',
      name: 'a.ogg',
      size: 44,
      offset: 6,
      trimStart: 0,
      gain: 0.6,
    });
    expect(change.selection).toEqual({ kind: 'music', id: expect.stringMatching(/^m/) });
  });
});

describe('dragging', () => {
  it.each([
    ['a start back past the window', 'a', 'start', -20, { start: 5, end: 20 }],
    ['a start onto the end', 'a', 'start', 15, { start: 19.9, end: 20 }],
    ['an end out past the window', 'a', 'end', 100, { start: 10, end: 50 }],
    ['an end back onto the start', 'a', 'end', -50, { start: 10, end: 10.1 }],
    ['the start of a fast segment, at its speed', 'b', 'start', 2, { start: 34, end: 40 }],
  ] as const)('trims %s', (_name, id, edge, d, expected) => {
    const document = edit();
    const origin = document.segments.find((segment) => segment.id === id)!;
    const trimmed = trimSegment(document, id, edge, d, origin);
    expect(trimmed.segments.find((segment) => segment.id === id)).toMatchObject(expected);
  });

  it.each([
    ['moves a range later', 'move', 3, 50, { start: 15, end: 17 }],
    ['moves a range into the next segment', 'move', 12, 50, { start: 38, end: 40 }],
    ['stops a move at the start of the edit', 'move', -10, 50, { start: 10, end: 12 }],
    ['stops a move at the window', 'move', 12, 38.5, { start: 36.5, end: 38.5 }],
    ['trims the start', 'start', 1, 50, { start: 13, end: 14 }],
    ['stops the start 0.1 s before the end', 'start', 5, 50, { start: 13.9, end: 14 }],
    ['stops the end 0.1 s after the start', 'end', -3, 50, { start: 12, end: 12.1 }],
    ['trims the end', 'end', 1, 50, { start: 12, end: 15 }],
  ] as const)('%s', (_name, grip, d, windowEnd, expected) => {
    const document = edit({ window: { start: 5, end: windowEnd } });
    const dragged = dragSpan(document, { kind: 'range', id: 'r1' }, grip, d, spanOf(document, 'range'));
    expect(spanOf(dragged, 'range')).toEqual(expected);
  });

  it('moves a censor with every key, and trims one without moving them', () => {
    const document = edit();
    const origin = spanOf(document, 'censor');
    const moved = dragSpan(document, { kind: 'censor', id: 'c1' }, 'move', 3, origin);
    expect(moved.censor[0]).toMatchObject({ start: 15, end: 17 });
    expect(moved.censor[0].keys.map((key) => key.t)).toEqual([15, 16.5]);
    // A drag changes the document continuously from where it began.
    const further = dragSpan(moved, { kind: 'censor', id: 'c1' }, 'move', 4, origin);
    expect(further.censor[0].keys.map((key) => key.t)).toEqual([16, 17.5]);
    const trimmed = dragSpan(document, { kind: 'censor', id: 'c1' }, 'start', 1, origin);
    expect(trimmed.censor[0].keys).toEqual(document.censor[0].keys);
  });

  it('leaves a range that the edit cuts out entirely', () => {
    const document = edit({ ranges: [{ id: 'r1', kind: 'mute', start: 22, end: 24 }] });
    expect(dragSpan(document, { kind: 'range', id: 'r1' }, 'move', 2, spanOf(document, 'range'))).toBe(
      document,
    );
  });

  it.each([
    [-10, 0],
    [2, 5],
  ])('moves music by %s to offset %s', (d, offset) => {
    expect(moveMusic(edit(), 'm1', d, 3).extra[0].offset).toBe(offset);
  });
});

describe('crop and censor boxes', () => {
  it('starts the crop tool on the middle of the frame, and keeps a crop already there', () => {
    expect(startCrop(edit()).crop).toEqual({ x: 0.2, y: 0.2, w: 0.6, h: 0.6 });
    const cropped = edit({ crop: { x: 0, y: 0, w: 0.5, h: 0.5 } });
    expect(startCrop(cropped)).toBe(cropped);
  });

  it.each([
    ['inside the frame', 0.1, 0.2, 0.4, { x: 0.1, y: 0.2, w: 0.4, h: 0.4 }],
    ['reaching out of it', 0.9, 0.1, 0.5, { x: 0.5, y: 0.1, w: 0.5, h: 0.5 }],
    ['larger than it', 0.3, 0.3, 2, { x: 0, y: 0, w: 1, h: 1 }],
  ])('places the crop box %s with equal sides', (_name, x, y, size, crop) => {
    expect(setCrop(edit(), x, y, size).crop).toEqual(crop);
  });

  it('sets a censor key at a moment', () => {
    const keys = setCensorKey(edit(), 'c1', 13.52, { x: 0.5, y: 0.5, w: 0.2, h: 0.2 }).censor[0].keys;
    expect(keys).toEqual([edit().censor[0].keys[0], { t: 13.5, x: 0.5, y: 0.5, w: 0.2, h: 0.2 }]);
  });
});

describe('direct changes and snapshots', () => {
  it('sets members of an entry or a track, and nothing for one that is not there', () => {
    const document = edit();
    expect(patchEntry(document, 'segments', 'b', { speed: 0.5, mute: true }).segments[1]).toEqual({
      id: 'b',
      start: 30,
      end: 40,
      speed: 0.5,
      mute: true,
    });
    expect(patchEntry(document, 'ranges', 'r1', { kind: 'mute' }).ranges[0].kind).toBe('mute');
    expect(patchTrack(document, 2, { gain: 1.5 }).tracks[2]).toEqual({
      index: 2,
      role: 'desktop',
      gain: 1.5,
      muted: false,
    });
    expect(patchEntry(document, 'extra', 'gone', { gain: 2 })).toBe(document);
    expect(patchTrack(document, 3, { muted: true })).toBe(document);
  });

  it('never changes the document it is given, so earlier ones stay valid for undo', () => {
    const document = edit();
    const before = JSON.stringify(document);
    let changed = splitAtPlayhead(document, 5)!.document;
    changed = trimSegment(changed, 'a', 'start', 1, { start: 10, end: 15 });
    changed = dragSpan(changed, { kind: 'censor', id: 'c1' }, 'move', 1, { start: 12, end: 14 });
    changed = setCensorKey(changed, 'c1', 13, { x: 0, y: 0, w: 1, h: 1 });
    changed = patchTrack(moveMusic(changed, 'm1', 1, 3), 0, { muted: false });
    changed = deleteSelection(startCrop(changed), { kind: 'range', id: 'r1' }, 0)!.document;
    expect(JSON.stringify(changed)).not.toBe(before);
    expect(JSON.stringify(document)).toBe(before);
  });
});
