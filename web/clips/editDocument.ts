// The edit of a clip as the editor keeps it and the exporter renders it, stored
// beside the clip as its "edit.json" sidecar. The video itself is never changed
// while the member works: the edit is a list of pieces of the source (segments),
// each played at its own speed, one after the other.
//
// All times are seconds. Source times count from the start of the video file,
// output times from the start of the edited timeline. Rectangles are fractions
// of the source frame: x and y of the top-left corner, w and h, each 0 to 1.
import { newSegmentId } from './editIds';
import { clampRect, type EditRect } from './editRect';

export const EDIT_VERSION = 1;
/** The longest window a new edit works on. */
export const EDIT_WINDOW_LENGTH = 300;
export const GAIN_MAX = 2;
/** The shortest piece a split or a trim may leave. */
export const MIN_SEGMENT_LENGTH = 0.1;
/** Stored output heights are kept within 0 to this. */
export const MAX_HEIGHT = 4320;
/** A stored edit still belongs to its clip when the clip's time moved by at most this. */
export const MTIME_TOLERANCE_MS = 2000;
/** Output times this close before a segment's start still fall inside it. */
export const SPLIT_TOLERANCE = 1e-9;

/** The clip an edit belongs to, as it was when the edit was created. */
export interface EditSource {
  size: number;
  mtimeMs: number;
  duration: number;
  width: number;
  height: number;
}

export interface EditWindow {
  start: number;
  end: number;
}

export interface EditSegment {
  id: string;
  start: number;
  end: number;
  speed: number;
  mute?: boolean;
}

export type TrackRole = 'mix' | 'mic' | 'desktop' | 'audio';

export interface EditTrack {
  index: number;
  role: TrackRole;
  gain: number;
  muted: boolean;
}

export interface EditMusic {
  id: string;
  token: string;
  name: string;
  size: number;
  offset: number;
  trimStart: number;
  gain: number;
}

export type RangeKind = 'mute' | 'bleep';

export interface EditRange {
  id: string;
  kind: RangeKind;
  start: number;
  end: number;
}

export type CensorKind = 'blur' | 'pixelate' | 'box';

export interface CensorKey extends EditRect {
  t: number;
}

export interface EditCensor {
  id: string;
  kind: CensorKind;
  start: number;
  end: number;
  keys: CensorKey[];
}

export interface EditDocument {
  v: typeof EDIT_VERSION;
  source: EditSource;
  window: EditWindow;
  segments: EditSegment[];
  crop: EditRect | null;
  height: number;
  tracks: EditTrack[];
  extra: EditMusic[];
  ranges: EditRange[];
  censor: EditCensor[];
}

const TRACK_ROLES: readonly string[] = ['mix', 'mic', 'desktop', 'audio'];

type JsonObject = Record<string, unknown>;

const isObject = (value: unknown): value is JsonObject =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const isFiniteNumber = (value: unknown): value is number =>
  typeof value === 'number' && Number.isFinite(value);

/** The fallback when the value is not a finite number, else the value limited to [low, high]. */
export function clamp(value: unknown, low: number, high: number, fallback: number): number {
  return isFiniteNumber(value) ? Math.min(high, Math.max(low, value)) : fallback;
}

/**
 * The roles of the file's audio tracks: those its "meta.json" sidecar names, when it names exactly as many
 * known roles as the file has tracks; otherwise every track is plain "audio".
 */
export function audioTrackRoles(meta: unknown, audioTrackCount: number): TrackRole[] {
  const named = isObject(meta) ? meta.audioTracks : undefined;
  if (
    Array.isArray(named) &&
    named.length === audioTrackCount &&
    named.every((role) => typeof role === 'string' && TRACK_ROLES.includes(role))
  )
    return named as TrackRole[];
  return Array.from({ length: audioTrackCount }, () => 'audio');
}

/** A fresh edit of the whole window: one segment at normal speed, every track at its own gain. */
export function newEditDocument(
  source: EditSource,
  roles: TrackRole[],
  window: EditWindow = { start: 0, end: Math.min(source.duration, EDIT_WINDOW_LENGTH) },
): EditDocument {
  // With separate microphone and desktop tracks the mix would play them twice.
  const muteMix = roles.includes('mic') && roles.includes('desktop');
  return {
    v: EDIT_VERSION,
    source,
    window: { start: window.start, end: window.end },
    segments: [{ id: newSegmentId(), start: window.start, end: window.end, speed: 1 }],
    crop: null,
    height: 0,
    tracks: roles.map((role, index) => ({ index, role, gain: 1, muted: muteMix && role === 'mix' })),
    extra: [],
    ranges: [],
    censor: [],
  };
}

/** Whether a stored edit was made on this very file, and in a shape the timeline can be built from. */
function belongsTo(stored: JsonObject, current: EditSource): boolean {
  const source = stored.source;
  return (
    stored.v === EDIT_VERSION &&
    isObject(source) &&
    Array.isArray(stored.segments) &&
    stored.segments.length > 0 &&
    source.size === current.size &&
    isFiniteNumber(source.mtimeMs) &&
    Math.abs(source.mtimeMs - current.mtimeMs) <= MTIME_TOLERANCE_MS &&
    // The output size is computed from the stored frame size, so a broken one
    // would make every export of this edit fail.
    isFiniteNumber(source.width) &&
    source.width > 0 &&
    isFiniteNumber(source.height) &&
    source.height > 0
  );
}

function loadWindow(stored: unknown, duration: number): EditWindow {
  if (isObject(stored) && typeof stored.start === 'number' && typeof stored.end === 'number')
    return { start: clamp(stored.start, 0, duration, 0), end: clamp(stored.end, 0, duration, duration) };
  return { start: 0, end: Math.min(duration, EDIT_WINDOW_LENGTH) };
}

function loadSegments(stored: unknown[], window: EditWindow): EditSegment[] {
  const segments: EditSegment[] = [];
  for (const entry of stored) {
    if (!isObject(entry) || typeof entry.id !== 'string') continue;
    const segment: EditSegment = {
      id: entry.id,
      start: clamp(entry.start, window.start, window.end, window.start),
      end: clamp(entry.end, window.start, window.end, window.end),
      speed: clamp(entry.speed, 0.25, 4, 1),
    };
    if (entry.mute) segment.mute = true;
    if (segment.end > segment.start) segments.push(segment);
  }
  return segments;
}

/** A stored rectangle with four finite members, limited to the frame; anything else is none. */
function loadRect(stored: unknown): EditRect | null {
  if (!isObject(stored)) return null;
  const { x, y, w, h } = stored;
  if (!isFiniteNumber(x) || !isFiniteNumber(y) || !isFiniteNumber(w) || !isFiniteNumber(h)) return null;
  return clampRect({ x, y, w, h });
}

function loadKeys(stored: unknown[]): CensorKey[] {
  return stored.flatMap((entry) => {
    const rect = loadRect(entry);
    const t = rect ? (entry as JsonObject).t : undefined;
    return rect && isFiniteNumber(t) ? [{ t, ...rect }] : [];
  });
}

const objects = (stored: unknown): JsonObject[] => (Array.isArray(stored) ? stored.filter(isObject) : []);

/**
 * The stored edit `stored` (parsed JSON, possibly edited by hand) made usable for the clip as it is now, or
 * null when it belongs to another file or version or has nothing left to play.
 */
export function loadEditDocument(stored: unknown, current: EditSource): EditDocument | null {
  if (!isObject(stored) || !belongsTo(stored, current)) return null;
  const source = stored.source as unknown as EditSource;
  const window = loadWindow(stored.window, source.duration);
  const segments = loadSegments(stored.segments as unknown[], window);
  if (segments.length === 0) return null;
  return {
    v: EDIT_VERSION,
    source,
    window,
    segments,
    // A crop is kept only with four finite sides, held to the frame: a missing,
    // text or zero side would make the output size meaningless and every
    // export of the clip fail.
    crop: loadRect(stored.crop),
    height: clamp(stored.height, 0, MAX_HEIGHT, 0),
    tracks: objects(stored.tracks).map(
      (track) =>
        ({ ...track, gain: clamp(track.gain, 0, GAIN_MAX, 1), muted: Boolean(track.muted) }) as EditTrack,
    ),
    extra: objects(stored.extra) as unknown as EditMusic[],
    ranges: objects(stored.ranges) as unknown as EditRange[],
    censor: objects(stored.censor)
      .filter((censor) => Array.isArray(censor.keys))
      .map((censor) => ({ ...censor, keys: loadKeys(censor.keys as unknown[]) }) as unknown as EditCensor),
  };
}
