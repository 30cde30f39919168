// The arithmetic of the edited timeline: the segments play one after the
// other, each at its own speed, so an output time falls in exactly one segment
// while a source time may appear in several or in none (cut out).
import {
  MIN_SEGMENT_LENGTH,
  SPLIT_TOLERANCE,
  type EditDocument,
  type EditSegment,
  type RangeKind,
} from './editDocument';
import { newSegmentId } from './editIds';

/** A stretch of output time. */
export interface OutputInterval {
  a: number;
  b: number;
}

/** Where an output time falls: the segment, its position in the list and its output start `o`. */
export interface OutputPlace {
  segment: EditSegment;
  index: number;
  o: number;
}

/** The segment's length on the output timeline. */
export function segmentLength(segment: EditSegment): number {
  return (segment.end - segment.start) / segment.speed;
}

export function totalLength(segments: readonly EditSegment[]): number {
  return segments.reduce((sum, segment) => sum + segmentLength(segment), 0);
}

/** The segment playing at output time `t`; times past the end fall in the last one, times before 0 in none. */
export function locateOutput(segments: readonly EditSegment[], t: number): OutputPlace | null {
  let o = 0;
  for (let index = 0; index < segments.length; index++) {
    const segment = segments[index];
    const length = segmentLength(segment);
    if (t < o + length || index === segments.length - 1)
      return t >= o - SPLIT_TOLERANCE ? { segment, index, o } : null;
    o += length;
  }
  return null;
}

/** The source time shown at output time `t`, held at the ends of the timeline. */
export function outputToSource(segments: readonly EditSegment[], t: number): number {
  if (segments.length === 0) return 0;
  // Times before the timeline's start map to its first frame rather than to a
  // moment before the first segment, which the edit has cut out.
  const time = Math.max(0, t);
  const place = locateOutput(segments, time);
  if (!place) return segments[0].start;
  const { segment, o } = place;
  return Math.min(segment.end, segment.start + (time - o) * segment.speed);
}

/** The output time at which source time `s` first plays, or null when it was cut out. */
export function sourceToOutput(segments: readonly EditSegment[], s: number): number | null {
  let o = 0;
  for (const segment of segments) {
    if (segment.start <= s && s < segment.end) return o + (s - segment.start) / segment.speed;
    o += segmentLength(segment);
  }
  return null;
}

/** Every output stretch in which the source range [a, b] plays, in output order. */
export function sourceRangeToOutput(
  segments: readonly EditSegment[],
  a: number,
  b: number,
): OutputInterval[] {
  const intervals: OutputInterval[] = [];
  let o = 0;
  for (const segment of segments) {
    const lo = Math.max(a, segment.start);
    const hi = Math.min(b, segment.end);
    if (lo < hi)
      intervals.push({
        a: o + (lo - segment.start) / segment.speed,
        b: o + (hi - segment.start) / segment.speed,
      });
    o += segmentLength(segment);
  }
  return intervals;
}

/**
 * The segments with the one at output time `t` cut in two there; the same list when that would leave a piece
 * shorter than 0.1 s of source time. The right-hand piece gets a new id.
 */
export function splitAt(segments: EditSegment[], t: number): EditSegment[] {
  const place = locateOutput(segments, t);
  if (!place) return segments;
  const { segment, index } = place;
  const s = outputToSource(segments, t);
  if (s - segment.start < MIN_SEGMENT_LENGTH || segment.end - s < MIN_SEGMENT_LENGTH) return segments;
  const left = { ...segment, end: s };
  const right = { ...segment, id: newSegmentId(), start: s };
  return [...segments.slice(0, index), left, right, ...segments.slice(index + 1)];
}

/** The markers' output times, ascending; markers in cut-out parts are left out. */
export function markersToOutput(segments: readonly EditSegment[], sourceTimes: readonly number[]): number[] {
  return sourceTimes
    .map((s) => sourceToOutput(segments, s))
    .filter((t): t is number => t !== null)
    .sort((a, b) => a - b);
}

/** Every silenced or bleeped stretch of the edit in output time, ordered by start. */
export function rangesToOutput(document: EditDocument): Array<OutputInterval & { kind: RangeKind }> {
  return document.ranges
    .flatMap((range) =>
      sourceRangeToOutput(document.segments, range.start, range.end).map(({ a, b }) => ({
        kind: range.kind,
        a,
        b,
      })),
    )
    .sort((x, y) => x.a - y.a);
}

const evenSide = (value: number) => Math.max(2, 2 * Math.round(value / 2));

/**
 * The exported frame size: the crop's aspect ratio at the chosen height, which never upscales the cropped
 * picture more than twice (height 0: the cropped picture's own height). Both sides are even, at least 2.
 */
export function outputSize(document: EditDocument): { width: number; height: number } {
  const { source, crop } = document;
  const croppedWidth = source.width * (crop?.w || 1);
  const croppedHeight = source.height * (crop?.h || 1);
  const height =
    document.height > 0
      ? Math.min(document.height, Math.round(2 * croppedHeight))
      : Math.round(croppedHeight);
  return { width: evenSide((croppedWidth / croppedHeight) * height), height: evenSide(height) };
}
