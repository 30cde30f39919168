// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { clipDate, importSource, markerTimes } from './clipMeta';
import { clipEntry } from './libraryFixtures';

describe('markerTimes', () => {
  it.each([
    ['marks as the recorder writes them', { markers: [{ t: 5 }, { t: 1.5 }] }, [5, 1.5]],
    [
      'entries that are not {t: a number} left out',
      { markers: [{ t: 'x' }, 3, null, { t: NaN }, { t: 2 }] },
      [2],
    ],
    ['a text instead of a list', { markers: '3' }, []],
    ['an object instead of a list', { markers: { t: 1 } }, []],
    ['no sidecar', null, []],
    ['a sidecar that is a list', [{ t: 1 }], []],
  ])('reads %s', (_, meta, times) => expect(markerTimes(meta)).toEqual(times));
});

describe('importSource', () => {
  it.each([
    ['the source name', { source: 'holiday.mkv' }, 'holiday.mkv'],
    ['the file name without a source', {}, 'imported.mp4'],
    ['the file name when the source is not a text', { source: 42 }, 'imported.mp4'],
  ])('answers %s', (_, meta, name) =>
    expect(importSource(clipEntry('imported.mp4', { kind: 'import', meta }))).toBe(name),
  );
});

describe('clipDate', () => {
  const takenAt = Date.UTC(2020, 5, 1, 12, 0, 0);
  const mtimeMs = Date.UTC(2024, 0, 1);
  const stamped = 'bodycam-20250102-030405.mp4';
  it.each([
    [
      "an import's own time first",
      clipEntry(stamped, { kind: 'import', meta: { takenAt }, mtimeMs }),
      takenAt,
    ],
    [
      'then the stamp in the name',
      clipEntry(stamped, { kind: 'import', meta: {}, mtimeMs }),
      new Date(2025, 0, 2, 3, 4, 5).getTime(),
    ],
    [
      'the stamp, not takenAt, for other kinds',
      clipEntry(stamped, { meta: { takenAt }, mtimeMs }),
      new Date(2025, 0, 2, 3, 4, 5).getTime(),
    ],
    [
      'then the file time',
      clipEntry('holiday.mov', { kind: 'import', meta: { takenAt: 'yesterday' }, mtimeMs }),
      mtimeMs,
    ],
  ])('takes %s', (_, clip, time) => expect(clipDate(clip).getTime()).toBe(time));
});
