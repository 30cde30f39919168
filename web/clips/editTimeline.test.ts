// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { newEditDocument, type EditDocument, type EditSegment } from './editDocument';
import {
  locateOutput,
  markersToOutput,
  outputSize,
  outputToSource,
  rangesToOutput,
  sourceRangeToOutput,
  sourceToOutput,
  splitAt,
  totalLength,
} from './editTimeline';

const seg = (id: string, start: number, end: number, speed = 1, mute?: boolean): EditSegment =>
  mute ? { id, start, end, speed, mute } : { id, start, end, speed };

/** 0-10 s at double speed (5 s of output), then 20-30 s as it is: 15 s in all. */
const cutList = [seg('a', 0, 10, 2), seg('b', 20, 30)];

describe('mapping between output and source time', () => {
  it('adds up the segments at their speeds', () => {
    expect(totalLength(cutList)).toBe(15);
    expect(totalLength([])).toBe(0);
  });

  it.each([
    [0, 0],
    [4, 8],
    [5, 20], // the join belongs to the segment that starts there
    [7, 22],
    [15, 30],
    [99, 30],
    [-1, 0],
  ])('output %s shows source %s', (t, s) => {
    expect(outputToSource(cutList, t)).toBe(s);
  });

  it.each([
    [25, 10],
    [0, 0],
    [9, 4.5],
    [15, null],
    [10, null], // a segment's end is not in it
    [30, null],
    [-1, null],
  ])('source %s plays at output %s', (s, t) => {
    expect(sourceToOutput(cutList, s)).toBe(t);
  });

  it.each([
    ['inside the first', 2, 0, 0],
    ['at the join', 5, 1, 5],
    ['just before the start', -1e-10, 0, 0],
    ['past the end', 40, 1, 5],
  ])('locates output time %s', (_name, t, index, o) => {
    expect(locateOutput(cutList, t)).toEqual({ segment: cutList[index], index, o });
  });

  it.each([
    ['before the start', cutList, -0.001],
    ['on an empty list', [], 0],
  ])('locates nothing %s', (_name, segments, t) => {
    expect(locateOutput(segments, t)).toBeNull();
  });

  it.each([
    [
      'a range over a segment used twice',
      [seg('a', 0, 10), seg('b', 0, 10)],
      2,
      4,
      [
        { a: 2, b: 4 },
        { a: 12, b: 14 },
      ],
    ],
    [
      'a range across a cut',
      cutList,
      5,
      25,
      [
        { a: 2.5, b: 5 },
        { a: 5, b: 10 },
      ],
    ],
    ['a range cut out entirely', cutList, 12, 18, []],
    ['a range touching a segment only at its end', cutList, 10, 12, []],
  ])('%s', (_name, segments, a, b, intervals) => {
    expect(sourceRangeToOutput(segments, a, b)).toEqual(intervals);
  });

  it('maps markers to output time, cut ones dropped and the rest sorted', () => {
    expect(markersToOutput(cutList, [25, 15, 2, 29])).toEqual([1, 10, 14]);
  });

  it('maps ranges to output intervals with their kind, ordered by start', () => {
    const document: EditDocument = {
      ...newEditDocument({ size: 1, mtimeMs: 0, duration: 30, width: 1920, height: 1080 }, []),
      segments: [seg('b', 20, 30), seg('a', 0, 10)],
      ranges: [
        { id: 'r1', kind: 'mute', start: 2, end: 4 },
        { id: 'r2', kind: 'bleep', start: 21, end: 22 },
        { id: 'r3', kind: 'bleep', start: 12, end: 14 },
      ],
    };
    expect(rangesToOutput(document)).toEqual([
      { kind: 'bleep', a: 1, b: 2 },
      { kind: 'mute', a: 12, b: 14 },
    ]);
  });
});

describe('splitAt', () => {
  const list = [seg('a', 0, 10, 2, true), seg('b', 20, 30)];

  it.each([
    ['0.05 s after a start', 5.05],
    ['0.05 s before an end', 4.975],
    ['before the timeline', -1],
    ['at the end', 15],
  ])('does nothing %s', (_name, t) => {
    expect(splitAt(list, t)).toBe(list);
  });

  it('cuts the segment in two at the source time, the right-hand piece with a new id', () => {
    const split = splitAt(list, 2.5);
    expect(split).toEqual([
      seg('a', 0, 5, 2, true),
      { ...seg('a', 5, 10, 2, true), id: split[1].id },
      list[1],
    ]);
    expect(['a', 'b']).not.toContain(split[1].id);
    expect(splitAt(split, 3.5)[2].id).not.toBe(split[1].id);
  });
});

// A small deterministic generator, so a failing list can be reproduced.
const seeded = (seed: number) => () => (seed = (seed * 16807) % 2147483647) / 2147483647;

describe('random segment lists', () => {
  const speeds = [0.25, 0.5, 0.75, 1, 1.5, 2, 3, 4];

  /** Segments over disjoint stretches of a 300 s source, in a shuffled order, at the editor's speeds. */
  function randomSegments(random: () => number): EditSegment[] {
    const cuts = Array.from({ length: 2 * (1 + Math.floor(random() * 6)) }, () => random() * 300).sort(
      (a, b) => a - b,
    );
    const segments: EditSegment[] = [];
    for (let i = 0; i < cuts.length; i += 2)
      if (cuts[i + 1] - cuts[i] > 0.2)
        segments.push(seg(`s${i}`, cuts[i], cuts[i + 1], speeds[Math.floor(random() * speeds.length)]));
    return segments.sort(() => random() - 0.5);
  }

  it('maps every output time inside the edit back to itself, and adds up to the output length', () => {
    const random = seeded(42);
    for (let round = 0; round < 200; round++) {
      const segments = randomSegments(random);
      if (segments.length === 0) continue;
      const total = segments.reduce((sum, { start, end, speed }) => sum + (end - start) / speed, 0);
      expect(totalLength(segments)).toBeCloseTo(total, 9);
      const whole = sourceRangeToOutput(segments, 0, 300);
      expect(whole.at(-1)?.b).toBeCloseTo(total, 9);
      for (let i = 0; i < 20; i++) {
        const t = random() * total * 0.999;
        expect(sourceToOutput(segments, outputToSource(segments, t))).toBeCloseTo(t, 6);
      }
    }
  });
});

describe('outputSize', () => {
  const source = { size: 1, mtimeMs: 0, duration: 10, width: 1920, height: 1080 };
  const half = { x: 0.25, y: 0.25, w: 0.5, h: 0.5 };

  it.each([
    ['a half crop at 1080 (twice the cropped height)', half, 1080, 1920, 1080],
    ['a half crop at its own height', half, 0, 960, 540],
    ['a half crop at 720', half, 720, 1280, 720],
    ['a half crop asked for 4320 (no more than twice)', half, 4320, 1920, 1080],
    ['the whole frame at 720', null, 720, 1280, 720],
    ['a tiny crop (at least 2)', { x: 0, y: 0, w: 0.0005, h: 0.0005 }, 0, 2, 2],
  ])('%s', (_name, crop, height, width, expectedHeight) => {
    const document = { ...newEditDocument(source, []), crop, height };
    expect(outputSize(document)).toEqual({ width, height: expectedHeight });
  });

  it('rounds odd sides to the nearest even number', () => {
    const document = { ...newEditDocument({ ...source, width: 1365, height: 767 }, []), height: 0 };
    expect(outputSize(document)).toEqual({ width: 1366, height: 768 });
  });
});
