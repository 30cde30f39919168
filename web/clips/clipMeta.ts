// What the library reads from a clip's "meta.json" sidecar. Sidecars come from the recorder, the exporter and
// the importer, but any program may have put one beside a video, so every field is checked before it is used.
import type { ClipEntry } from './clipsBridge';
import { dateFromName } from './thumbnails';

const field = (meta: unknown, name: string): unknown =>
  meta !== null && typeof meta === 'object' ? (meta as Record<string, unknown>)[name] : undefined;

/** The clip's marked moments in seconds from its start; anything but entries {t: a number} is left out. */
export function markerTimes(meta: unknown): number[] {
  const markers = field(meta, 'markers');
  if (!Array.isArray(markers)) return [];
  return markers
    .map((marker) => field(marker, 't'))
    .filter((t): t is number => typeof t === 'number' && Number.isFinite(t));
}

/** The name of the file an imported clip came from, or the clip's own name when the sidecar has none. */
export function importSource(clip: Pick<ClipEntry, 'name' | 'meta'>): string {
  const source = field(clip.meta, 'source');
  return typeof source === 'string' && source !== '' ? source : clip.name;
}

/** When the clip was taken: an import's own time, else the stamp in the file name, else the file's time. */
export function clipDate(clip: Pick<ClipEntry, 'name' | 'kind' | 'meta' | 'mtimeMs'>): Date {
  const takenAt = field(clip.meta, 'takenAt');
  if (clip.kind === 'import' && typeof takenAt === 'number' && Number.isFinite(takenAt))
    return new Date(takenAt);
  return dateFromName(clip.name) ?? new Date(clip.mtimeMs);
}
