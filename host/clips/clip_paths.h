#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "clips/clips_state.h"
#include "nimbra/result.h"

namespace corvane {

// The path rules of the clip commands. Every clip command that takes a path
// accepts only files directly inside the open folder, so that a page cannot
// reach other files of the disk through them.

// The open folder, or "no clips folder open".
nimbra::Expected<std::filesystem::path> clips_folder(ClipsState& state);

// Whether a file name is a video of the library: extension "mp4", "m4v" or
// "mov" in any letter case, and not one of the recorder's clip-buffer
// segments.
bool is_listable_video(std::string_view name);

// The canonical path of a video directly inside the open folder. A subfolder
// of the open folder counts as outside it.
nimbra::Expected<std::filesystem::path> resolve_clip_path(ClipsState& state, const std::string& path);

// A picked file's path for its token, or else the clip path of the text.
nimbra::Expected<std::filesystem::path> resolve_read_path(ClipsState& state, const std::string& path_or_token);

}  // namespace corvane
