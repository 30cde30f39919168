// Everything the editor needs before it shows a clip: the clip's frame size, length and sound tracks read
// through the host, its stored edit (or a new one), and the decoded sound of the window it works on.
import { ALL_FORMATS, Input } from 'mediabunny';
import { ClipRefusedError, isPictureTooLarge } from './clipRefusal';
import { clips, clipSource, HostCommandError, type ClipEntry } from './clipsBridge';
import {
  audioTrackRoles,
  loadEditDocument,
  newEditDocument,
  type EditDocument,
  type EditSource,
  type EditWindow,
} from './editDocument';
import { decodeMusic, decodeTracks, type EditAudio } from './editRenderer';
import { installMediaCompat } from './mediaCompat';
import { clipIsWhole } from './readableEnd';

/** A stored edit is set aside when its window starts further than this from the one asked for. */
export const windowTolerance = 0.5;

export interface OpenedClip {
  document: EditDocument;
  audio: EditAudio;
  /** The clip cannot be read to its end: it can be looked at, not exported. */
  damaged: boolean;
}

// A read the host refused is no sign of damage in the file.
const isHostFailure = (error: unknown) => error instanceof HostCommandError;

async function probeClip(
  clip: ClipEntry,
): Promise<{ source: EditSource; audioTracks: number; damaged: boolean }> {
  if (clip.size === 0) throw new ClipRefusedError('empty');
  installMediaCompat();
  const input = new Input({ source: clipSource(clip.path, clip.size), formats: ALL_FORMATS });
  try {
    // A file whose boxes cannot be read is damaged; the host's own failures keep their text.
    const video = await input.getPrimaryVideoTrack().catch((error: unknown) => {
      throw isHostFailure(error) ? error : new ClipRefusedError('damaged');
    });
    if (!video) throw new ClipRefusedError('noVideo');
    if (isPictureTooLarge(video.codedWidth, video.codedHeight)) throw new ClipRefusedError('tooLarge');
    const duration = await input.computeDuration();
    const audioTracks = (await input.getAudioTracks()).length;
    return {
      source: {
        size: clip.size,
        mtimeMs: clip.mtimeMs,
        duration,
        width: video.displayWidth,
        height: video.displayHeight,
      },
      audioTracks,
      damaged: !(await clipIsWhole(clip, video)),
    };
  } finally {
    input.dispose();
  }
}

/** The stored edit of the clip, when it can be read, parsed and still belongs to the clip as it is. */
async function storedEdit(clip: ClipEntry, source: EditSource): Promise<EditDocument | null> {
  const text = await clips.readEdit(clip.path).catch(() => null);
  if (!text) return null;
  try {
    return loadEditDocument(JSON.parse(text), source);
  } catch {
    return null;
  }
}

/**
 * Opens `clip` for editing on `window` (or the default window): the stored edit when it was made on about the
 * same window, else a new one. Music whose file cannot be read any more is left out of the decoded sound.
 */
export async function openClipForEditing(
  clip: ClipEntry,
  window: EditWindow | undefined,
  context: BaseAudioContext,
): Promise<OpenedClip> {
  const { source, audioTracks, damaged } = await probeClip(clip);
  const stored = await storedEdit(clip, source);
  const kept =
    stored && window && Math.abs(stored.window.start - window.start) > windowTolerance ? null : stored;
  const document = kept ?? newEditDocument(source, audioTrackRoles(clip.meta, audioTracks), window);
  const tracks = await decodeTracks(clip.path, clip.size, document.window, () => true);
  const extra = new Map<string, AudioBuffer>();
  for (const music of document.extra) {
    if (extra.has(music.token)) continue;
    try {
      extra.set(music.token, await decodeMusic(music.token, music.size, context));
    } catch {
      // After a restart the host no longer knows the token; the entry stays, silent, and says so.
    }
  }
  return { document, audio: { tracks, extra }, damaged };
}
