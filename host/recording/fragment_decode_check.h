#pragma once

#include <filesystem>

#include "nimbra/result.h"
#include "recording/fragmented_mp4.h"

namespace corvane {

// Whether a player could show the recording as far as `scan` found it whole:
// its header parses with a video track, and every picture of at least one of
// its first few whole fragments decodes. Only the first `scan.whole_end`
// bytes are read, so torn bytes after them play no part. Answers why not.
nimbra::Status check_fragment_video_decodes(const std::filesystem::path& file, const FragmentScan& scan);

}  // namespace corvane
