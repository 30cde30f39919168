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

// The text with its ASCII letters in lower case; other bytes stay.
std::string ascii_lower(std::string_view text);

// The part of a name after its last dot, lower-cased in ASCII; empty when
// the name has no dot, or its only dot leads it (".mp4").
std::string lower_extension(std::string_view name);

// Whether the extension (lower case) is one of a video the library lists and
// plays: "mp4", "m4v" or "mov".
bool is_library_video_extension(std::string_view extension);

// Whether a file name is a video of the library: extension "mp4", "m4v" or
// "mov" in any letter case, and not one of the recorder's clip-buffer
// segments.
bool is_listable_video(std::string_view name);

// The canonical path of a video directly inside the open folder. A subfolder
// of the open folder counts as outside it.
nimbra::Expected<std::filesystem::path> resolve_clip_path(ClipsState& state, const std::string& path);

// Whether the text is the token of a picked file.
bool is_picked_token(ClipsState& state, const std::string& text);

// A picked file's path for its token, or else the clip path of the text.
nimbra::Expected<std::filesystem::path> resolve_read_path(ClipsState& state, const std::string& path_or_token);

}  // namespace corvane
