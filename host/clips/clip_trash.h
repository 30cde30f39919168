#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "clips/clips_state.h"
#include "nimbra/result.h"
#include "platform/trash.h"

namespace corvane {

// A clip's files in the order they go to the bin: its "meta.json" and
// "edit.json" sidecars where they are regular files (a link is not taken for
// the file it points to), then the clip.
std::vector<std::filesystem::path> clip_with_sidecars(const std::filesystem::path& clip);

// Moves clips of the open folder to the bin in one list: per clip its
// "meta.json" and "edit.json" sidecars (those that are regular files) and
// then the clip. Every path is checked first; the first that fails answers
// and nothing moves. The bin's failure text passes unchanged, and what it
// moved before failing stays moved.
nimbra::Status trash_clips(ClipsState& state, const std::vector<std::string>& paths, Trash& trash);

}  // namespace corvane
