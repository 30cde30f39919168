// Why a file is no clip the library takes: it is empty, holds no video, has a picture larger than the editor
// decodes, or its data is damaged. The host refuses imports with these reasons ("not a clip: …"), and the editor
// names the same one when it cannot open a clip.

export type ClipRefusal = 'empty' | 'noVideo' | 'tooLarge' | 'damaged';

/** The largest picture a clip may have, as the host's import check holds it: 8192 a side, 8K in all. */
export const largestPictureSide = 8192;
export const largestPicturePixels = 8192 * 4320;

/** The text of each reason's line in the UI text tables. */
export const refusalTextKeys: Record<ClipRefusal, string> = {
  empty: 'clips.refused.empty',
  noVideo: 'clips.refused.noVideo',
  tooLarge: 'clips.refused.tooLarge',
  damaged: 'clips.refused.damaged',
};

const hostReasons: Record<string, ClipRefusal> = {
  'empty file': 'empty',
  'no video': 'noVideo',
  'picture too large': 'tooLarge',
  'damaged data': 'damaged',
};

export class ClipRefusedError extends Error {
  constructor(readonly reason: ClipRefusal) {
    super(`not a clip: ${reason}`);
    this.name = 'ClipRefusedError';
  }
}

/** The reason an error names: the editor's own, or the host's refusal text; null for any other failure. */
export function refusalOf(error: unknown): ClipRefusal | null {
  if (error instanceof ClipRefusedError) return error.reason;
  const text = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  const named = /not a clip: (empty file|no video|picture too large|damaged data)/.exec(text);
  return named ? hostReasons[named[1]] : null;
}

/** Whether a picture of this size is beyond what a clip may have. */
export function isPictureTooLarge(width: number, height: number): boolean {
  return width > largestPictureSide || height > largestPictureSide || width * height > largestPicturePixels;
}
