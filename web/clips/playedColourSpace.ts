// The colour space the player shows a video by: the one its file declares or, for a file that declares no matrix,
// the engine's guess by its size (BT.709 from 720 lines up, BT.601 below, in the limited range). The decoder's own
// guess for the decoded pictures differs (BT.709 at every size), so an export tagged with it would be shown
// otherwise than its source.
const hdLines = 720;

export function playedColourSpace(declared: VideoColorSpaceInit, height: number): VideoColorSpaceInit {
  if (declared.matrix) return declared;
  const standard = height >= hdLines ? 'bt709' : 'smpte170m';
  return { primaries: standard, transfer: standard, matrix: standard, fullRange: declared.fullRange ?? false };
}
