// Identifiers of the pieces of an edit. They only need to be unique within one
// document, so the time of day and a counter of this page are enough.

let segmentCounter = 0;
let entryCounter = 0;

const idParts = (counter: number) => Date.now().toString(36) + counter.toString(36);

/** A new segment id: "s", the time in milliseconds and the segment counter, both in base 36. */
export function newSegmentId(): string {
  return 's' + idParts(segmentCounter++);
}

/** A new censor ("c"), range ("r") or music ("m") id, counted apart from the segments. */
export function newEntryId(prefix: 'c' | 'r' | 'm'): string {
  return prefix + idParts(entryCounter++);
}
