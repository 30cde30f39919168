// Whether a clip can be read to its end. A file cut short (a copy or a recording stopped half-way) may keep its
// index whole: the index promises the whole length while the pictures past the cut are gone, and the media
// library then finds no packet it can read at the end.
import type { InputVideoTrack } from 'mediabunny';
import type { ClipEntry } from './clipsBridge';

/** How far the readable end may fall short of the index's before the clip counts as cut: a few frames' rounding. */
export const indexSlackSeconds = 0.25;

/** Whether the track's packets reach as far as its index says; a track whose index gives no length counts as whole. */
export async function readsToItsEnd(track: InputVideoTrack): Promise<boolean> {
  const indexed = await track.getDurationFromMetadata();
  if (indexed === null) return true;
  return (await track.computeDuration()) + indexSlackSeconds >= indexed;
}

/** Whether the clip is whole: the host found its boxes whole, and its video track reads to its end. */
export async function clipIsWhole(clip: ClipEntry, track: InputVideoTrack): Promise<boolean> {
  return !clip.damaged && (await readsToItsEnd(track));
}
