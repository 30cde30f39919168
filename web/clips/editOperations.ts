// The changes the editor and its timeline make to an edit. Each takes a
// document and answers a new one (the untouched parts shared), so the editor
// can keep the earlier documents as undo snapshots. `p` is the playhead in
// output time.
import { setKeyAt } from './censorKeys';
import {
  MIN_SEGMENT_LENGTH,
  type CensorKind,
  type EditDocument,
  type EditTrack,
  type RangeKind,
} from './editDocument';
import { newEntryId } from './editIds';
import { clampRect, type EditRect } from './editRect';
import { locateOutput, outputToSource, sourceRangeToOutput, splitAt, totalLength } from './editTimeline';

export type SelectionKind = 'segment' | 'censor' | 'range' | 'music';

export interface EditSelection {
  kind: SelectionKind;
  id: string;
}

/** A change that also names what becomes selected. */
export interface SelectingChange {
  document: EditDocument;
  selection: EditSelection;
}

const LISTS = { segment: 'segments', censor: 'censor', range: 'ranges', music: 'extra' } as const;

type ListName = (typeof LISTS)[SelectionKind];
type EntryOf<L extends ListName> = EditDocument[L][number];

/** The document with the entry `id` of `list` changed by `patch`; the same document when there is no such entry. */
export function patchEntry<L extends ListName>(
  document: EditDocument,
  list: L,
  id: string,
  patch: Partial<EntryOf<L>> | ((entry: EntryOf<L>) => Partial<EntryOf<L>>),
): EditDocument {
  const entries = document[list] as EntryOf<L>[];
  const index = entries.findIndex((entry) => entry.id === id);
  if (index < 0) return document;
  const changes = typeof patch === 'function' ? patch(entries[index]) : patch;
  const changed = entries.map((entry, i) => (i === index ? { ...entry, ...changes } : entry));
  return { ...document, [list]: changed };
}

/** The document with the track at `position` (in the file's track order) changed: its gain or mute. */
export function patchTrack(
  document: EditDocument,
  position: number,
  patch: Partial<Pick<EditTrack, 'gain' | 'muted'>>,
): EditDocument {
  if (!document.tracks[position]) return document;
  return {
    ...document,
    tracks: document.tracks.map((track, i) => (i === position ? { ...track, ...patch } : track)),
  };
}

/** Splits the segment under the playhead and selects its right-hand piece; null when nothing was split. */
export function splitAtPlayhead(document: EditDocument, p: number): SelectingChange | null {
  const segments = splitAt(document.segments, p);
  if (segments === document.segments) return null;
  const right = locateOutput(segments, p + 0.001);
  if (!right) return null;
  return { document: { ...document, segments }, selection: { kind: 'segment', id: right.segment.id } };
}

/**
 * Removes the selected entry and answers where the playhead stays; null when nothing was removed. The last
 * segment is never removed: an edit always plays something.
 */
export function deleteSelection(
  document: EditDocument,
  selection: EditSelection,
  p: number,
): { document: EditDocument; playhead: number } | null {
  const list = LISTS[selection.kind];
  const entries: ReadonlyArray<{ id: string }> = document[list];
  const kept = entries.filter((entry) => entry.id !== selection.id);
  if (kept.length === entries.length) return null;
  if (selection.kind !== 'segment') return { document: { ...document, [list]: kept }, playhead: p };
  if (kept.length === 0) return null;
  const segments = kept as EditDocument['segments'];
  return { document: { ...document, segments }, playhead: Math.min(p, totalLength(segments)) };
}

const WHOLE_FRAME: EditRect = { x: 0, y: 0, w: 1, h: 1 };

/** A censor box of `kind` for 3 s from the playhead, in the middle of what the crop shows. */
export function addCensor(document: EditDocument, kind: CensorKind, p: number): SelectingChange {
  const s = outputToSource(document.segments, p);
  const c = document.crop ?? WHOLE_FRAME;
  const key = { t: s, x: c.x + 0.35 * c.w, y: c.y + 0.35 * c.h, w: 0.3 * c.w, h: 0.3 * c.h };
  const censor = {
    id: newEntryId('c'),
    kind,
    start: s,
    end: Math.min(document.window.end, s + 3),
    keys: [key],
  };
  return {
    document: { ...document, censor: [...document.censor, censor] },
    selection: { kind: 'censor', id: censor.id },
  };
}

/** A silenced or bleeped range of 1 s from the playhead. */
export function addRange(document: EditDocument, kind: RangeKind, p: number): SelectingChange {
  const s = outputToSource(document.segments, p);
  const range = { id: newEntryId('r'), kind, start: s, end: Math.min(document.window.end, s + 1) };
  return {
    document: { ...document, ranges: [...document.ranges, range] },
    selection: { kind: 'range', id: range.id },
  };
}

/** An imported audio file as music starting at the playhead. */
export function addMusic(
  document: EditDocument,
  file: { token: string; name: string; size: number },
  p: number,
): SelectingChange {
  const music = { id: newEntryId('m'), ...file, offset: p, trimStart: 0, gain: 0.6 };
  return {
    document: { ...document, extra: [...document.extra, music] },
    selection: { kind: 'music', id: music.id },
  };
}

export type Edge = 'start' | 'end';

/**
 * Drags one edge of a segment by `d` seconds of output time from where it was when the drag began (`origin`).
 * The edge stops 0.1 s from the other one and at the window.
 */
export function trimSegment(
  document: EditDocument,
  id: string,
  edge: Edge,
  d: number,
  origin: { start: number; end: number },
): EditDocument {
  const { window } = document;
  return patchEntry(document, 'segments', id, ({ speed }) =>
    edge === 'start'
      ? { start: Math.min(origin.end - MIN_SEGMENT_LENGTH, Math.max(window.start, origin.start + d * speed)) }
      : { end: Math.max(origin.start + MIN_SEGMENT_LENGTH, Math.min(window.end, origin.end + d * speed)) },
  );
}

/**
 * Moves a range or censor (`grip` "move"), or one of its edges, by `d` seconds of output time from where it
 * was when the drag began (`origin`, source times). A moved censor takes its keys along. An entry cut out of
 * the edit entirely has no place on the timeline to drag from and stays as it is.
 */
export function dragSpan(
  document: EditDocument,
  target: { kind: 'range' | 'censor'; id: string },
  grip: Edge | 'move',
  d: number,
  origin: { start: number; end: number },
): EditDocument {
  const { segments, window } = document;
  const intervals = sourceRangeToOutput(segments, origin.start, origin.end);
  if (intervals.length === 0) return document;
  const a0 = intervals[0].a;
  const b0 = intervals[intervals.length - 1].b;
  const length = origin.end - origin.start;
  const span = (entry: { start: number; end: number }) => {
    if (grip === 'start') {
      const start = Math.max(window.start, outputToSource(segments, a0 + d));
      return { start: Math.min(entry.end - MIN_SEGMENT_LENGTH, start) };
    }
    if (grip === 'end') {
      const end = Math.min(window.end, outputToSource(segments, b0 + d));
      return { end: Math.max(entry.start + MIN_SEGMENT_LENGTH, end) };
    }
    const start = Math.max(window.start, Math.min(window.end - length, outputToSource(segments, a0 + d)));
    return { start, end: start + length };
  };
  if (target.kind === 'range') return patchEntry(document, 'ranges', target.id, span);
  return patchEntry(document, 'censor', target.id, (censor) => {
    const changes = span(censor);
    if (grip !== 'move') return changes;
    const shift = (changes.start ?? censor.start) - censor.start;
    return { ...changes, keys: censor.keys.map((key) => ({ ...key, t: key.t + shift })) };
  });
}

/** Moves music by `d` seconds from the offset it had when the drag began; it never starts before 0. */
export function moveMusic(
  document: EditDocument,
  id: string,
  d: number,
  offsetAtStart: number,
): EditDocument {
  return patchEntry(document, 'extra', id, { offset: Math.max(0, offsetAtStart + d) });
}

/** Sets the censor's box at source time `t`: the box then follows the path of its keys. */
export function setCensorKey(document: EditDocument, id: string, t: number, rect: EditRect): EditDocument {
  return patchEntry(document, 'censor', id, (censor) => ({ keys: setKeyAt(censor.keys, t, rect) }));
}

/** Opens the zoom tool: without a crop yet, it starts on the middle of the frame. */
export function startCrop(document: EditDocument): EditDocument {
  if (document.crop) return document;
  return { ...document, crop: { x: 0.2, y: 0.2, w: 0.6, h: 0.6 } };
}

/**
 * Places the crop box at (x, y) with side `size` in both directions: equal fractions of width and height keep
 * the source's aspect ratio.
 */
export function setCrop(document: EditDocument, x: number, y: number, size: number): EditDocument {
  return { ...document, crop: clampRect({ x, y, w: size, h: size }) };
}
