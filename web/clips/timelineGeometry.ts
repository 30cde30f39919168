// What every row of the timeline shares: where a time is drawn, what is near the visible part, and the two
// ways a press on a row works (moving the playhead, or dragging a piece of the edit).
import type { EditDocument, EditSegment } from './editDocument';
import { segmentLength } from './editTimeline';

/** A segment with its place on the output timeline. */
export interface PlacedSegment {
  segment: EditSegment;
  index: number;
  /** Output start and length, in seconds. */
  o: number;
  length: number;
}

export function placeSegments(segments: readonly EditSegment[]): PlacedSegment[] {
  let o = 0;
  return segments.map((segment, index) => {
    const length = segmentLength(segment);
    const placed = { segment, index, o, length };
    o += length;
    return placed;
  });
}

/** Blocks keep this much space from their neighbours on each side. */
export const BLOCK_INSET = 1.5;
export const MIN_BLOCK_PX = 3;

export interface TimelineGeometry {
  scale(): number;
  /** The content x of output time `t`. */
  x(t: number): number;
  /** The content pixels a segment's block takes in the video and track rows. */
  block(placed: PlacedSegment): { left: number; width: number };
  /** Content pixels from one screen before the visible part to one screen after it. */
  near(): { from: number; to: number };
  /** Moves the playhead to the pointer, and with it while the press lasts. */
  seekDrag(event: PointerEvent): void;
  /**
   * Drags a piece of the edit: the undo step is taken at the first movement, and each movement changes the
   * document by `apply` with the travel in seconds of output time.
   */
  editDrag(event: PointerEvent, apply: (d: number) => (document: EditDocument) => EditDocument): void;
}
