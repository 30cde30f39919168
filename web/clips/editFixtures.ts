// Small edit documents for the renderer's and the exporter's tests.
import type { EditDocument, EditSegment } from './editDocument';

export const segment = (start: number, end: number, more: Partial<EditSegment> = {}): EditSegment => ({
  id: `s${start}`,
  start,
  end,
  speed: 1,
  ...more,
});

/** An edit of a 300 s 1280 × 720 clip with one audio track, 10 s of it kept, with some members replaced. */
export function testEdit(more: Partial<EditDocument> = {}): EditDocument {
  return {
    v: 1,
    source: { size: 1000, mtimeMs: 0, duration: 300, width: 1280, height: 720 },
    window: { start: 0, end: 300 },
    segments: [segment(0, 10)],
    crop: null,
    height: 0,
    tracks: [{ index: 0, role: 'audio', gain: 1, muted: false }],
    extra: [],
    ranges: [],
    censor: [],
    ...more,
  };
}
