#pragma once

#include <filesystem>

namespace corvane {

// Whether the video's data ends before its own boxes say it does: an MP4 cut
// short (a copy or a recording that stopped half-way) keeps the sizes its
// boxes were written with, and the last of them reaches past the file's end.
// Its index can then promise frames the file no longer holds. A file that
// cannot be read counts as whole: the listing reports what it can see.
bool ends_before_its_boxes(const std::filesystem::path& video);

}  // namespace corvane
