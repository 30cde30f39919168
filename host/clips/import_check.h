#pragma once

#include <string>

#include "nimbra/result.h"

namespace corvane {

// The largest picture an imported clip may have: 8192 pixels a side and no
// more than 8K's 8192 × 4320 in all, what the editor's decoder takes. The
// page's editor holds the same limit.
inline constexpr int kLargestPictureSide = 8192;
inline constexpr long long kLargestPicturePixels = 8192LL * 4320;

// Why a file is no clip the library takes. The texts are what the page reads
// to name the reason: "not a clip: " and "empty file", "no video",
// "picture too large" or "damaged data".
enum class NotAClip { Empty, NoVideo, PictureTooLarge, Damaged };
std::string not_a_clip_text(NotAClip reason);

// Checks an open video file before it joins the library: it holds bytes, a
// video track the demuxer reads, a picture within the limits above, and its
// first pictures and those near its end decode without damage. Answers the
// reason's text when it is no clip.
nimbra::Status check_clip_file(int fd);

}  // namespace corvane
